// The shop, the gift inbox, the menu and the review prompts, driven as the player drives them.
#include <gtest/gtest.h>

#include "game/controller/EconomyTestSupport.h"
#include "engine/core/ObjectLoader.h"
#include "engine/sdk/StoreReview.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/UrlOpener.h"
#include "framework/core/GameConfig.h"
#include "framework/platform/NativeManager.h"
#include "framework/ui/Observers.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/DialogManager.h"
#include "framework/ui/EffectQuality.h"
#include "game/inbox/InventoryDialog.h"
#include "game/menu/MenuContainer.h"
#include "game/menu/MenuDialog.h"
#include "game/review/ReviewDialog.h"
#include "game/shop/ShopDialog.h"
#include "game/screen/SideButtons.h"

namespace Client::Game {
namespace {

using Framework::DialogManager;
using Framework::PlayerPrefsEx;

// Fixture for the screen tests. A test builds a prefab with Make(), acts on it, reads the
// resulting message with Shown() and closes it with Answer(), which also runs the frames that the
// closing needs.
class ShopScreensTest : public Testing::EconomyGame {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so that the flag already holds while the base fixture
        // prepares the game.
        sceneDialogs = true;  // the screens' messages show in the scene's message boxes
        EconomyGame::SetUp();
        LoadShippedTables({"ItemMaster", "ProductMaster", "ShopMaster", "RemoteConfigMaster"});
        ProductController::Instance()->Initialize();
        ItemInventory::Instance()->Initialize();
        Framework::CoinManager::Instance()->Initialize(Framework::GameConfig::BundleId);
        Framework::GemManager::Instance()->Initialize(Framework::GameConfig::BundleId);
    }

    // Builds a prefab and returns its T component, or null when the template or the object is
    // missing. The checks are EXPECTs because a fatal ASSERT cannot be used in a function that
    // returns a value; a test that must stop on null asserts it itself.
    template <class T>
    T* Make(const std::string& path) {
        auto tmpl = engine::Resources::LoadTemplate(path);
        EXPECT_TRUE(tmpl) << path;
        if (!tmpl) return nullptr;
        auto* obj = engine::ObjectLoader::InstantiateInto(*tmpl, nullptr);
        // The last log line is added as a likely reason; back() on an empty log would be
        // undefined, hence the guard.
        EXPECT_NE(obj, nullptr) << path << ": " << (log.empty() ? "" : log.back());
        if (!obj) return nullptr;
        // Left inactive, so that a screen becomes visible through its own opening call and not
        // through being built.
        obj->SetActive(false);
        return obj->GetComponent<T>();
    }

    // The message box on screen: "title|message", or empty.
    std::string Shown() {
        // A message raised by the preceding tap gets a few frames to become the dialog manager's
        // current one. With no dialog, or one that is not a TextDialog, the cast gives null and
        // the result is empty.
        Frames(3);
        auto* current = DialogManager::Instance()->current();
        if (auto* ok = dynamic_cast<Framework::TextDialog*>(current))
            return ok->titleText->text + "|" + ok->messageText->text;
        return "";
    }
    // Answers the message box on screen (OK, or Yes/No).
    void Answer(bool yes = true) {
        auto* current = DialogManager::Instance()->current();
        // The Yes/No type has to be tried first: a question also passes as a TextDialog, which is
        // how Shown() can read it, so the other order would never reach Yes or No. With no message
        // open both casts give null and nothing is pressed.
        if (auto* q = dynamic_cast<Framework::YesNoDialog*>(current)) yes ? q->OnClickedYes() : q->OnClickedNo();
        else if (auto* ok = dynamic_cast<Framework::TextDialog*>(current)) ok->OnClick();
        // Lets the closing finish, so the next Shown() does not read the message just answered.
        Frames(30);
    }

