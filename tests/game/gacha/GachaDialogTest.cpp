/*
 * Plays the gacha dialog as a player would and checks what each tap changes. The odds arithmetic
 * is tested first, without a game. The other tests start a game with a chosen number of coins,
 * open the dialog or a footer, press buttons through their handlers and then read coins, owned
 * cards, widgets and saved values. The answers to questions and the outcome of videos are fixture
 * fields, so they must be set before the tap that needs them. The dialogs shown pile up in a list
 * that the tests read by position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/screen/GachaScreenSupport.h"
#include "engine/ui/Button.h"
#include "game/gacha/GachaHistory.h"
#include "game/model/master/GachaLotMaster.h"
#include "game/model/master/GachaMaster.h"
#include "game/screen/FooterContainer.h"
#include "game/screen/GaugeContainer.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;
using ButtonType = GachaBannerContainer::ButtonType;

class GachaDialogTest : public Testing::GachaScreen {
protected:
    // Adds up the copies of every known card, so duplicates count and a ten-card draw adds exactly
    // 10.
    int OwnedCopies() {
        int total = 0;
        for (auto* card : EquipmentManager::Instance()->GetEquipmentModelServiceList())
            total += ItemPossession::Instance()->GetItemCount(card->ItemId());
        return total;
    }
};

// Odds are whole hundredths of a percent, so 10000 stands for 100%. Three equal weights give 3333
// each with 1 left over, and the first card gets it: 3334, 3333 and 3333.
TEST(GachaOdds, CardOddsAddUpToAHundredPercentAtEveryLevel) {
    Framework::LotDictionary<int> dict;
    dict.Set(1, 1);
    dict.Set(2, 1);
    dict.Set(3, 1);
    auto thirds = GachaDialog::CardOdds(dict);
    ASSERT_EQ(thirds.size(), 3u);
    EXPECT_EQ(thirds[0].second + thirds[1].second + thirds[2].second, 10000);
    EXPECT_EQ(GachaDialog::Percent2(thirds[0].second), "33.34%");
    EXPECT_EQ(GachaDialog::Percent2(thirds[2].second), "33.33%");

    // With a total weight of 0 there is nothing to divide by, so the whole 10000 goes to the first
    // card.
    Framework::LotDictionary<int> zero;
    zero.Set(7, 0);
    zero.Set(8, 0);
    auto first = GachaDialog::CardOdds(zero);  // the draw engine always picks the first card
    EXPECT_EQ(first[0].second, 10000);
    EXPECT_EQ(first[1].second, 0);
    EXPECT_TRUE(GachaDialog::CardOdds({}).empty());
    // Values below one percent need padding: 5 hundredths is "0.05%", not "0.5%".
    EXPECT_EQ(GachaDialog::Percent2(5), "0.05%");
}

TEST(GachaOdds, RarityTextIsTheEnginesSharesToFourDecimals) {
    EXPECT_EQ(GachaDialog::RarityLotText(1, {{1, 90.0f}, {2, 9.0f}, {3, 1.0f}}),
              "卡牌等级：1\n稀有度1 : 90.0000%\n稀有度2 : 9.0000%\n稀有度3 : 1.0000%\n");
}

TEST_F(GachaDialogTest, ShippedPoolsAddUpToAHundredPercentAtEveryLevel) {
    StartGame(0);
    // The controller is initialized after StartGame, once the game is running.
    GachaController gacha;
    gacha.Initialize();
    for (const auto* row : Framework::MasterManager::Get<GachaMaster>()->allList())
        for (int level = 1; level <= 10; ++level) {
            int sum = 0;
            // The second value of each pair is the share in hundredths of a percent. The sum has
            // to be exact, so rounding leftovers must be handed out for real pools as well.
            for (auto& [id, h] : GachaDialog::CardOdds(gacha.GetLotDict(row->gachaId, level))) sum += h;
            EXPECT_EQ(sum, 10000) << row->gachaId << " Lv" << level;
        }
}

// The tab opens on 2025-03-10, before the summer gacha 1002 opens (2025/06/01): its banner is there
// all the same, in table order, since the banners do not apply the dates.
TEST_F(GachaDialogTest, OneBannerPerGachaRowInTableOrderWhateverItsDatesWithItsLevelAndGauge) {
    StartGame(1500);
    auto* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    std::vector<int> expected, shown;
    for (const auto* row : Framework::MasterManager::Get<GachaMaster>()->allList()) expected.push_back(row->gachaId);
    for (const auto& banner : dialog->bannerList) shown.push_back(banner->gachaId);
    EXPECT_EQ(shown, expected);
    ASSERT_NE(std::find(shown.begin(), shown.end(), 1002), shown.end());
    GachaController gacha;
    gacha.Initialize();
    // Guards the test itself: if every gacha were open on this day, the equal lists above would
    // not show that dates are ignored.
    EXPECT_LT(gacha.GetOpenGachaList().size(), shown.size()) << "the day must leave a gacha closed";
    auto* first = dialog->bannerList[0].get();
    EXPECT_EQ(first->gachaId, 1001);
    EXPECT_EQ(first->stepupLevel->text, "Lv1");
    EXPECT_EQ(first->gauge->progressText->text, "0/105");
    EXPECT_NE(first->bannerSprite->sprite, nullptr);
    EXPECT_FALSE(first->nameText->sceneObject()->activeSelf());
}

TEST_F(GachaDialogTest, ATenCardDrawChargesGrantsAndShowsTheCards) {
    StartGame(1500);
    auto* dialog = OpenDialog();
    // A fixed seed makes the drawn cards the same on each run.
    engine::Random::Seed(5);
    dialog->bannerList[0]->OnClick("Gem10");
    EXPECT_EQ(Coins(), 1400);
    EXPECT_EQ(OwnedCopies(), 10);
    // The items gacha 1001 can give. Any card owned after the draw must be one of them.
    std::set<int> pool;
    for (auto* row : Framework::MasterManager::Get<GachaLotMaster>()->GetList(1001)) pool.insert(row->itemId);
    for (auto* card : EquipmentManager::Instance()->GetEquipmentModelServiceList())
        if (ItemPossession::Instance()->GetItemCount(card->ItemId()) > 0) EXPECT_TRUE(pool.count(card->ItemId()));
    EXPECT_EQ(dialog->bannerList[0]->gauge->progressText->text, "10/105");
    auto* view = dialog->resultDialogContainer.get();
    EXPECT_EQ(view->frameCount(), 10);
    // A second tap while the cards come in draws nothing.
    dialog->bannerList[0]->OnClick("Gem10");
    // Calls the dialog's handler directly, past the banner, so the block on a second draw has to
    // hold there too.
    dialog->_OnClickBanner(1001, ButtonType::Gem33);
    EXPECT_EQ(Coins(), 1400);
    // Time for the cards to finish coming in. Only after that does the result view start another
    // draw.
    Seconds(2);
    EXPECT_TRUE(view->completed());
    // Again from the result view.
    view->OnClick(static_cast<int>(ButtonType::Gem10));
    EXPECT_EQ(Coins(), 1300);
    EXPECT_EQ(OwnedCopies(), 20);
    EXPECT_EQ(dialog->bannerList[0]->gauge->progressText->text, "20/105");
    // The history keeps both draws.
    auto history = GachaHistory::Load();
    // Entries run from oldest to newest, so index 0 is the first of the two draws.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].gachaId, 1001);
    EXPECT_EQ(history[0].stepUpLevel, 1);
    EXPECT_EQ(history[0].cards.size(), 10u);
    for (auto& c : history[0].cards) EXPECT_GE(c.rarity, 1);
}

TEST_F(GachaDialogTest, ShortOfCoinsTheVideoIsOfferedAndPaysOnlyWhenWatched) {
    StartGame(50);
    auto* dialog = OpenDialog();
    videoWatched = true;
    dialog->bannerList[0]->OnClick("Gem10");
    // One tap leads through three dialogs: the offer, the video and the result.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].title, "金币不足");
    EXPECT_EQ(dialogs[0].message, "金币不够。需要看广告视频获得金币吗？\n（下一轮奖金在180分钟后）");
    EXPECT_EQ(dialogs[1].title, "视频广告");
    EXPECT_EQ(videos, 1);
    // The reward varies between 400 and 600 coins, so 50 coins become 450 to 650.
    EXPECT_GE(Coins(), 450);
    EXPECT_LE(Coins(), 650);
    EXPECT_EQ(dialogs.back().title, "观看完成");
    // The reward is only paid out. The draw that was short of coins does not follow by itself.
    EXPECT_EQ(dialog->resultDialogContainer->frameCount(), 0);  // nothing drawn

    int before = Coins();
    videoWatched = false;
    dialog->bannerList[0]->OnClick("Ads");
    EXPECT_EQ(Coins(), before);
    EXPECT_EQ(dialogs.back().title, "视频播放失败");
    // A failed video pays nothing but still counts: one watched and one failed make 2.
    EXPECT_EQ(PlayerPrefsEx::GetInt("AdsCount"), 2);

    // Answering No leaves the count alone; from the fourth video on nobody asks.
    yesNoAnswer = 0;
    dialog->bannerList[0]->OnClick("Ads");
    EXPECT_EQ(PlayerPrefsEx::GetInt("AdsCount"), 2);
    yesNoAnswer = 1;
    // Three videos on record make the next one the fourth, the first that plays without a
    // question.
    PlayerPrefsEx::SetInt("AdsCount", 3);
    size_t shown = dialogs.size();
    dialog->bannerList[0]->OnClick("Ads");
    ASSERT_EQ(dialogs.size(), shown + 1);  // only the result, no question
    EXPECT_EQ(dialogs.back().title, "视频播放失败");
    EXPECT_EQ(PlayerPrefsEx::GetInt("AdsCount"), 4);
}

TEST_F(GachaDialogTest, ABannerWithoutPictureShowsTheNameAndAnEmptyPoolIsOff) {
    // GachaMaster is left out here because the test supplies its own two rows. The first has cards
    // but no picture and the second a picture but no cards, so each banner shows one fault alone.
    LoadShippedTables({"ItemMaster", "EquipmentMaster", "GachaLotMaster"});
    LoadTable("GachaMaster", R"([
      {"id": 1, "gachaId": 1001, "dispOrder": 1, "bannerTextureName": "no_such_banner", "openAt": "2024/01/01 00:00:00",
       "closeAt": "2099/12/31 23:59:59", "name": "无图卡池"},
      {"id": 2, "gachaId": 4242, "dispOrder": 2, "bannerTextureName": "banner_1001", "openAt": "2024/01/01 00:00:00",
       "closeAt": "2099/12/31 23:59:59", "name": "空卡池"}])");
    StartGame(1500, {});
    auto* dialog = OpenDialog();
    ASSERT_EQ(dialog->bannerList.size(), 2u);
    auto* plain = dialog->bannerList[0].get();
    EXPECT_EQ(plain->bannerSprite->sprite, nullptr);
    EXPECT_TRUE(plain->nameText->sceneObject()->activeSelf());
    EXPECT_EQ(plain->nameText->text, "无图卡池");
    EXPECT_FALSE(plain->poolEmpty());

    auto* empty = dialog->bannerList[1].get();
    EXPECT_TRUE(empty->poolEmpty());
    EXPECT_FALSE(empty->gem10Button->interactable);
    EXPECT_FALSE(empty->gem33Button->interactable);
    EXPECT_TRUE(empty->notice->activeSelf());
    EXPECT_EQ(empty->noticeText->text, "此卡池暂无卡牌，无法抽卡");
    // Both the banner's handler and the dialog's must refuse an empty pool, whatever state the
    // buttons are in. The unchanged coins prove it.
    empty->OnClick("Gem10");
    dialog->_OnClickBanner(4242, ButtonType::Gem33);
    EXPECT_EQ(Coins(), 1500);
}

TEST_F(GachaDialogTest, TheOddsViewListsEveryCardAtThisLevelAndTheNext) {
    StartGame(0);
    auto* dialog = OpenDialog();
    dialog->bannerList[0]->OnClickRarityLot();
    EXPECT_TRUE(dialog->oddsPanel->activeSelf());
    auto pool = Framework::MasterManager::Get<GachaLotMaster>()->GetList(1001);
    EXPECT_EQ(dialog->oddsRoot->childCount(), pool.size() + 1);  // a header row and one row per card
    // rfind with position 0 can match only at the start, so this checks the beginning of the text.
    EXPECT_EQ(dialog->oddsSummaryText->text.rfind("卡牌等级：1　（下一级 Lv2）", 0), 0u);
    EXPECT_TRUE(Logged("卡牌等级：1"));
    dialog->OnClickCloseOdds();
    EXPECT_FALSE(dialog->oddsPanel->activeSelf());
}

TEST_F(GachaDialogTest, TheHistoryKeepsTheLastHundredDrawsAndSurvivesBadText) {
    StartGame(0);
    // Text that does not parse counts as no history, and the adds below must still work on top of
    // it.
    PlayerPrefsEx::SetString(GachaHistory::SaveKey, "{not a list");
    EXPECT_TRUE(GachaHistory::Load().empty());
    // Entry i has level 1 + i % 3. Of 103 entries, i = 0 to 2 are dropped and i = 3 comes first
    // with level 1. Dropping one too few would show level 3, one too many level 2.
    for (int i = 0; i < 103; ++i) GachaHistory::Add(GachaHistory::Make(1001, 1 + i % 3, {1001, 1002}));
    auto entries = GachaHistory::Load();
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries.front().stepUpLevel, 1 + 3 % 3);  // the three oldest went
    EXPECT_EQ(entries.back().cards.size(), 2u);
    EXPECT_EQ(entries.back().cards[0].itemId, 1001);
    EXPECT_EQ(entries.back().time, "2025/03/10 12:00:00");

    auto* dialog = OpenDialog();
    dialog->OnClickHistory();
    EXPECT_TRUE(dialog->historyPanel->activeSelf());
    EXPECT_EQ(dialog->historyRoot->childCount(), 100u);
    EXPECT_FALSE(dialog->historyEmptyText->sceneObject()->activeSelf());
}

// A forged save can hold any list: the view never builds more than the hundred rows the game keeps.
TEST_F(GachaDialogTest, AForgedHistoryIsCutToTheNewestHundredOnLoad) {
    StartGame(0);
    std::vector<GachaHistoryEntry> forged(20000, GachaHistory::Make(1001, 1, {1001}));
    // Only the last entry is marked, which shows that the cut takes the old end. Its 5000 cards
    // test the limit per entry as well.
    forged.back().stepUpLevel = 7;
    forged.back().cards.assign(5000, {1002, 3});
    PlayerPrefsEx::SetString(GachaHistory::SaveKey, GachaHistory::ToJson(forged));
    auto entries = GachaHistory::Load();
    ASSERT_EQ(entries.size(), GachaHistory::MaxEntries);
    EXPECT_EQ(entries.back().stepUpLevel, 7);  // the newest stay
    EXPECT_EQ(entries.back().cards.size(), GachaHistory::MaxCardsPerEntry);
    EXPECT_TRUE(Logged("the newest 100 are kept"));

    auto* dialog = OpenDialog();
    dialog->OnClickHistory();
    EXPECT_EQ(dialog->historyRoot->childCount(), GachaHistory::MaxEntries);
    // Adding to a full list must push out an old entry rather than grow the list.
    GachaHistory::Add(GachaHistory::Make(1001, 2, {1003}));
    EXPECT_EQ(GachaHistory::Load().size(), GachaHistory::MaxEntries);
}

TEST_F(GachaDialogTest, TheMembersTabExplainsItselfOnTheFirstOpeningOnly) {
    StartGame(0);
    auto tab = engine::SceneObject::New("Footer");
    auto* footer = tab->AddComponent<FooterContainer>();
    std::vector<int> opened;
    footer->onClickButton = [&](int i) { opened.push_back(i); };
    footer->OnClicked(0);
    footer->OnClicked(1);
    // Index 0 is the members tab. Its two openings make the count 2, while the tap on index 1 is
    // not counted.
    footer->OnClicked(0);
    EXPECT_EQ(opened, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(PlayerPrefsEx::GetInt(FooterContainer::MemberDialogOpenCountKey), 2);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "说明");
    EXPECT_EQ(dialogs[0].message, "在这里可以确认获得的偶像和\n成员的升级\n组内成员的设定等");
    Restart();
    auto again = engine::SceneObject::New("Footer");
    // A new footer after the restart can know of the earlier openings only from the saved count,
    // so it raises it to 3 and shows no further dialog.
    again->AddComponent<FooterContainer>()->OnClicked(0);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(PlayerPrefsEx::GetInt(FooterContainer::MemberDialogOpenCountKey), 3);
}

}  // namespace
}  // namespace Client::Game
