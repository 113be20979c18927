/*
 * Drives ProductController through bundle lookup, purchases, the purchase log and the two shop
 * pages. The tables come from the shipped data or from inline JSON that a test loads in their
 * place. Every test reaches the controller through Products(), which initializes it lazily, so a
 * test can first swap tables or seed saved preferences and have the start pick them up. Purchases
 * feed one log; the daily counts and the shop pages follow from that log and the game clock.
 */
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/model/master/ShopMaster.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;
using Shop = ShopModel::ShopType;

class ProductControllerTest : public Testing::EconomyGame {
protected:
    void SetUp() override
    {
        EconomyGame::SetUp();
        // Loaded before any controller start, since Products() initializes only when a test body
        // first calls it. Tests that need other tables clear these and load their own first.
        LoadShippedTables({"ItemMaster", "ProductMaster", "ShopMaster"});
        Framework::CoinManager::Instance()->Initialize("bundle");
        Framework::GemManager::Instance()->Initialize("bundle");
    }

    // Started once per run of the game, as the thumbnail controller does.
    ProductController& Products()
    {
        auto* products = ProductController::Instance();
        // Compares against the restart counter, so that the first call after Restart() initializes
        // again and later calls in the same run leave the state alone. Tests must therefore call
        // Products() anew after a restart: a reference taken earlier does not trigger the new
        // start.
        if (startedIn != restarts) {
            products->Initialize();
            startedIn = restarts;
        }
        return *products;
    }

    // Keeps the order of the page, so comparing the result with a vector checks the order of the
    // rows as well as which rows are offered.
    std::vector<int> ShopIds(Shop page)
    {
        std::vector<int> ids;
        for (const auto* row : Products().GetShopList(page)) ids.push_back(row->id);
        return ids;
    }

    // No restart count is expected to be -1, so the first Products() call of a test initializes
    // the controller.
    int startedIn = -1;
};

TEST_F(ProductControllerTest, BundlesJoinTheRowsOfOneProductInTableOrder)
{
    const ItemProduct* bundle = Products().Get(100);
    ASSERT_NE(bundle, nullptr);
    // Each pair is an item id and a count. The comparison is ordered, so the join must keep the
    // row order of the table and not sort by item id.
    EXPECT_EQ(bundle->itemDataList, (std::vector<ItemData>{{2, 3000}, {1, 30}, {1004, 1}}));
    EXPECT_EQ(bundle->name, "优惠物品套装");
    EXPECT_EQ(bundle->thumbnail, "promo_bundle");
    EXPECT_EQ(Products().Get(121)->itemDataList.size(), 5u);
    // An id without any row yields null, not an empty product.
    EXPECT_EQ(Products().Get(4242), nullptr);
}

TEST_F(ProductControllerTest, BuyingGrantsEveryItemDirectlyAndLogsIt)
{
    auto& products = Products();
    products.Buy(100);
    // Each item of bundle 100 lands in its own store: item 2 becomes 3000 coins, item 1 becomes 30
    // gems, and item 1004 raises a possession count.
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 3000);
    EXPECT_EQ(Framework::GemManager::Instance()->FreeGems(), 30);
    // Gems out of a product count as free ones, even though the product was bought.
    EXPECT_EQ(Framework::GemManager::Instance()->PaidGems(), 0);
    EXPECT_EQ(ItemPossession::Instance()->GetItemCount(1004), 1);
    // Nothing goes by way of the inventory list: the goods are in the player's hands as soon as
    // Buy returns.
    EXPECT_TRUE(ItemInventory::Instance()->GetItemInventryList().empty());
    EXPECT_EQ(products.GetTodayBuyCount(100), 1);
    // Month first, then day, in the time of the game clock, which stands at noon here. A product
    // never bought gives an empty text, as 101 does.
    EXPECT_EQ(products.GetLastBuyDay(100), "03/10/2025 12:00:00");
    EXPECT_EQ(products.GetLastBuyDay(101), "");

    // An unknown product is reported and leaves the log at the one entry of the purchase above.
    products.Buy(4242);
    EXPECT_EQ(products.GetLogList().size(), 1u);
    EXPECT_TRUE(Logged("[ProductController] productId[4242]がマスターにありません"));
}