    // Names of the direct children in child order, so comparing the result checks which rows exist
    // and also their sequence.
    static std::vector<std::string> RowNames(const engine::SceneObject* root) {
        std::vector<std::string> names;
        for (const auto& c : root->children()) names.push_back(c->name());
        return names;
    }
};

TEST_F(ShopScreensTest, RowLabelsFollowTheDailyLimitAndWeekday) {
    // A limit of 3 or 100 is printed whatever the weekday flag says; 500 and 0 count as no limit,
    // and then the flag alone chooses between "any time" and "today only".
    struct Case {
        int limit;
        bool alldays;
        const char* label;
    } cases[] = {{3, true, "1日3個限定"}, {100, false, "1日100個限定"}, {500, true, "无论何时"}, {500, false, "仅限本日"}, {0, true, "无论何时"}};
    for (const auto& c : cases) EXPECT_EQ(ShopItemButton::RestDayText(c.limit, c.alldays), c.label) << c.limit;
}

TEST_F(ShopScreensTest, CoinShopBuysOnceLowersTheCountAndRestoresItNextDay) {
    auto* shop = Make<ShopDialog>("Prefabs/Shop/ShopDialog");
    ASSERT_NE(shop, nullptr);
    // Enough for one purchase at 3000 but not two: 5000 - 3000 leaves 2000, which the second
    // attempt below needs to be refused.
    Framework::CoinManager::Instance()->Set(5000);
    // Remembered so that the gain can be checked as a difference, whatever gems the game starts
    // with.
    const int gemsBefore = Framework::GemManager::Instance()->FreeGems();
    shop->Show(std::function<void()>{});
    Frames(30);
    auto* content = shop->scrollRoot.get();
    // The number in a row's name is its position in the shop table, not its place in the tab: the
    // gem tab shows 0 to 4, while the coin tab starts at 6.
    EXPECT_EQ(RowNames(content), (std::vector<std::string>{"ShopItemButton0", "ShopItemButton1", "ShopItemButton2",
                                                          "ShopItemButton3", "ShopItemButton4"}));
    shop->OnClickCoinShopTab();
    // Monday: the Monday row (table position 10) is offered, the other weekdays are not.
    EXPECT_EQ(RowNames(content), (std::vector<std::string>{"ShopItemButton6", "ShopItemButton7", "ShopItemButton8",
                                                          "ShopItemButton9", "ShopItemButton10"}));
    auto* row = content->Find("ShopItemButton6")->GetComponent<ShopItemButton>();
    EXPECT_EQ(row->itemText->text, "钻石（小）x10");
    EXPECT_EQ(row->restDayText->text, "1日3個限定");
    EXPECT_EQ(row->remainText->text, "今日还剩3个");
    EXPECT_TRUE(row->coinImage->activeSelf());
    EXPECT_FALSE(row->gemImage->activeSelf());
    EXPECT_EQ(row->priceText->text, "3000");

    row->OnClick();
    Frames(30);
    auto* confirm = shop->confirmDialog.get();
    ASSERT_TRUE(confirm->IsActive()) << log[log.size() - 3] << "\n" << log[log.size() - 2] << "\n" << log.back();
    EXPECT_EQ(confirm->comment->text, "「钻石（小）」x10进行金币3000个购买？");
    row->OnClick();  // ignored while the question is open
    confirm->OnClickedYes();
    confirm->OnClickedYes();  // a second tap on the closing panel buys nothing
    EXPECT_EQ(Shown(), "购买完成|已经购买完成");
    // The balances are read while the completion message is still open, so the purchase is settled
    // before the player confirms it. One price is gone and 10 gems are added, although Yes was
    // tapped twice.
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 2000);
    EXPECT_EQ(Framework::GemManager::Instance()->FreeGems(), gemsBefore + 10);
    EXPECT_EQ(shop->coinText->text, "2000");
    Answer();
    // The shop counts as busy until the message is closed; from here on taps on rows are accepted
    // again.
    EXPECT_FALSE(shop->openDialog);
    // Looked up again by name, since a purchase can rebuild the list and leave the old pointer
    // dangling.
    row = content->Find("ShopItemButton6")->GetComponent<ShopItemButton>();
    EXPECT_EQ(row->remainText->text, "今日还剩2个");

