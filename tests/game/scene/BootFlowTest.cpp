#include <fstream>

#include "engine/core/Process.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/TextEnvelope.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"
#include "framework/scene/Boot.h"
#include "framework/data/DaoLoader.h"
#include "framework/scene/SceneBase.h"
#include "game/model/master/ItemMaster.h"

using namespace Client::Framework;

// Plays the real start-up: "BootScene" → fade → "DungeonScene" → "Init" → "Idle".
class BootFlowTest : public HeadlessGame {
protected:
    void SetUp() override {
        ResetProcess();
        HeadlessGame::SetUp();
    }
    // The game closed (when it ran) and a new process: the boot, the one-time set-up and the master
    // tables start again.
    void ResetProcess() {
        eng.reset();
        engine::ResetProcess();
    }
    // Runs frames until the main scene is idle; false after ten seconds of game time.
    bool RunToIdle() {
        for (int i = 0; i < 600; ++i) {
            eng->Step();
            if (LogIndex("DungeonScene.Initalize") >= 0 && std::find(log.begin(), log.end(), "Idle") != log.end()) return true;
        }
        return false;
    }
    int StartUp() { return PlayerPrefsEx::GetInt("StartUp", 0); }
};

TEST_F(BootFlowTest, FirstLaunchReachesIdleInOrder) {
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    EXPECT_EQ(PlayerPrefsEx::GetInt("MaterForceUpdated", 0), 0);
    // Stops as soon as the boot scene has initialised, to see the counter at 1 before the main
    // scene raises it to 2.
    for (int i = 0; i < 300 && LogIndex("BootScene.Initalize") < 0; ++i) eng->Step();
    EXPECT_EQ(StartUp(), 1);
    ASSERT_TRUE(RunToIdle());
    EXPECT_EQ(StartUp(), 2);
    EXPECT_EQ(PlayerPrefsEx::GetInt("MaterForceUpdated", 0), 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt("Vibration", 0), 1);
    EXPECT_FALSE(PlayerPrefsEx::GetString("UserId").empty());

    // The stages in the order the start-up promises.
    const char* order[] = {"create SingletonBehaviour<Client.Framework.ResourceManager>", "Sync Master: ItemMaster",
                           "Set:ItemMaster", "SceneBase [Initialized]", "BootScene.Initalize", "LoadScene : DungeonScene",
                           "DungeonScene.Initalize", "Init", "Idle"};
    // Starting at -1 lets the first stage sit at index 0. Keeping the largest index means that one
    // misplaced stage does not lower the bar for those after it.
    int last = -1;
    for (const char* line : order) {
        // State names are whole lines; the rest are searched for.
        int at = std::string(line) == "Init" || std::string(line) == "Idle"
                     ? static_cast<int>(std::find(log.begin(), log.end(), line) - log.begin())
                     : LogIndex(line);
        EXPECT_GT(at, last) << line;
        last = std::max(last, at);
    }
    EXPECT_NE(MasterManager::Get<Client::Game::ItemMaster>(), nullptr);
    // Every cached table decodes to its JSON.
    std::string text;
    ASSERT_TRUE(IDaoLoader::ReadFile(dataDir / "Master" / "ItemMaster", text));
    auto json = TextEnvelope::Unwrap(text);
    ASSERT_TRUE(json.has_value());
    // With exceptions turned off, parse marks bad JSON as discarded instead of throwing.
    EXPECT_FALSE(nlohmann::json::parse(*json, nullptr, false).is_discarded());
}

TEST_F(BootFlowTest, SecondLaunchResavesOnlyTablesWhoseVersionRose) {
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ASSERT_TRUE(RunToIdle());

    // A newer packaged root master raises ItemMaster's version.
    auto overlay = dataDir / "overlay";
    std::filesystem::create_directories(overlay / "Texts/Master");
    auto roots = engine::Resources::Roots();
    auto root = nlohmann::json::parse(*engine::Resources::LoadText("Texts/Master/RootMaster"));
    // Just this one row changes; the other tables keep the versions stored by the first launch and
    // must not be loaded again.
    for (auto& row : root)
        if (row["masterName"] == "ItemMaster") row["version"] = 2;
    std::ofstream(overlay / "Texts/Master/RootMaster.json") << root.dump();
    // Roots are searched from the front, so the overlay's root master hides the packaged one,
    // while files it does not hold are still found in the later roots.
    roots.insert(roots.begin(), overlay);

    ResetProcess();
    log.clear();
    StartEngine();
    // Set after the new engine starts and before the boot scene loads, so that the start-up
    // already reads the overlay.
    engine::Resources::SetRoots(roots);
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ASSERT_TRUE(RunToIdle());
    EXPECT_TRUE(Logged("Load Master from Server:ItemMaster"));
    EXPECT_FALSE(Logged("Load Master from Server:GachaMaster"));
    EXPECT_EQ(PlayerPrefsEx::GetInt("ItemMasterVersion", 0), 2);
    // Each launch raises the counter twice, once per scene, so two launches give 4.
    EXPECT_EQ(StartUp(), 4);
}

TEST_F(BootFlowTest, DamagedCacheIsFetchedAgainAndBadTablesAreLeftOut) {
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ASSERT_TRUE(RunToIdle());
    // The stored version is left alone, so the unreadable file is the one reason for GachaMaster
    // to be loaded again.
    std::ofstream(dataDir / "Master" / "GachaMaster", std::ios::trunc) << "not an envelope";

    // A packaged table that is not an array of rows is refused before it is stored: the copy cached
    // by the first start stays and is used, and its version is not raised.
    auto overlay = dataDir / "overlay";
    std::filesystem::create_directories(overlay / "Texts/Master");
    std::ofstream(overlay / "Texts/Master/ShopMaster.json") << "{\"id\": 1}";
    auto roots = engine::Resources::Roots();
    roots.insert(roots.begin(), overlay);

    ResetProcess();
    log.clear();
    StartEngine();
    engine::Resources::SetRoots(roots);
    // Puts the stored version below the packaged one, so ShopMaster is due for an update and the
    // start-up really meets the bad file.
    PlayerPrefsEx::SetInt("ShopMasterVersion", 0);
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ASSERT_TRUE(RunToIdle());
    EXPECT_TRUE(Logged("Load Master from Server:GachaMaster"));
    EXPECT_TRUE(Logged("Master[ShopMaster] not stored: ShopMaster: the file is not a JSON array"));
    EXPECT_NE(Heap::Instance().Get("ShopMaster"), nullptr) << "the intact cached copy is kept";
    // The default of -1 tells a missing entry apart from the 0 set above, which must still be
    // there.
    EXPECT_EQ(PlayerPrefsEx::GetInt("ShopMasterVersion", -1), 0);
    EXPECT_NE(Heap::Instance().Get("GachaMaster"), nullptr);
}