TEST_F(ProductControllerTest, TheLogKeepsTheLatestFiftyAcrossRestarts)
{
    auto& products = Products();
    // This becomes the oldest of 51 entries, one more than the log holds.
    products.Buy(101);
    for (int i = 0; i < 50; ++i) {
        // Gives each entry a later time than the one before, so it is clear which is the oldest.
        // Fifty seconds past noon is still the same day, so all of them count for today.
        AdvanceClock(std::chrono::seconds(1));
        products.RegistLog(102);
    }
    ASSERT_EQ(products.GetLogList().size(), 50u);
    // The daily count is taken from the log, so the purchase pushed out by the limit no longer
    // counts although it was made today.
    EXPECT_EQ(products.GetTodayBuyCount(101), 0);
    EXPECT_EQ(products.GetTodayBuyCount(102), 50);

    Restart();
    EXPECT_EQ(Products().GetLogList().size(), 50u);
    EXPECT_EQ(Products().GetTodayBuyCount(102), 50);
    // Clears what is saved but not the list in memory, so the effect shows only after another
    // start.
    Products().ClearRegistList();
    EXPECT_EQ(Products().GetLogList().size(), 50u) << "the log in memory stays until the next start";
    Restart();
    EXPECT_TRUE(Products().GetLogList().empty());
}

TEST_F(ProductControllerTest, ALogSavedOutOfOrderIsSortedByTime)
{
    // Must be saved before the first Products() call, because the list is read when the controller
    // initializes.
    PlayerPrefsEx::SetList<ProductLog>("ProductLogList", {{101, "03/10/2025 09:00:00"},
                                                          {102, "03/09/2025 23:59:59"},
                                                          {103, "03/10/2025 09:00:00"},
                                                          {104, "03/10/2025 08:00:00"}});
    const auto& log = Products().GetLogList();
    std::vector<int> order;
    for (const auto& entry : log) order.push_back(entry.productId);
    // 102 is from the day before and 104 from 08:00. 101 and 103 share 09:00 and keep their saved
    // order, so the sort has to be stable.
    EXPECT_EQ(order, (std::vector<int>{102, 104, 101, 103}));
    // One second before midnight already belongs to yesterday: the count goes by calendar day, not
    // by the last 24 hours.
    EXPECT_EQ(Products().GetTodayBuyCount(102), 0);
    EXPECT_EQ(Products().GetTodayBuyCount(104), 1);
}

TEST_F(ProductControllerTest, ShopPagesFollowTheWeekdayOfTheGameClock)
{
    struct Case {
        int day;  // of March 2025; the 10th is a Monday
        std::vector<int> gemShop, coinShop;
    };
    // Rows 1 to 5 and 11 to 14 show on each of these days. The last coin row changes with the
    // weekday: 21 on Monday, 22 on Tuesday, 26 on Saturday, 27 on Sunday. Gem row 6 appears only
    // on the Saturday.
    const Case cases[] = {
        {10, {1, 2, 3, 4, 5}, {11, 12, 13, 14, 21}},
        {11, {1, 2, 3, 4, 5}, {11, 12, 13, 14, 22}},
        {15, {1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 26}},
        {16, {1, 2, 3, 4, 5}, {11, 12, 13, 14, 27}},
    };
    for (const auto& c : cases) {
        // The controller is not started again between the cases, so the pages have to be worked
        // out from the clock at each request.
        SetLocalTime(2025, 3, c.day, 9, 30, 0);
        EXPECT_EQ(ShopIds(Shop::GemShop), c.gemShop) << c.day;
        EXPECT_EQ(ShopIds(Shop::CoinShop), c.coinShop) << c.day;
    }
}