    // Too few coins for a second one: told so, nothing changes.
    row->OnClick();
    // The shortage is reported straight from the tap, with no purchase question in between.
    EXPECT_EQ(Shown(), "无法购买|金币不够");
    Answer();
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 2000);

    // The next day (a Tuesday) the count is whole again and Tuesday's row replaces Monday's. A tap on
    // Monday's row still on screen from before midnight is told why it cannot be bought.
    SetLocalTime(2025, 3, 11, 9, 0, 0);
    // Coins are refilled so that the weekday is the sole ground left for a refusal.
    Framework::CoinManager::Instance()->Set(5000);
    content->Find("ShopItemButton10")->GetComponent<ShopItemButton>()->OnClick();
    EXPECT_EQ(Shown(), "无法购买|今天不是销售日");
    Answer();
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 5000);
    // Choosing the tab again rebuilds the rows for the new date; until then the list still holds
    // Monday's.
    shop->OnClickCoinShopTab();
    row = content->Find("ShopItemButton6")->GetComponent<ShopItemButton>();
    EXPECT_EQ(row->remainText->text, "今日还剩3个");
    EXPECT_EQ(content->Find("ShopItemButton10"), nullptr);
    EXPECT_NE(content->Find("ShopItemButton11"), nullptr);
}

TEST_F(ShopScreensTest, GemShopSpendsFreeGemsFirstAndSaysWhenShort) {
    auto* shop = Make<ShopDialog>("Prefabs/Shop/ShopDialog");
    // The flag selects the balance: false sets paid gems, true sets free gems. The price of 30
    // then takes all 20 free gems and 10 of the 100 paid ones, leaving 0 and 90.
    Framework::GemManager::Instance()->Set(100, false);
    Framework::GemManager::Instance()->Set(20, true);
    Framework::CoinManager::Instance()->Set(0);
    shop->Show(std::function<void()>{});
    Frames(30);
    shop->OnClickButtons(4);  // 30 gems: the card pack
    Frames(30);
    shop->confirmDialog->OnClickedYes();
    EXPECT_EQ(Shown(), "购买完成|已经购买完成");
    Answer();
    EXPECT_EQ(Framework::GemManager::Instance()->FreeGems(), 0);
    EXPECT_EQ(Framework::GemManager::Instance()->PaidGems(), 90);
    EXPECT_EQ(ItemPossession::Instance()->GetItemCount(1002), 1);
    // Free and paid gems together are now 90, below the price of 100, so the refusal comes without
    // a purchase question.
    shop->OnClickButtons(3);  // 100 gems, 90 left
    EXPECT_EQ(Shown(), "无法购买|钻石不够");
}

TEST_F(ShopScreensTest, RowWithoutProductIsLeftOutWithWarning) {
    // SetUp has already loaded the shipped shop table; everything is cleared so that the two rows
    // below are the whole shop.
    Framework::Heap::Instance().AllClear();
    LoadShippedTables({"ItemMaster", "ProductMaster"});
    LoadTable("ShopMaster", R"([{"id": 1, "shopType": "CoinShop", "productId": 999, "gem": 0, "coin": 10, "count": 5, "dayOfWeek": "all"},
                               {"id": 2, "shopType": "CoinShop", "productId": 111, "gem": 0, "coin": 10, "count": 5, "dayOfWeek": "all"}])");
    auto* shop = Make<ShopDialog>("Prefabs/Shop/ShopDialog");
    shop->Show(std::function<void()>{});
    shop->OnClickCoinShopTab();
    // The row for product 999 is dropped, yet the surviving row is still called ShopItemButton1: a
    // skipped row keeps its number, so a name still leads to the right table position.
    EXPECT_EQ(RowNames(shop->scrollRoot.get()), std::vector<std::string>{"ShopItemButton1"});
    EXPECT_TRUE(Logged("[ItemInvetory] productId[999]がマスターにありません"));
}

