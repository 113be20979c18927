/*
 * Checks how the gacha dialog's result view reveals a batch of cards and what follows the last
 * one. The two rule tests call static functions and need no engine; the others take the view from
 * a dialog opened by the fixture. Each of those fills the view, lets cards land by passing time or
 * calling Skip or Hurry, then reads the view and the counters. The end of a reveal runs through
 * the context's result hooks, so a test sets its hooks and hold flags before the last card lands.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GachaScreenSupport.h"
#include "game/model/master/ItemMaster.h"
#include "game/screen/ItemFrameContainer.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;
using VibrationType = Framework::NativeManager::VibrationType;
using Step = ResultDialogContainer::VibrationStep;

class ResultViewTest : public Testing::GachaScreen {
protected:
    void SetUp() override {
        GachaScreen::SetUp();
        StartGame(10000);
        dialog = OpenDialog();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests use dialog and
        // view without checking them again.
        ASSERT_NE(dialog, nullptr);
        view = dialog->resultDialogContainer.get();
        frameTemplate = dialog->itemFrameTemplate;
        ASSERT_NE(view, nullptr);
    }

    // `count` cards of one rarity, repeating them when the table has fewer (a batch may repeat a card).
    std::vector<int> CardsOfRarity(int rarity, int count) {
        std::vector<int> kind, ids;
        for (auto* card : EquipmentManager::Instance()->GetEquipmentModelServiceList())
            if (card->Rarity() == rarity) kind.push_back(card->ItemId());
        // Wraps round the cards found: three of the rarity and a count of five give cards 0, 1, 2,
        // 0, 1. With none of that rarity the list stays empty instead of dividing by zero, so a
        // test that indexes the result needs the rarity to be in the table.
        for (int i = 0; !kind.empty() && i < count; ++i) ids.push_back(kind[i % kind.size()]);
        return ids;
    }

    // A snapshot in the order of the batch; it does not follow the tweens, so take a new one after
    // frames have passed.
    std::vector<engine::Vec2> Cells() {
        std::vector<engine::Vec2> cells;
        for (auto& h : view->_itemFrameContainerList) cells.push_back(h->sceneObject()->rect().anchoredPosition);
        return cells;
    }

    GachaDialog* dialog = nullptr;
    ResultDialogContainer* view = nullptr;
    std::string frameTemplate;  // the card frame of the gacha dialog's layout
};

TEST(ResultViewRules, EnlargedPopInFollowsTheNewStepUpLevel) {
    // Pairs of step-up level and the lowest rarity that pops in enlarged. Level -1 stands for no
    // step-up and shares the 4 of levels 0 and 1; only level 2 lowers the bar to 2, and from level
    // 6 it is back at 4.
    const std::vector<std::pair<int, int>> table{{-1, 4}, {0, 4}, {1, 4}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 4}, {10, 4}};
    for (auto [level, rarity] : table) EXPECT_EQ(ResultDialogContainer::EnlargeRarity(level), rarity) << level;
}

TEST(ResultViewRules, VibrationsComeInPairsWithAPauseBeforeTopCards) {
    auto types = [](const std::vector<Step>& plan) {
        std::vector<VibrationType> t;
        for (auto& s : plan) t.push_back(s.type);
        return t;
    };
    // Ten plain cards: five weak pairs, no pause.
    auto plain = ResultDialogContainer::VibrationPlan(std::vector<int>(10, 0));
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_EQ(types(plain), std::vector<VibrationType>(5, VibrationType::Short));
    for (auto& s : plain) EXPECT_EQ(s.pauseBefore, 0.0f);
    // A top card at position 3 (pair 1): a pause before that pair, and it is strong.
    auto top = ResultDialogContainer::VibrationPlan({0, 0, 0, 2, 0});
    // Two cards share a step and an odd one gets its own, so five cards make three steps; position
    // 3 falls in step 3 / 2 = 1.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[1].pauseBefore, 0.4f);
    EXPECT_EQ(types(top), (std::vector<VibrationType>{VibrationType::Short, VibrationType::Middle, VibrationType::Short}));
    // New cards: the first marked pair is strong, then the interval keeps the next four weak unless
    // the second card of a pair is marked.
    auto fresh = ResultDialogContainer::VibrationPlan({1, 0, 1, 0, 1, 0, 0, 1});
    // The pairs are (1,0), (1,0), (1,0) and (0,1). The second and third are marked on their first
    // card only and stay weak inside the interval; the fourth is marked on its second card and
    // breaks through.
    EXPECT_EQ(types(fresh), (std::vector<VibrationType>{VibrationType::Middle, VibrationType::Short, VibrationType::Short,
                                                        VibrationType::Middle}));
}

TEST_F(ResultViewTest, CardsFillRowsOfFiveAndPopOneAfterAnother) {
    auto ids = CardsOfRarity(1, 35);
    ASSERT_EQ(ids.size(), 35u);
    view->SetGachaResult(ids, frameTemplate, "抽卡结果", {}, -1);
    EXPECT_TRUE(view->sceneObject()->activeSelf());
    EXPECT_EQ(view->titleText->text, "抽卡结果");
    auto cells = Cells();
    ASSERT_EQ(cells.size(), 35u);
    for (int i = 0; i < 35; ++i) {
        // Card 7, for example, sits in column 2 of row 1, at (250, -125). The first row is left
        // out because it is still sliding in; its place is checked at the end.
        if (i >= 5) {
            EXPECT_EQ(cells[i], (engine::Vec2{125.0f * (i % 5), -125.0f * (i / 5)})) << i;
        }
    }
    EXPECT_EQ(view->landedCount(), 0);
    // The first card lands at 0.06 s, then one every 0.05 s.
    Frames(4);  // 0.067 s
    EXPECT_EQ(view->landedCount(), 1);
    Frames(3);  // 0.117 s
    EXPECT_EQ(view->landedCount(), 2);
    EXPECT_TRUE(view->revealing());
    // Untouchable until the end.
    auto* again = view->gachaResultButton->Find("Gem10Button");
    EXPECT_FALSE(again->GetComponent<engine::Image>()->raycastTarget);
    // The last of the 35 cards lands at 0.06 + 34 * 0.05 = 1.76 s, so this runs well past the end
    // of the reveal.
    Seconds(2.5);
    EXPECT_EQ(view->landedCount(), 35);
    EXPECT_TRUE(view->completed());
    EXPECT_TRUE(again->GetComponent<engine::Image>()->raycastTarget);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt("ShowResultDialogCount"), 1);
    for (auto& h : view->_itemFrameContainerList) EXPECT_EQ(h->sceneObject()->rect().localScale.x, 1.0f);
    EXPECT_EQ(Cells()[2], (engine::Vec2{250, 0}));  // the first row slid back into place
}

TEST_F(ResultViewTest, ATapHurriesTheNextCardAndSkipLandsTheRestOnce) {
    auto ids = CardsOfRarity(2, 10);
    view->SetGachaResult(ids, frameTemplate, "抽卡结果", {ids[0]}, -1);
    // One frame is about 0.017 s, short of the 0.06 s of the first card, so the landings below
    // come from Hurry alone.
    Frames(1);
    EXPECT_EQ(view->landedCount(), 0);
    view->Hurry();
    EXPECT_EQ(view->landedCount(), 1);
    view->Hurry();
    EXPECT_EQ(view->landedCount(), 2);
    view->Skip();  // the first row is still sliding in
    EXPECT_EQ(view->landedCount(), 10);
    EXPECT_TRUE(view->completed());
    EXPECT_EQ(Cells()[4], (engine::Vec2{500, 0}));
    view->Skip();  // nothing left: nothing happens twice
    // Left alone, ten cards would have finished at 0.06 + 9 * 0.05 = 0.51 s. Waiting longer than
    // that shows that no leftover timer ends the reveal a second time.
    Seconds(1);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt("ShowResultDialogCount"), 1);
    auto* first = dynamic_cast<GachaItemFrameContainer*>(view->_itemFrameContainerList[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->_newObject->activeSelf());
    EXPECT_FALSE(dynamic_cast<GachaItemFrameContainer*>(view->_itemFrameContainerList[1].get())->_newObject->activeSelf());
}

TEST_F(ResultViewTest, AlwaysSkipIsRememberedAndLandsEveryDraw) {
    view->OnClickAlwaysSkip();
    EXPECT_EQ(PlayerPrefsEx::GetInt(ResultDialogContainer::AlwaysSkipKey), 1);
    view->SetGachaResult(CardsOfRarity(1, 10), frameTemplate, "抽卡结果", {}, -1);
    EXPECT_EQ(view->landedCount(), 10);
    EXPECT_TRUE(view->completed());
    // Every card rests in its own cell at once, the first row too (it would slide in from the right).
    for (int settle : {0, 30}) {
        Frames(settle);
        auto cells = Cells();
        ASSERT_EQ(cells.size(), 10u);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(cells[i], (engine::Vec2{125.0f * (i % 5), -125.0f * (i / 5)})) << "card " << i << " after " << settle;
    }
    // The same click turns the setting off again.
    view->OnClickAlwaysSkip();
    EXPECT_FALSE(ResultDialogContainer::AlwaysSkip());
}

TEST_F(ResultViewTest, TheReviewPromptTakesTheInterstitialsTurn) {
    std::vector<int> asked;
    // The hook gets the running number of results shown, and its answer decides the turn: false in
    // round 1 lets the interstitial come, true in round 2 replaces it. That leaves one
    // interstitial for two rounds.
    context->result.reviewExecute = [&](int count) {
        asked.push_back(count);
        return count == 2;
    };
    for (int round = 0; round < 2; ++round) {
        view->SetGachaResult(CardsOfRarity(1, 10), frameTemplate, "抽卡结果", {}, -1);
        view->Skip();
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    EXPECT_EQ(interstitials, 1);
}

TEST_F(ResultViewTest, AnInterstitialOnScreenHoldsTheButtonsAndTheStepUpNotice) {
    // Both flags must be set before Skip, which lands the last card and asks for the interstitial
    // within the same call.
    holdInterstitial = true;
    holdDialogs = true;
    view->SetGachaResult(CardsOfRarity(3, 10), frameTemplate, "抽卡结果", {}, 2);
    view->Skip();
    EXPECT_FALSE(view->completed());
    EXPECT_TRUE(dialogs.empty());
    auto* again = view->gachaResultButton->Find("Gem10Button");
    EXPECT_FALSE(again->GetComponent<engine::Image>()->raycastTarget);
    // Plays the player closing the advert. Only this callback completes the view, frees the
    // buttons and brings up the notice, although all the cards had landed before.
    heldInterstitial();
    EXPECT_TRUE(view->completed());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "升级");
    EXPECT_EQ(dialogs[0].message, "卡牌等级上升到2了！");
    EXPECT_TRUE(again->GetComponent<engine::Image>()->raycastTarget);
}

TEST_F(ResultViewTest, ATopCardWaitsHalfASecondAndAStepUpEnlargesRareCards) {
    auto ids = CardsOfRarity(2, 2);
    auto top = CardsOfRarity(5, 1);
    // Guards top[0] below, since CardsOfRarity returns an empty list when the table has no such
    // card.
    ASSERT_EQ(top.size(), 1u);
    ids.push_back(top[0]);
    view->SetGachaResult(ids, frameTemplate, "抽卡结果", {}, 2);
    Seconds(0.15);  // 0.06 and 0.11 have passed; the top card comes at 0.61
    EXPECT_EQ(view->landedCount(), 2);
    Frames(2);
    // Enlarged at step-up level 2: rarity 2 grows past 1 on its way in.
    float biggest = 0;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        biggest = std::max(biggest, view->_itemFrameContainerList[1]->sceneObject()->rect().localScale.x);
    }
    EXPECT_GT(biggest, 1.0f);
    // About 0.58 s have passed by now, just before the top card is due at 0.11 + 0.5 = 0.61 s; the
    // next quarter of a second takes the clock past it.
    Seconds(0.3);
    EXPECT_EQ(view->landedCount(), 2);
    Seconds(0.25);
    EXPECT_EQ(view->landedCount(), 3);
}

TEST_F(ResultViewTest, LevelUpBatchesShowOldAndNewLevelsAndTheSlideshowButton) {
    std::vector<int> ids;
    for (auto* card : EquipmentManager::Instance()->GetEquipmentModelServiceList())
        if (ids.size() < 40) ids.push_back(card->ItemId());
    ASSERT_EQ(ids.size(), 40u);
    std::vector<std::pair<int, int>> batch;
    for (int id : ids) {
        // Six more copies are what carries a card from level 1 to 3, the "1▶3" expected on the
        // first frame. They have to be added before LevelUp is called.
        ItemPossession::Instance()->Add(id, 6, true);
        batch.emplace_back(id, EquipmentManager::Instance()->LevelUp(id));
    }
    view->SetLvUpResult(batch, frameTemplate, "升级结果");
    // The batch has 40 cards, but the view makes frames for no more than 35, seven rows of five.
    EXPECT_EQ(view->frameCount(), 35);
    EXPECT_FALSE(view->gachaResultButton->activeSelf());
    EXPECT_TRUE(view->equipmentResultButton->activeSelf());
    EXPECT_TRUE(view->slideShowButton->activeSelf());
    auto* first = dynamic_cast<GachaItemFrameContainer*>(view->_itemFrameContainerList[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->_levelText->text, "1▶3");
    EXPECT_FALSE(first->_newObject->activeSelf());
    int slides = 0;
    view->onClickSlideShow = [&] { ++slides; };
    // The callback is already set here, so the single slide counted further down proves that this
    // early click was dropped.
    view->OnClickSlideShow();  // not before the end
    Seconds(3);
    EXPECT_TRUE(view->completed());
    view->OnClickSlideShow();
    EXPECT_EQ(slides, 1);
    view->OnClose();
    EXPECT_FALSE(view->sceneObject()->activeSelf());
    EXPECT_EQ(view->frameCount(), 0);
}

TEST_F(ResultViewTest, TheWholeCollectionIsCongratulatedOnce) {
    std::vector<int> all;
    for (auto* card : EquipmentManager::Instance()->GetEquipmentModelServiceList()) {
        all.push_back(card->ItemId());
        ItemPossession::Instance()->Add(card->ItemId(), 1, true);
    }
    for (int round = 0; round < 2; ++round) {
        // One card is enough, as the check looks at everything owned and not at the batch. The
        // first round sets AllIdolGetted, which keeps the second round quiet.
        view->SetGachaResult({all[0]}, frameTemplate, "抽卡结果", {}, -1);
        view->Skip();
    }
    int congratulations = static_cast<int>(std::count_if(dialogs.begin(), dialogs.end(), [](auto& d) { return d.title == "完成"; }));
    EXPECT_EQ(congratulations, 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt("AllIdolGetted"), 1);
}

TEST_F(ResultViewTest, TappingALandedCardOpensItsZoomView) {
    auto ids = CardsOfRarity(4, 1);
    view->SetGachaResult(ids, frameTemplate, "抽卡结果", {}, -1);
    // Lands the card first, so the tap below reaches a card at rest. The frame takes the click,
    // but the zoom panel and its texts belong to the view.
    view->Skip();
    auto* frame = dynamic_cast<GachaItemFrameContainer*>(view->_itemFrameContainerList[0].get());
    frame->OnClick();
    EXPECT_TRUE(view->zoomPanel->activeSelf());
    const auto* item = EquipmentManager::Instance()->GetEquipmentModelService(ids[0])->itemModel;
    EXPECT_EQ(view->zoomNameText->text, item->name);
    EXPECT_EQ(view->zoomCommentText->text, item->comment);
    view->OnClickZoomClose();
    EXPECT_FALSE(view->zoomPanel->activeSelf());
}

}  // namespace
}  // namespace Client::Game