TEST_F(ProductControllerTest, DailyLimitsHideARowUntilTheNextDay)
{
    auto& products = Products();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(std::find(ShopIds(Shop::CoinShop).begin(), ShopIds(Shop::CoinShop).end(), 11), ShopIds(Shop::CoinShop).end());
        products.Buy(111);
    }
    // Three purchases of product 111 today use up the limit of row 11, so the row leaves the page.
    auto coinShop = ShopIds(Shop::CoinShop);
    EXPECT_EQ(std::count(coinShop.begin(), coinShop.end(), 11), 0);
    // Row 4 and row 14 sell the same pack: three from the gem shop close the gem row only.
    for (int i = 0; i < 3; ++i) products.Buy(121);
    // Purchases are counted by product, not by row: both rows see the same three sales of 121 and
    // hold them against their own limits. Row 4 has reached its limit, row 14 has not.
    auto gemShop = ShopIds(Shop::GemShop);
    coinShop = ShopIds(Shop::CoinShop);
    EXPECT_EQ(std::count(gemShop.begin(), gemShop.end(), 4), 0);
    EXPECT_EQ(std::count(coinShop.begin(), coinShop.end(), 14), 1);

    // Midnight is only twelve hours after the purchases, yet the new date is enough to bring the
    // row back.
    SetLocalTime(2025, 3, 11, 0, 0, 0);
    coinShop = ShopIds(Shop::CoinShop);
    EXPECT_EQ(std::count(coinShop.begin(), coinShop.end(), 11), 1);
}

TEST_F(ProductControllerTest, RowsTheShopCannotSellAreLeftOut)
{
    // Drops the tables SetUp loaded. The controller has not been started yet, so it sees only the
    // ones loaded below.
    Framework::Heap::Instance().AllClear();
    LoadShippedTables({"ItemMaster", "ProductMaster"});
    // The clock stands on a Monday, and each row but the last has one flaw: no coin price in the
    // coin shop (1), no gem price in the gem shop (2), an unknown weekday (3), an unknown shop
    // (4), an unknown product (5), a limit of zero (6), a weekday in the wrong case (7). Only row
    // 8 can be sold.
    LoadTable("ShopMaster", R"([
        {"id": 1, "shopType": "CoinShop", "productId": 101, "gem": 10, "coin": 0, "count": 5, "dayOfWeek": "all"},
        {"id": 2, "shopType": "GemShop", "productId": 101, "gem": 0, "coin": 10, "count": 5, "dayOfWeek": "all"},
        {"id": 3, "shopType": "CoinShop", "productId": 101, "gem": 0, "coin": 10, "count": 5, "dayOfWeek": "Funday"},
        {"id": 4, "shopType": "Bazaar", "productId": 101, "gem": 10, "coin": 10, "count": 5, "dayOfWeek": "all"},
        {"id": 5, "shopType": "CoinShop", "productId": 4242, "gem": 0, "coin": 10, "count": 5, "dayOfWeek": "all"},
        {"id": 6, "shopType": "CoinShop", "productId": 101, "gem": 0, "coin": 10, "count": 0, "dayOfWeek": "all"},
        {"id": 7, "shopType": "CoinShop", "productId": 101, "gem": 0, "coin": 10, "count": 1, "dayOfWeek": "monday"},
        {"id": 8, "shopType": "CoinShop", "productId": 101, "gem": 0, "coin": 10, "count": 1, "dayOfWeek": "Monday"}])");
    EXPECT_EQ(ShopIds(Shop::CoinShop), std::vector<int>{8});
    EXPECT_TRUE(ShopIds(Shop::GemShop).empty());
    EXPECT_TRUE(Logged("sells product 4242, which the product table lacks"));
}

TEST_F(ProductControllerTest, AProductRowWhoseItemIsMissingIsRefusedAndTheRestGranted)
{
    Framework::Heap::Instance().AllClear();
    LoadShippedTables({"ItemMaster"});
    // The row with the missing item stands between two good ones, so the test shows that granting
    // neither stops at it nor takes back what came before.
    LoadTable("ProductMaster", R"([
        {"id": 1, "productId": 500, "itemId": 2, "count": 100, "name": "混合包"},
        {"id": 2, "productId": 500, "itemId": 8888, "count": 1},
        {"id": 3, "productId": 500, "itemId": 1, "count": 4}])");
    Products().Buy(500);
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 100);
    EXPECT_EQ(Framework::GemManager::Instance()->Gems(), 4);
    EXPECT_TRUE(Logged("[ProductController] itemId[8888]がマスターにありません"));
}

}  // namespace
}  // namespace Client::Game