TEST_F(ShopScreensTest, InboxClaimsOneAndAllAndKeepsWhatCannotBeClaimed) {
    auto* inv = ItemInventory::Instance();
    inv->Add(100);          // 3000 coins, 30 gems, one card
    inv->Add(9999, 1, "gone");  // an item the table no longer has
    // The pack unfolds into three separate entries, and the unknown item adds a fourth at the end,
    // at index 3.
    ASSERT_EQ(inv->GetItemInventryList().size(), 4u);
    auto* dialog = Make<InventoryDialog>("Prefabs/Inventory/InventoryDialog");
    dialog->Show(std::function<void()>{});
    Frames(30);
    auto* content = dialog->scrollRoot.get();
    auto* first = content->Find("InventoryButton0")->GetComponent<InventoryButtonList>();
    EXPECT_EQ(first->itemText->text, "金币x3000");
    EXPECT_EQ(first->commentText->text, "优惠物品套装");
    EXPECT_NE(first->topImage->sprite, nullptr);
    EXPECT_TRUE(dialog->allRecieveButton->activeSelf());

    // The entry whose item is gone is refused, and stays.
    content->Find("InventoryButton3")->GetComponent<InventoryButtonList>()->OnClick();
    EXPECT_EQ(Shown(), "领取确认|物品9999收到吗？");
    Answer(true);
    EXPECT_EQ(Shown(), "无法领取|这个物品已经不存在，无法领取");
    Answer();
    // A refused claim must not consume the entry, so the count is still 4.
    EXPECT_EQ(inv->GetItemInventryList().size(), 4u);

    first->OnClick();
    Frames(3);
    Answer(true);
    EXPECT_EQ(Shown(), "领取完毕|金币x3000已经收到");
    Answer();
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 3000);

    dialog->OnClickAllRecieve();
    Frames(3);
    Answer(true);
    // Three entries are left after the single claim: gems, card and the unknown item. Two succeed
    // and one fails, so one entry that cannot be claimed does not hold up the others.
    EXPECT_EQ(Shown(), "领取完毕|已经领取2个物品。\n1个物品已经不存在，无法领取");
    Answer();
    ASSERT_EQ(inv->GetItemInventryList().size(), 1u);
    EXPECT_EQ(inv->GetItemInventryList()[0].itemId, 9999);
    EXPECT_EQ(ItemPossession::Instance()->GetItemCount(1004), 1);

    dialog->OnClickRecievedTab();
    // Coins, gems and card moved to the history; the refused item did not, as it was never
    // received.
    EXPECT_EQ(content->children().size(), 3u);
    EXPECT_FALSE(dialog->allRecieveButton->activeSelf());
    auto* history = content->Find("InventoryButton0")->GetComponent<InventoryButtonList>();
    // In the history this label carries the entry's creation time. The coins were claimed first
    // and sit in row 0.
    EXPECT_EQ(history->restDayText->text, inv->GetRecievedInventryList()[0].createdAt);
    EXPECT_EQ(history->itemText->text, "金币x3000");
}

// A forged save can hold thousands of waiting gifts: one opening builds the first rows only, and the
// rest come into view as those are claimed.
TEST_F(ShopScreensTest, AnInboxOfThousandsBuildsItsFirstRowsOnly) {
    auto* inv = ItemInventory::Instance();
    for (int i = 0; i < 2500; ++i) inv->Add(2, i + 1, "", 0, false);
    auto* dialog = Make<InventoryDialog>("Prefabs/Inventory/InventoryDialog");
    dialog->Show(std::function<void()>{});
    Frames(30);
    EXPECT_EQ(dialog->scrollRoot->children().size(), InventoryDialog::MaxRows);
    // One claim leaves 2499 waiting, still far more than fit. Reopening the tab therefore has to
    // fill the list up to MaxRows again, not show one row fewer.
    ASSERT_TRUE(inv->Recieve(0, true));
    dialog->OnClickNonRecieveTab();
    EXPECT_EQ(dialog->scrollRoot->children().size(), InventoryDialog::MaxRows);
    EXPECT_EQ(inv->GetItemInventryList().size(), 2499u);
}

