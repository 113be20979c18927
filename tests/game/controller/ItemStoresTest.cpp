/*
 * Checks how owned item counts and the gift inbox are changed, saved and read back. Gifts enter
 * the inbox as a product or a single item, wait there, and on a claim move into the coin, gem or
 * possession store while a history entry is kept. The tests follow that path through return
 * values, events, log lines and the saved text. Restart stands for closing and reopening the game,
 * after which the inbox has to be fetched again through Inbox.
 */
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;

class ItemStoresTest : public Testing::EconomyGame {
protected:
    void SetUp() override
    {
        EconomyGame::SetUp();
        LoadTable("ItemMaster", R"([
            {"id": 1, "type": "Gem", "name": "钻石"},
            {"id": 2, "type": "Coin", "name": "金币"},
            {"id": 3, "type": "Null", "name": "空位", "thumbnail": "null"},
            {"id": 1001, "type": "Idol", "name": "星野 樱", "thumbnail": "idol_0001"},
            {"id": 1002, "type": "Idol", "name": "月岛 凛", "thumbnail": "idol_0002"}])");
        // Product 100 has three rows, so adding it once puts three separate entries in the inbox,
        // in row order: coins, gems, idol.
        LoadTable("ProductMaster", R"([
            {"id": 1, "productId": 100, "itemId": 2, "count": 3000, "name": "优惠物品套装", "thumbnail": "promo_bundle"},
            {"id": 2, "productId": 100, "itemId": 1, "count": 30},
            {"id": 3, "productId": 100, "itemId": 1001, "count": 1}])");
        Framework::CoinManager::Instance()->Initialize("bundle");
        Framework::GemManager::Instance()->Initialize("bundle");
    }

    // Initialize reads the saved lists, so a test that plants a save must do it before calling
    // this. Calling it again on the same inbox does not double the entries.
    static ItemInventory& Inbox()
    {
        auto* inbox = ItemInventory::Instance();
        inbox->Initialize();
        return *inbox;
    }
};

TEST_F(ItemStoresTest, OwnedCountsTextReadsBackAndSkipsMalformedPieces)
{
    struct Case {
        const char* text;
        std::map<int, int> items;
    };
    // A repeated id takes its last count, so "1001:3,1001:5" gives 5. Pieces without a colon, with
    // an empty side, a second colon, a leading space, a plus sign or a number too large for int
    // are dropped alone, and their neighbours still load. A negative count is accepted.
    const Case cases[] = {
        {"", {}},
        {"1001:3,1002:1", {{1001, 3}, {1002, 1}}},
        {"1001:3,,1002:1,", {{1001, 3}, {1002, 1}}},
        {"1001:3,1001:5", {{1001, 5}}},
        {"1001:3,garbage,1002:x,:4,1003:,1004:2:1, 1005:1,1006:+1,1007:99999999999,1008:-2",
         {{1001, 3}, {1008, -2}}},
        {"\xff\xfe:\x01,,,::", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ItemPossession::Deserialize(c.text), c.items) << c.text;
    EXPECT_EQ(ItemPossession::Serialize({}), "");
    // Ids are written in ascending order, whatever order they were given in.
    EXPECT_EQ(ItemPossession::Serialize({{1002, 1}, {1001, 3}}), "1001:3,1002:1");

    PlayerPrefsEx::SetString("ItemPossession", "1001:3,not-a-piece,1002:1");
    auto* possession = ItemPossession::Instance();
    EXPECT_EQ(possession->GetItemCount(1001), 3);
    EXPECT_EQ(possession->GetItemCount(1002), 1);
    EXPECT_TRUE(Logged("skipped a malformed piece of the saved items: \"not-a-piece\""));
}

TEST_F(ItemStoresTest, AddingRaisesTheNewTotalBeforeSaving)
{
    auto* possession = ItemPossession::Instance();
    std::vector<std::tuple<int, int, bool, std::string>> seen;
    auto listening = possession->onAddItem().Connect([&](int id, int count, bool save) {
        // The listener reads the saved text during the event, which shows the order: the second
        // Add reports the new total 5 while the save still says "1001:2".
        seen.emplace_back(id, count, save, PlayerPrefsEx::GetString("ItemPossession"));
    });
    possession->Add(1001, 2);
    possession->Add(1001, 3);
    possession->Add(1002, 1, false);
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, bool, std::string>>{
                        {1001, 2, true, ""}, {1001, 5, true, "1001:2"}, {1002, 1, false, "1001:5"}}));
    // The unsaved Add of 1002 changed only the counts in memory.
    EXPECT_EQ(PlayerPrefsEx::GetString("ItemPossession"), "1001:5");

    possession->Destory(1001, 5);
    EXPECT_EQ(possession->GetItemCount(1001), 0);
    // The save writes the whole set, so the 1002 held back earlier appears now, and 1001
    // disappears because its count reached zero.
    EXPECT_EQ(PlayerPrefsEx::GetString("ItemPossession"), "1002:1");
    // The table has two idols, 1001 and 1002, and 1001 has just been used up.
    EXPECT_FALSE(possession->IsAllIdolGetted());
    possession->Add(1001);
    EXPECT_TRUE(possession->IsAllIdolGetted());
}

