/*
 * Runs the ranking dialog built from its real prefab against a leaderboard store held in memory.
 * The fixture fills the store with thirty rivals, hands it to LeaderBoardManager and keeps a raw
 * pointer to it, so a test can make calls fail or hold a post back. Tests then open the dialog,
 * step a few frames and read the active banner rows back from the scene. The store answers its
 * callbacks before the call returns unless a post is held, so the frames are for the dialog and
 * not for a network.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/ObjectLoader.h"
#include "engine/resources/Resources.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/ranking/LeaderBoardManager.h"
#include "framework/ui/DialogManager.h"
#include "framework/ui/Observers.h"
#include "game/controller/EconomyTestSupport.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/ranking/RankingBanner.h"
#include "game/ranking/RankingDialog.h"

namespace Client::Game {
namespace {
using Framework::LeaderBoardManager;
using Framework::LeaderBoardStore;
using Framework::UserScore;

// Records in memory, ordered as a store orders them; every call can be made to fail.
class MemoryStore : public LeaderBoardStore {
public:
    void Configure(const std::string&, const std::string&) override {}
    // The new record always gets the id "me", which a later Update uses to find it. Since hold is
    // looked at before fail, a held post takes its success or failure from the value of fail at
    // the time it is released.
    void Create(const UserScore& s, std::function<void(std::optional<std::string>, Error)> done) override {
        if (hold) {
            // The queued call clears hold around itself, otherwise Create would queue the same
            // post again instead of storing it. The score and callback are captured by copy
            // because the caller's references may be gone by then.
            held.push_back([this, s, done] { hold = false; Create(s, done); hold = true; });
            return;
        }
        if (fail) return done(std::nullopt, {-1, "no answer"});
        records.push_back({"me", s});
        done("me", {});
    }
    // An id that matches no record still answers Updated and changes nothing.
    void Update(const std::string& id, const UserScore& s, std::function<void(UpdateResult, Error)> done) override {
        if (fail) return done(UpdateResult::Failed, {-1, "no answer"});
        for (auto& r : records)
            if (r.objectId == id) r.score = s;
        done(UpdateResult::Updated, {});
    }
    // Counts strictly higher scores, so equal scores share a rank when the caller adds one. With
    // 1150 against the fixture's rivals, the nineteen scores from 3000 to 1200 are greater, which
    // gives rank 20.
    void CountGreater(int score, std::function<void(std::optional<int>, Error)> done) override {
        if (fail) return done(std::nullopt, {-1, "no answer"});
        int n = 0;
        for (auto& r : records) n += r.score.score > score;
        done(n, {});
    }
    // Sorts a copy, leaving records in insertion order, and the stable sort keeps that order among
    // equal scores. A negative skip starts at the first record, and a skip past the end answers an
    // empty page rather than an error.
    void Page(int skip, int limit, std::function<void(std::optional<std::vector<Record>>, Error)> done) override {
        if (fail) return done(std::nullopt, {-1, "no answer"});
        auto sorted = records;
        std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.score.score > b.score.score; });
        std::vector<Record> page;
        for (int i = std::max(skip, 0); i < static_cast<int>(sorted.size()) && static_cast<int>(page.size()) < limit; ++i)
            page.push_back(sorted[static_cast<size_t>(i)]);
        done(page, {});
    }
    std::vector<Record> records;
    bool fail = false;
    bool hold = false;  // writes wait until Release()
    std::vector<std::function<void()>> held;
    void Release() {
        hold = false;
        // The list is moved out before it runs, so a callback that posts again cannot grow the
        // vector being walked.
        auto list = std::move(held);
        for (auto& f : list) f();
    }
};

// Every test starts with the dialog instantiated but inactive and the name prompt marked as
// already answered. A failed ASSERT in SetUp keeps the test body from running, so tests use dialog
// and store without null checks.
class RankingDialogTest : public Testing::EconomyGame {
protected:
    void SetUp() override {
        sceneDialogs = true;  // the screens' messages show in the scene's message boxes
        EconomyGame::SetUp();
        LoadShippedTables({"ItemMaster", "EquipmentMaster"});
        ItemThumbnailController::Instance()->Initialize();
        LeaderBoardManager::Instance()->Reset();
        auto s = std::make_unique<MemoryStore>();
        // Taken before the unique_ptr moves into the manager, which owns the store from then on.
        store = s.get();
        // Thirty rivals, 3000 down to 100 in steps of 100; the first has three members, the second no name.
        for (int i = 0; i < 30; ++i) {
            UserScore r{3000 - 100 * i, "对手" + std::to_string(i + 1), {1001, 1002, 1003, 1004, 1005}};
            if (i == 0) r.idolIdList = {1001, 1002, 1003};
            if (i == 1) r.name.clear();
            s->records.push_back({"rival" + std::to_string(i), r});
        }
        LeaderBoardManager::Instance()->SetStore(std::move(s));
        // Without this mark the first Show would ask for a player name and list nothing until it
        // is given.
        Framework::PlayerPrefsEx::SetInt(RankingDialog::NamePromptedKey, 1);
        auto tmpl = engine::Resources::LoadTemplate("Prefabs/Ranking/RankingDialog");
        ASSERT_TRUE(tmpl);
        auto* obj = engine::ObjectLoader::InstantiateInto(*tmpl, nullptr);
        ASSERT_NE(obj, nullptr);
        obj->SetActive(false);
        dialog = obj->GetComponent<RankingDialog>();
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        LeaderBoardManager::Instance()->Reset();
        EconomyGame::TearDown();
    }

    // The banners on screen, in list order.
    std::vector<RankingBanner*> Banners() {
        // Inactive children are skipped, so a short page such as ranks 28 to 31 counts as four
        // rows.
        std::vector<RankingBanner*> list;
        for (size_t i = 0; i < dialog->content->childCount(); ++i) {
            auto* o = dialog->content->child(i);
            if (o && o->activeSelf())
                if (auto* b = o->GetComponent<RankingBanner>()) list.push_back(b);
        }
        return list;
    }
    std::vector<int> Ranks() {
        std::vector<int> ranks;
        // stoi throws on text that does not start with a number, which gtest reports as a failure.
        for (auto* b : Banners()) ranks.push_back(std::stoi(b->rankText->text));
        return ranks;
    }
    void OpenWith(int power) {
        dialog->Show(nullptr);
        // Show opens the board by itself as well, so this is a second opening, with a power the
        // test chooses. With a failing store, both openings can raise a failure message.
        dialog->board().Open(power, {1011, 1012, 0, 0, 0});
        Frames(5);
    }

    MemoryStore* store = nullptr;
    RankingDialog* dialog = nullptr;
};

TEST_F(RankingDialogTest, TopPageRowsShowRankNamePointsAndTheGroupsPictures) {
    OpenWith(1150);  // twenty-first of thirty-one records by score: rank 20
    auto banners = Banners();
    ASSERT_EQ(banners.size(), 10u);
    EXPECT_EQ(Ranks(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(banners[0]->nameText->text, "对手1");
    EXPECT_EQ(banners[0]->pointText->text, "3000");
    EXPECT_EQ(banners[1]->nameText->text, RankingBanner::NoNameText);
    // Three members: three pictures shown, the last two hidden.
    for (int i = 0; i < 5; ++i) {
        auto* image = banners[0]->imageList[static_cast<size_t>(i)].get();
        EXPECT_EQ(image->sceneObject()->activeSelf(), i < 3) << i;
        if (i < 3) EXPECT_NE(image->sprite, nullptr) << i;
    }
    EXPECT_FALSE(dialog->statusText->sceneObject()->activeSelf());
}

TEST_F(RankingDialogTest, AroundThePlayerPutsThePlayerFourthUnlessNearTheTop) {
    struct Case {
        int power;
        std::vector<int> ranks;
        // Zero-based index into the rows: ranks from 17 with the player in row 3 means rank 20.
        int playerRow;
    };
    // The cases share one store. The last one expects 31 ranks, which holds only if later openings
    // update the player's record instead of adding another.
    const std::vector<Case> cases = {
        {1150, {17, 18, 19, 20, 21, 22, 23, 24, 25, 26}, 3},  // rank 20
        {2950, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},           // rank 2: from the top
        {50, {28, 29, 30, 31}, 3},                            // last of 31
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        OpenWith(c.power);
        dialog->OnClickButton(1);
        Frames(5);
        EXPECT_EQ(Ranks(), c.ranks);
        // LUMIROSE_TEST_SHOTS=DIR keeps a picture of each page for a person to look at.
        if (const char* shots = std::getenv("LUMIROSE_TEST_SHOTS")) {
            // The first rank names the picture, so the three cases write separate files: 17, 1 and
            // 28.
            eng->RequestScreenshot(std::filesystem::path(shots) / ("ranking_around_" + std::to_string(c.ranks.front()) + ".png"));
            Frames(2);
        }
        auto banners = Banners();
        ASSERT_GT(banners.size(), static_cast<size_t>(c.playerRow));
        EXPECT_EQ(banners[static_cast<size_t>(c.playerRow)]->pointText->text, std::to_string(c.power));
        // Sprites are compared by identity, and every row is checked, so a highlight on a rival's
        // row fails too.
        auto playerSprite = engine::Resources::LoadSprite(banners[0]->playerSprite);
        for (size_t i = 0; i < banners.size(); ++i)
            EXPECT_EQ(banners[i]->background->sprite == playerSprite, static_cast<int>(i) == c.playerRow) << i;
        // Button 0 goes back to the top page and button 1 shows the page around the player.
        dialog->OnClickButton(0);
        Frames(5);
        EXPECT_EQ(Ranks().front(), 1);
        dialog->Close();
        Frames(20);
    }
}

TEST_F(RankingDialogTest, NoAnswerShowsTheOfflineStateAndTheFailureDialog) {
    store->fail = true;
    OpenWith(1150);
    EXPECT_TRUE(Banners().empty());
    ASSERT_TRUE(dialog->statusText->sceneObject()->activeSelf());
    EXPECT_EQ(dialog->statusText->text, RankingDialog::OfflineText);
    Frames(5);
    auto* ok = Framework::DialogManager::Instance()->okDialog.get();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->titleText->text, "无法获得排名");
    for (int i = 0; i < 3 && ok->IsActive(); ++i) {  // the test's own second opening failed too
        ok->OnClick();
        Frames(20);
    }
    // Dismissing the message must leave the ranking dialog open with its offline text.
    EXPECT_TRUE(dialog->statusText->sceneObject()->activeInHierarchy());
    if (const char* shots = std::getenv("LUMIROSE_TEST_SHOTS")) {
        eng->RequestScreenshot(std::filesystem::path(shots) / "ranking_offline.png");
        Frames(2);
    }
    // The store answers again: the next opening posts and lists.
    store->fail = false;
    dialog->Close();
    Frames(20);
    OpenWith(1150);
    EXPECT_EQ(Banners().size(), 10u);
    EXPECT_FALSE(dialog->statusText->sceneObject()->activeSelf());
}

TEST_F(RankingDialogTest, TheLoadingIndicatorShowsUntilThePostIsAnswered) {
    // The player has no record yet, so opening goes through Create and stops there, before any
    // page is requested.
    store->hold = true;
    dialog->Show(nullptr);
    Frames(10);
    auto* loading = Framework::LoadingContainer::Instance()->sceneObject();
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(loading->childCount(), 1u);
    EXPECT_TRUE(loading->child(0)->activeInHierarchy());
    EXPECT_TRUE(Banners().empty());
    if (const char* shots = std::getenv("LUMIROSE_TEST_SHOTS")) {
        eng->RequestScreenshot(std::filesystem::path(shots) / "ranking_loading.png");
        Frames(2);
    }
    store->Release();
    Frames(2);
    EXPECT_FALSE(loading->child(0)->activeInHierarchy());
    // Back at zero, each request to show the indicator has been matched by one to hide it.
    EXPECT_EQ(Framework::LoadingContainer::Instance()->count, 0);
    EXPECT_EQ(Banners().size(), 10u);
}

TEST_F(RankingDialogTest, FirstOpeningAsksForANameThatReachesTheRecord) {
    // Undoes the mark made in SetUp, so this opening counts as the first.
    Framework::PlayerPrefsEx::DeleteKey(RankingDialog::NamePromptedKey);
    dialog->Show(nullptr);
    Frames(5);
    auto* layer = Framework::DialogManager::Instance()->sceneObject();
    auto* prompt = layer ? layer->Find("DisplayNameDialog") : nullptr;
    ASSERT_NE(prompt, nullptr);
    auto* input = prompt->GetComponent<Framework::InputTextDialog>();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->IsActive());
    EXPECT_EQ(input->titleText->text, "请输入玩家名称（之后可以从菜单画面进行变更）");
    EXPECT_TRUE(Banners().empty());  // the board waits for the name
    // The spaces on both sides must be trimmed before the name is saved, posted and displayed.
    input->inputField->SetTextWithoutNotify("  小林  ");
    input->OnTextDecide();
    Frames(5);
    EXPECT_EQ(LeaderBoardManager::SavedDisplayName(), "小林");
    EXPECT_EQ(LeaderBoardManager::Instance()->currentUserScore.name, "小林");
    EXPECT_EQ(Banners().size(), 10u);
    EXPECT_EQ(dialog->nameText->text, "小林");
    // Asked once only.
    dialog->Close();
    Frames(20);
    dialog->Show(nullptr);
    Frames(5);
    EXPECT_FALSE(input->IsActive());
}

}  // namespace
}  // namespace Client::Game