TEST_F(ShopScreensTest, PromotionCodeIsComparedAsTextAndRedeemedOnce) {
    const std::string code = MenuDialog::PromotionCode();
    // Near misses for a plain text comparison: spaces at either end are not trimmed, full-width
    // digits do not count as ASCII ones and a line break inside is not skipped. Empty, very long
    // and non-ASCII input must get the same answer as an ordinary wrong code.
    for (std::string wrong : {std::string(), std::string("1234"), code + " ", " " + code, std::string(5000, '9'),
                              std::string("\xF0\x9F\x8E\x81"), std::string("０５１０"), std::string("05\n10")}) {
        MenuDialog::RedeemPromotionCode(context->dialogs(), wrong);
        // A failure prints the length and not the text, which tells the cases apart without
        // dumping 5000 characters.
        EXPECT_EQ(Shown(), "错误|IDが違います") << wrong.size();
        Answer();
    }
    EXPECT_TRUE(ItemInventory::Instance()->GetItemInventryList().empty());

    MenuDialog::RedeemPromotionCode(context->dialogs(), code);
    EXPECT_EQ(Shown(), "成功输入优惠ID|已经获得了「优惠物品」套装");
    EXPECT_TRUE(ItemInventory::Instance()->GetItemInventryList().empty());  // granted once the message is closed
    // Pressed directly because Answer() would run 30 more frames. The loop steps one frame at a
    // time and stops as soon as the gifts arrive, giving up after 60.
    dynamic_cast<Framework::TextDialog*>(DialogManager::Instance()->current())->OnClick();
    for (int i = 0; i < 60 && ItemInventory::Instance()->GetItemInventryList().empty(); ++i) Frames(1);
    EXPECT_EQ(ItemInventory::Instance()->GetItemInventryList().size(), 3u);
    EXPECT_EQ(PlayerPrefsEx::GetInt("Yoyaku10Present"), 1);
    // The restart at the boot scene is played end to end (tests/e2e/shop.script).

    MenuDialog::RedeemPromotionCode(context->dialogs(), code);
    // With the preference now set, the right code gets the same reply as a wrong one and the inbox
    // stays at three gifts.
    EXPECT_EQ(Shown(), "错误|IDが違います");
    EXPECT_EQ(ItemInventory::Instance()->GetItemInventryList().size(), 3u);
}

