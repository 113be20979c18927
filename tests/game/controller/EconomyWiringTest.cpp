// The economy in the real start-up: boot scene, main scene, its "Init" state and the two bonuses.
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "framework/scene/Boot.h"
#include "framework/scene/SceneBase.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/controller/EconomyWiring.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/scene/MainScene.h"

namespace Client::Game {
namespace {

class EconomyWiringTest : public Testing::EconomyGame {
protected:
    void SetUp() override
    {
        Framework::Boot::ResetForTests();
        Framework::SceneBase::ResetForTests();
        savedHooks = MainScene::hooks();
        EconomyGame::SetUp();
        GameDialogs::Get() = GameDialogs{};
        WireEconomy();
    }
    void TearDown() override
    {
        MainScene::hooks() = savedHooks;
        EconomyGame::TearDown();
        Framework::Boot::ResetForTests();
        Framework::SceneBase::ResetForTests();
    }

    bool RunToIdle()
    {
        for (int frame = 0; frame < 900; ++frame) {
            Frames(1);
            if (std::find(log.begin(), log.end(), "Idle") != log.end()) return true;
        }
        return false;
    }

    MainScene::Hooks savedHooks;
};

TEST_F(EconomyWiringTest, TheFirstStartGivesBothBonusesAndReadiesTheCollection)
{
    std::vector<std::pair<std::string, std::string>> shown;
    MainScene::hooks().okDialog = [&](const std::string& title, const std::string& message, std::function<void()> done) {
        shown.emplace_back(title, message);
        done();
    };
    std::vector<int> coinDisplay;
    GameHud::Get().showCoins = [&](int coins) { coinDisplay.push_back(coins); };

    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ASSERT_TRUE(RunToIdle());

    EXPECT_TRUE(EquipmentManager::Instance()->isReady);
    EXPECT_EQ(EquipmentManager::Instance()->GetEquipmentModelServiceList().size(), 144u);
    EXPECT_TRUE(ItemPossession::Instance()->_initialized);
    EXPECT_TRUE(ItemThumbnailController::Instance()->initialized);
    EXPECT_TRUE(Framework::GemManager::Instance()->initialized);
    EXPECT_EQ(Framework::CoinManager::Instance()->bundleId, "com.brindlework.lumirose");
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 1500);
    EXPECT_EQ(coinDisplay, (std::vector<int>{0, 1000, 1500}));

    // Welcome, then the login bonus, then the offline bonus, all before the screen goes idle.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, "开始");
    EXPECT_EQ(shown[1].first, "登录奖金");
    EXPECT_EQ(shown[2].first, "离线奖金");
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

}  // namespace
}  // namespace Client::Game