TEST_F(ItemStoresTest, ClaimingMovesEachKindIntoItsStore)
{
    auto& inbox = Inbox();
    std::vector<int> waiting;
    auto counts = inbox.onUpdateInventory().Connect([&](int count) { waiting.push_back(count); });
    inbox.Add(100, "预约特典", 7);
    ASSERT_EQ(inbox.GetItemInventryList().size(), 3u);
    EXPECT_EQ(inbox.GetItemInventryList()[0].comment, "预约特典");
    EXPECT_EQ(inbox.GetItemInventryList()[0].periodDay, 7);
    EXPECT_EQ(inbox.GetItemInventryList()[0].createdAt, "03/10/2025 12:00:00");
    inbox.Add(3, 1, "空的", 0);

    // The clock goes from 12:00 on 10 March to 14:00 on 11 March. Waiting entries write the month
    // first, the history writes the year first.
    AdvanceClock(std::chrono::hours(26));
    EXPECT_TRUE(inbox.Recieve(0));
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 3000);
    // Items 1, 1001 and 3 still wait here and are claimed from the back. Item 3, of type Null,
    // goes into the history like the others.
    inbox.AllRecieve();
    EXPECT_EQ(Framework::GemManager::Instance()->FreeGems(), 30);
    EXPECT_EQ(Framework::GemManager::Instance()->PaidGems(), 0);
    EXPECT_EQ(ItemPossession::Instance()->GetItemCount(1001), 1);
    EXPECT_EQ(PlayerPrefsEx::GetString("ItemPossession"), "1001:1");
    // One event comes per entry, not per call: the product gives 1, 2, 3, the single item 4, and
    // each claim counts down by one.
    EXPECT_EQ(waiting, (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 0}));

    // All claimed last first; the history takes the claim time of the game clock.
    // A copy: the restart below makes a new inbox, which must read the same history back.
    const auto history = inbox.GetRecievedInventryList();
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0].itemId, 2);
    EXPECT_EQ(history[1].itemId, 3);
    EXPECT_EQ(history[2].itemId, 1001);
    EXPECT_EQ(history[3].itemId, 1);
    EXPECT_EQ(history[0].createdAt, "2025/03/11 14:00:00");

    // Both lists come back after a restart.
    Restart();
    auto& again = Inbox();
    EXPECT_TRUE(again.GetItemInventryList().empty());
    EXPECT_EQ(again.GetRecievedInventryList(), history);
}

TEST_F(ItemStoresTest, HistoryHoldsAtMostThirtyOneEntries)
{
    auto& inbox = Inbox();
    // The counts 1 to 40 mark the age of the entries. Claiming index 0 each time takes the oldest,
    // and only the last claim saves, so the restart below depends on that one write.
    for (int i = 0; i < 40; ++i) inbox.Add(2, i + 1, "", 0, false);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(inbox.Recieve(0, i == 39));
        EXPECT_EQ(inbox.GetRecievedInventryList().size(), std::min<std::size_t>(static_cast<std::size_t>(i) + 1, 31u));
    }
    // Of 40 claims the first 9 have dropped out, which leaves counts 10 to 40.
    EXPECT_EQ(inbox.GetRecievedInventryList().front().count, 10);
    EXPECT_EQ(inbox.GetRecievedInventryList().back().count, 40);
    Restart();
    EXPECT_EQ(Inbox().GetRecievedInventryList().size(), 31u);

    // A forged save with a long history loads as the newest 31 entries.
    std::vector<ItemInventoryModel> forged(5000, Inbox().GetRecievedInventryList().front());
    // Marks the newest end, so cutting the list on the wrong side would show.
    forged.back().count = 77;
    Framework::PlayerPrefsEx::SetList(ItemInventory::Key(ItemInventory::SaveKey::RecievedItemInventoryList), forged);
    Restart();
    ASSERT_EQ(Inbox().GetRecievedInventryList().size(), 31u);
    EXPECT_EQ(Inbox().GetRecievedInventryList().back().count, 77);
}

TEST_F(ItemStoresTest, UnknownItemsAndProductsAreRefused)
{
    auto& inbox = Inbox();
    // A product id is looked up when it is added, so an unknown one never enters the inbox. The
    // single item 5555 further down is accepted and is refused only when claimed.
    inbox.Add(4242);
    EXPECT_TRUE(inbox.GetItemInventryList().empty());
    EXPECT_TRUE(Logged("[ItemInvetory] productId[4242]がマスターにありません"));

    inbox.Add(5555, 2, "来自未来的礼物");
    int updates = 0;
    // Connected after the Add, so the count covers only the refused claims: one for an unknown
    // item, one for an index past the end. Neither may remove the entry, write history or raise an
    // event.
    auto counted = inbox.onUpdateInventory().Connect([&](int) { ++updates; });
    EXPECT_FALSE(inbox.Recieve(0));
    EXPECT_FALSE(inbox.Recieve(7));
    EXPECT_EQ(inbox.GetItemInventryList().size(), 1u);
    EXPECT_TRUE(inbox.GetRecievedInventryList().empty());
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(Logged("itemId[5555]がマスターにありません"));
}

TEST_F(ItemStoresTest, DamagedSavedInboxEntriesLoadAsDefaults)
{
    // A list whose second entry lost its fields and whose third is no record at all.
    PlayerPrefsEx::SetList<nlohmann::json>("ItemInventoryList",
                                           {nlohmann::json{{"itemId", 2}, {"count", 5}, {"comment", "ok"}},
                                            nlohmann::json{{"itemId", "two"}, {"count", nullptr}}, nlohmann::json(17)});
    auto& inbox = Inbox();
    // Damaged records keep their place as default entries instead of being dropped.
    ASSERT_EQ(inbox.GetItemInventryList().size(), 3u);
    EXPECT_EQ(inbox.GetItemInventryList()[0].count, 5);
    EXPECT_EQ(inbox.GetItemInventryList()[1], ItemInventoryModel{});
    // The claim removes the good entry, so index 0 below is the default one that followed it.
    EXPECT_TRUE(inbox.Recieve(0));
    EXPECT_FALSE(inbox.Recieve(0));  // item 0 is in no table
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 5);
}

}  // namespace
}  // namespace Client::Game