TEST_F(ShopScreensTest, MenuListsItsEntriesAndStepsTheVolumes) {
    // Starting from a known level makes the sequence below fixed: a step adds 25, 100 is followed
    // by OFF, and five steps come back to 75.
    Framework::SoundManager::Instance()->volume.SetBGM(0.75f);
    auto* menu = Make<MenuDialog>("Prefabs/Menu/MenuDialog");
    menu->Show(std::function<void()>{});
    Frames(30);
    auto* content = menu->scrollRoot.get();
    // 15 entries, and the three languages folded under the language entry.
    EXPECT_EQ(content->children().size(), 19u);
    EXPECT_EQ(menu->bgmText->text, "BGM 75%");
    EXPECT_EQ(content->Find("MenuButton5/Text")->GetComponent<engine::Text>()->text, "输入优惠ID");
    EXPECT_EQ(menu->versionText->text, "Ver. " + Framework::NativeManager::Instance()->GetVersion());
    // Only the folder's own name is looked for, so the label is free to present the rest of the
    // path differently.
    EXPECT_NE(menu->dataDirText->text.find(dataDir.filename().string()), std::string::npos);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        menu->OnClickButtons(MenuDialog::BGM);
        seen.push_back(menu->bgmText->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"BGM 100%", "BGM OFF", "BGM 25%", "BGM 50%", "BGM 75%"}));

    menu->OnClickButtons(MenuDialog::EffectMode);
    EXPECT_EQ(Shown(), "低画质处理 [开]|可以转换到低画质模式。游戏画面出现卡顿时请使用。");
    Answer();
    EXPECT_EQ(menu->effectModeText->text, "低画质处理 ON");
    EXPECT_EQ(PlayerPrefsEx::GetInt("EffectOffMode"), 1);

    // The services own the opener and this reference merely borrows it. It is valid until the
    // opener is replaced further down, so the opened addresses must be checked before that.
    auto& urls = *(engine::sdk::ServicesOf(*eng).urls = std::make_unique<engine::sdk::UrlOpener>(*eng, false));
    // Each link says what it opened (the address without its prefilled values).
    menu->OnClickButtons(MenuDialog::Feedback);
    EXPECT_EQ(Shown(), "改善要求和错误报告|已在浏览器中打开：\nhttps://lumirose.example/feedback");
    Answer();
    menu->OnClickButtons(MenuDialog::Review);
    EXPECT_EQ(Shown(), "评价|已在浏览器中打开：\nhttps://lumirose.example/store");
    Answer();
    ASSERT_EQ(urls.opened().size(), 2u);
    // The recorded address includes the prefilled values that the message leaves out. Entries are
    // in the order of the taps: feedback, then store.
    EXPECT_NE(urls.opened()[0].find("entry.platform=android&entry.version="), std::string::npos);
    EXPECT_EQ(urls.opened()[1], Framework::GameConfig::StoreURL());
    // A desktop with no file manager: the folder is named instead.
    engine::sdk::ServicesOf(*eng).urls = std::make_unique<engine::sdk::UrlOpener>(*eng, true);
    // Points at a file that does not exist inside the test's data directory, so the launch fails
    // on any machine.
    engine::Settings::Set("urlOpener.command", (dataDir / "no-such-opener").string());
    menu->OnClickButtons(MenuDialog::DataFolder);
    const std::string folder = Shown();
    // rfind with position 0 is a starts-with test; the path after this prefix differs from run to
    // run and is checked separately.
    EXPECT_EQ(folder.rfind("打开数据文件夹|无法打开文件管理器。\n数据文件夹在：\n", 0), 0u) << folder;
    EXPECT_NE(folder.find(dataDir.filename().string()), std::string::npos) << folder;
    Answer();
    // Settings are static and outlive this test, so the command is put back for whatever runs
    // next.
    engine::Settings::Set("urlOpener.command", "xdg-open");

    // The account entries open the account dialogs; without the maker's API the transfer says so.
    engine::Settings::Set("server.baseURL", "");
    for (int entry : {MenuDialog::TransferCreate, MenuDialog::TransferInput}) {
        menu->OnClickButtons(entry);
        EXPECT_EQ(Shown(), "机型变更|没有设定服务器，无法进行机型变更。") << entry;
        Answer();
    }
    // Before any import there is nothing to restore, and the player is told so.
    EXPECT_EQ(content->Find("MenuButton14/Text")->GetComponent<engine::Text>()->text, "恢复导入前的存档");
    menu->OnClickButtons(MenuDialog::SaveRestore);
    EXPECT_EQ(Shown(), "恢复存档|还没有导入前的备份。");
    Answer();

    PlayerPrefsEx::SetInt("Yoyaku10Present", 1);
    auto* later = Make<MenuDialog>("Prefabs/Menu/MenuDialog");
    later->Show(std::function<void()>{});
    // One fewer than the 19 above. Once the code is redeemed its entry is left out, and number 5
    // is not handed to another entry.
    EXPECT_EQ(later->scrollRoot->children().size(), 18u);
    EXPECT_EQ(later->scrollRoot->Find("MenuButton5"), nullptr);
}

