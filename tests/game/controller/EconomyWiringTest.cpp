// The economy in the real start-up: boot scene, main scene, its "Init" state and the two bonuses.
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/scene/MainScene.h"

namespace Client::Game {
namespace {

class EconomyWiringTest : public Testing::EconomyGame {
protected:
    // The flag has to be cleared before the base SetUp runs, because that call builds the context
    // and reads it. The context then keeps the message service it was made with, and a test that
    // wants recorded dialogs installs them itself.
    void SetUp() override
    {
        recordDialogs = false;
        EconomyGame::SetUp();
    }
    std::unique_ptr<GameContext> MakeContext() override { return MakeGameContext(*eng); }

    // Steps one frame at a time until the log holds a line that is exactly "Idle", and gives up
    // after 900 frames. The whole log is searched, so a second run in the same test must clear it
    // first or the earlier "Idle" ends the wait after one frame.
    bool RunToIdle()
    {
        for (int frame = 0; frame < 900; ++frame) {
            Frames(1);
            if (std::find(log.begin(), log.end(), "Idle") != log.end()) return true;
        }
        return false;
    }
};

// Keeps the coin values in the order they are shown. It writes through a reference, so the
// caller's vector has to outlive every ShowCoins call.
struct RecordingHeader : IHeaderDisplay {
    explicit RecordingHeader(std::vector<int>& coins) : coins(coins) {}
    void ShowCoins(int value) override { coins.push_back(value); }
    void ShowGems(int) override {}
    std::vector<int>& coins;
};

TEST_F(EconomyWiringTest, TheFirstStartGivesBothBonusesAndReadiesTheCollection)
{
    // Installed before the boot scene loads, so that the first message is caught too. With
    // holdDialogs unset each OK box is answered at once, and the start never waits for a press.
    context->SetDialogs(std::make_unique<RecordingDialogs>(*this));
    std::vector<int> coinDisplay;
    context->SetHeader(std::make_unique<RecordingHeader>(coinDisplay));
    const auto& shown = dialogs;

    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ASSERT_TRUE(RunToIdle());

    EXPECT_TRUE(EquipmentManager::Instance()->isReady);
    EXPECT_EQ(EquipmentManager::Instance()->GetEquipmentModelServiceList().size(), 144u);
    EXPECT_TRUE(ItemPossession::Instance()->_initialized);
    EXPECT_TRUE(ItemThumbnailController::Instance()->initialized);
    EXPECT_TRUE(Framework::GemManager::Instance()->initialized);
    EXPECT_EQ(Framework::CoinManager::Instance()->bundleId, "com.brindlework.lumirose");
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 1500);
    // Pins every value shown, not just the last: the empty wallet, then 1000, then 500 more.
    EXPECT_EQ(coinDisplay, (std::vector<int>{0, 1000, 1500}));

    // Welcome, then the login bonus, then the offline bonus, all before the screen goes idle.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "开始");
    EXPECT_EQ(shown[1].title, "登录奖金");
    EXPECT_EQ(shown[2].title, "离线奖金");
    EXPECT_LT(LogIndex("[" + std::string("Sprites/Thumbnail/null") + "] is loaded"), LogIndex("Idle"));
}

TEST_F(EconomyWiringTest, WithoutADialogServiceTheStartGoesOnAndLogsTheMessages)
{
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ASSERT_TRUE(RunToIdle());
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 1500);
    EXPECT_TRUE(Logged("[OkDialog] 登录奖金"));
    EXPECT_TRUE(Logged("[OkDialog] 离线奖金"));
}

TEST_F(EconomyWiringTest, AMainScreenMadeAgainShowsTheBalanceInItsNewHeader)
{
    std::vector<int> coinDisplay;
    context->SetHeader(std::make_unique<RecordingHeader>(coinDisplay));
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ASSERT_TRUE(RunToIdle());
    ASSERT_EQ(Framework::CoinManager::Instance()->Coins(), 1500);

    // Away to another scene and back: the wallet is not read again, yet the new header shows 1500.
    log.clear();
    // Emptied together with the log, so the last value checked below can come only from the new
    // main scene.
    coinDisplay.clear();
    ASSERT_TRUE(eng->world().LoadSceneNow("BoidScene"));
    Frames(5);
    ASSERT_TRUE(eng->world().LoadSceneNow("DungeonScene"));
    ASSERT_TRUE(RunToIdle());
    ASSERT_FALSE(coinDisplay.empty());
    EXPECT_EQ(coinDisplay.back(), 1500);
}

}  // namespace
}  // namespace Client::Game