TEST_F(ShopScreensTest, SettingsPanelCyclesVibrationAndAsksBeforeTheReset) {
    auto* panel = Make<MenuContainer>("Prefabs/Menu/MenuContainer");
    panel->sceneObject()->SetActive(true);
    Frames(2);
    // The object being active does not mean the panel is open; IsActive() reports the panel, which
    // OnMenuButton() opens.
    EXPECT_FALSE(panel->IsActive());
    PlayerPrefsEx::SetInt("Vibration", 1);
    panel->OnMenuButton();
    EXPECT_TRUE(panel->IsActive());
    // Reads the label anew at each call, using the enum value as the index into buttonList, so the
    // enum order and the prefab's list must agree.
    auto text = [&](MenuContainer::ButtonType t) { return panel->buttonList[static_cast<size_t>(t)]->text; };
    EXPECT_EQ(text(MenuContainer::ButtonType::Vibration), "振动 : [ON]");
    std::vector<int> steps;
    for (int i = 0; i < 5; ++i) {
        panel->OnClick(static_cast<int>(MenuContainer::ButtonType::HitDispOFF));
        steps.push_back(PlayerPrefsEx::GetInt("AndroidVibrationPower"));
    }
    // The stored power runs from 0 to 4 and wraps. The label adds one, so the stored 0 after the
    // fifth press is shown as [1].
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(text(MenuContainer::ButtonType::HitDispOFF), "振动力度 : [1]");
    panel->OnClick(static_cast<int>(MenuContainer::ButtonType::Vibration));
    EXPECT_EQ(PlayerPrefsEx::GetInt("Vibration"), 0);
    // The switch has to reach the running platform layer as well as the saved preference, or the
    // change would not apply until a later load.
    EXPECT_FALSE(Framework::NativeManager::Instance()->isVibration);
    EXPECT_EQ(text(MenuContainer::ButtonType::Vibration), "振动 : [OFF]");

    panel->OnClick(static_cast<int>(MenuContainer::ButtonType::DebugReset));
    Frames(3);
    Answer(false);  // No keeps the save
    EXPECT_EQ(PlayerPrefsEx::GetInt("AndroidVibrationPower"), 0);
    // This is the check that proves No kept the save: a missing integer would also read as 0, as
    // the power does here.
    EXPECT_TRUE(PlayerPrefsEx::HasKey("Vibration"));
    panel->OnClick(static_cast<int>(MenuContainer::ButtonType::DebugReset));
    Frames(3);
    Answer(true);
    EXPECT_FALSE(PlayerPrefsEx::HasKey("Vibration"));
    panel->OnClick(static_cast<int>(MenuContainer::ButtonType::Cancel));
    EXPECT_FALSE(panel->IsActive());
}

TEST_F(ShopScreensTest, ReviewSheetOnlyAtItsCountsAndWhileTheSwitchIsOn) {
    auto& store = *(engine::sdk::ServicesOf(*eng).storeReview = std::make_unique<engine::sdk::StoreReview>(*eng));
    auto* review = ReviewDialog::Instance();
    EXPECT_TRUE(ReviewDialog::ReviewActive());  // the table's default
    EXPECT_FALSE(review->Execute(11));
    EXPECT_FALSE(review->Execute(0));
    ReviewDialog::SetReviewActive(false);
    // Count 10 is accepted further down with the switch on, so the refusal here comes from the
    // switch alone.
    EXPECT_FALSE(review->Execute(10));
    // Gives a wrongly requested sheet time to appear before its absence is checked.
    Seconds(1);
    EXPECT_FALSE(store.sheetOpen());
    ReviewDialog::SetReviewActive(true);
    EXPECT_TRUE(review->Execute(10));
    Seconds(1);
    EXPECT_TRUE(store.sheetOpen());
    store.Later();
    Frames(5);
    // Dismissing the sheet ends the request, after which the next qualifying count, 90, is
    // accepted.
    EXPECT_FALSE(review->requesting());
    EXPECT_TRUE(review->Execute(90));
}

TEST_F(ShopScreensTest, RatingDialogComesAtItsStartCountsUntilAnswered) {
    auto* dialog = Make<EvaluateDialog>("Prefabs/Review/EvaluateDialog");
    auto holder = engine::SceneObject::New("Evaluate");
    auto* controller = holder->AddComponent<EvaluateController>();
    controller->dialog = dialog->handleAs<EvaluateDialog>();
    controller->checkOnStart = false;  // each Check below is one start
    auto& urls = *(engine::sdk::ServicesOf(*eng).urls = std::make_unique<engine::sdk::UrlOpener>(*eng, false));
    std::vector<int> shownAt;
    for (int start = 1; start <= 12; ++start) {
        controller->Check();
        // Time for the dialog to open; the same wait after an answer lets it close, or the next
        // start would count it as shown again.
        Frames(30);
        if (dialog->IsActive()) {
            shownAt.push_back(start);
            if (start == 6) dialog->OnClickLater();
            else dialog->OnClickEvaluate();
            Frames(30);
        }
    }
    // Postponing at start 6 brings the dialog back five starts later, at 11. Rating there ends it:
    // start 12 shows nothing and the store was opened once.
    EXPECT_EQ(shownAt, (std::vector<int>{6, 11}));
    EXPECT_EQ(PlayerPrefsEx::GetInt("EvaluateResult"), 1);
    EXPECT_EQ(urls.opened(), std::vector<std::string>{Framework::GameConfig::StoreURL()});
}

TEST_F(ShopScreensTest, RatingDialogWaitsWhileARewardedVideoPlays) {
    auto* dialog = Make<EvaluateDialog>("Prefabs/Review/EvaluateDialog");
    auto holder = engine::SceneObject::New("Evaluate");
    auto* controller = holder->AddComponent<EvaluateController>();
    controller->dialog = dialog->handleAs<EvaluateDialog>();
    controller->checkOnStart = false;
    bool playing = true;
    // The callback captures the local by reference, so changing the variable below is what ends
    // the video for the controller.
    context->videoPlaying = [&] { return playing; };
    // Five starts are already counted, which makes the next one the sixth, where the dialog is
    // due.
    PlayerPrefsEx::SetInt("EvaluateCount", 5);
    controller->Check();  // the prompt's turn, but a video is on: neither counted nor shown
    Frames(30);
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_EQ(PlayerPrefsEx::GetInt("EvaluateCount"), 5);
    playing = false;
    controller->Check();
    Frames(30);
    EXPECT_TRUE(dialog->IsActive());
    // The postponed start is counted now, once, so a video delays the prompt without using up its
    // turn.
    EXPECT_EQ(PlayerPrefsEx::GetInt("EvaluateCount"), 6);
}

TEST_F(ShopScreensTest, BadgeCountsWaitingGifts) {
    // Zero gives an empty text instead of "0", and a large count such as 120 is capped to keep the
    // badge short.
    EXPECT_EQ(SideButtons::BadgeText(0), "");
    EXPECT_EQ(SideButtons::BadgeText(3), "3");
    EXPECT_EQ(SideButtons::BadgeText(120), "99+");
}

TEST_F(ShopScreensTest, LowQualityModeSpawnsFewerParticles) {
    auto holder = engine::SceneObject::New("Burst");
    auto* burst = holder->AddComponent<Framework::ParticleBurst>();
    // Keeps the burst from starting by itself, so the children counted below come from the
    // explicit Play() calls.
    burst->playOnEnable = false;
    burst->count = 12;
    burst->Play();
    Frames(1);
    EXPECT_EQ(holder->children().size(), 12u);
    PlayerPrefsEx::SetInt("EffectOffMode", 1);
    // Changing the preference is not enough by itself; Read() makes the effect code take up the
    // new value before the next burst.
    Framework::EffectQuality::Read();
    burst->Play();
    Frames(1);
    // A quarter of the 12. The total is 3 and not 15, so the particles of the first burst are gone
    // once the second has played.
    EXPECT_EQ(holder->children().size(), 3u);
}

}  // namespace
}  // namespace Client::Game
