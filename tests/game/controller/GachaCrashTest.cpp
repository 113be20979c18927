// A stream of 35-card draws killed at a random moment: whatever reached the disk must be whole draws.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/Engine.h"
#include "engine/core/Process.h"
#include "engine/core/Settings.h"
#include "engine/resources/Resources.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"
#include "framework/server/CoinManager.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/GachaController.h"
#include "game/gacha/GachaDraw.h"
#include "game/controller/ItemInventory.h"
#include "game/model/ItemPossession.h"
#include "game/controller/ProductController.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {
namespace {

namespace fs = std::filesystem;
using Framework::PlayerPrefsEx;

// The stream stops with exit code 3 at the first refused draw, so this sum has to pay for every
// draw made before the kill.
constexpr int kStartCoins = 50'000'000;
constexpr int kGacha = 1001;

engine::EngineOptions Options(const fs::path& dataDir)
{
    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    return options;
}

// The child: one full draw per frame, each committed at the frame's end, until it is killed.
[[noreturn]] void RunDrawStream(const fs::path& dataDir, int readyFd)
{
    // The child leaves only through _exit or the kill, so no destructors, exit handlers or
    // test-framework code copied by the fork run in it. The codes 2, 3 and 4 tell the failed step
    // and reach the parent inside the wait status: on Linux, exit code 3 prints as 768.
    engine::Engine eng(Options(dataDir));
    if (!eng.Init()) _exit(2);
    Framework::CoinManager::Instance()->Initialize("crash.test");
    ItemPossession::Instance()->Initialize();
    EquipmentManager::Instance()->Initialize();
    GachaController gacha;
    gacha.Initialize();
    // Ends one frame before the first draw, so what the initialization stored is not mixed into
    // that draw's commit.
    eng.Step();
    bool told = false;
    for (;;) {
        if (!GachaDraw::Execute(gacha, kGacha, GachaDraw::LargeDrawCount).drawn) _exit(3);
        eng.Step();
        // The byte goes out only after the Step that commits the first draw. The parent counts its
        // delay from there, which is why the test can demand at least one whole draw even for the
        // shortest delay.
        if (!told) {
            told = write(readyFd, "r", 1) == 1;
            if (!told) _exit(4);
        }
    }
}

class GachaCrashTest : public ::testing::Test {
protected:
    // The tables are loaded in the test process before any fork. RunDrawStream loads none itself
    // and works with the copy it inherits.
    void SetUp() override
    {
        // The game's settings hold the keys its saved entries are checked with.
        engine::Settings::MergeFile(fs::path(LUMIROSE_TEST_DIR) / "../resources/Settings/settings.json");
        engine::Resources::SetRoots({fs::path(LUMIROSE_TEST_DIR) / "../resources", fs::path(LUMIROSE_BINARY).parent_path() / "generated"});
        engine::ResetProcess();
        for (const char* name : {"ItemMaster", "EquipmentMaster", "GachaMaster", "GachaLotMaster"}) {
            auto text = engine::Resources::LoadText(std::string("Texts/Master/") + name);
            ASSERT_TRUE(text && Framework::MasterManager::CreateHeap(name, *text)) << name;
        }
    }
    void TearDown() override
    {
        engine::ResetProcess();
    }

    static fs::path FreshDataDir(int round)
    {
        // The process id keeps parallel test runs apart and the round keeps the kills apart.
        // Removing the directory first clears what an earlier process with the same id left
        // behind.
        auto dir = fs::temp_directory_path() / ("lumirose-crash-" + std::to_string(getpid()) + "-" + std::to_string(round));
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }

    static void GiveStartCoins(const fs::path& dataDir)
    {
        // This engine is gone when the function returns, so the parent has none open on the
        // directory while the child draws.
        engine::Engine eng(Options(dataDir));
        ASSERT_TRUE(eng.Init());
        PlayerPrefsEx::SetInt("Coins", kStartCoins);
        eng.Step();
    }

    // Starts the stream, waits for its first committed draw, lets it run `delay` and kills it.
    static void KillDuringDraws(const fs::path& dataDir, std::chrono::milliseconds delay)
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            RunDrawStream(dataDir, ready[1]);
        }
        // The parent has to drop its own write end. Otherwise a child that dies before its first
        // draw would leave the read below waiting forever instead of returning 0.
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (started) std::this_thread::sleep_for(delay);
        // Also right for a child that has already exited: its id stays reserved until waitpid
        // collects it, so the signal cannot hit another process.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "the draw stream ended early with status " << status;
        // A child that reported ready but then left by itself, for example with code 3, fails
        // here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
};

TEST_F(GachaCrashTest, AKilledDrawStreamLeavesOnlyWholeDraws)
{
    std::mt19937 jitter(std::random_device{}());
    const int delays[] = {5, 40, 120, 300};
    int round = 0;
    for (int delayMs : delays) {
        // Both bounds are included, so 40 becomes 40 to 55 ms. The trace below names the value
        // used, as the random seed is not printed.
        const auto delay = std::chrono::milliseconds(delayMs + std::uniform_int_distribution<int>(0, 15)(jitter));
        SCOPED_TRACE("killed " + std::to_string(delay.count()) + " ms into the stream");
        const fs::path dataDir = FreshDataDir(round++);
        GiveStartCoins(dataDir);
        KillDuringDraws(dataDir, delay);

        engine::Engine eng(Options(dataDir));
        ASSERT_TRUE(eng.Init());
        const auto totals = PlayerPrefsEx::GetDict<std::string, int>("GachaTotalCount");
        ASSERT_TRUE(totals.contains(std::to_string(kGacha)));
        const int drawn = totals.at(std::to_string(kGacha));
        // With 35 cards a draw, a total of 70 means two draws, while 71 would leave a remainder of
        // 1 and show a torn one.
        EXPECT_EQ(drawn % GachaDraw::LargeDrawCount, 0) << drawn;
        const int draws = drawn / GachaDraw::LargeDrawCount;
        EXPECT_GE(draws, 1);

        const auto owned = ItemPossession::Deserialize(PlayerPrefsEx::GetString("ItemPossession"));
        int copies = 0;
        // Repeated cards share one id, so the counts are summed; the number of ids can be smaller
        // than the number of cards.
        for (const auto& [id, count] : owned) copies += count;
        EXPECT_EQ(copies, drawn);
        EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), kStartCoins - GachaDraw::Price * draws);

        const auto levels = PlayerPrefsEx::GetDict<std::string, int>("EquipmentItemLevel");
        for (const auto* item : Framework::MasterManager::Get<ItemMaster>()->allList()) {
            if (item->GetItemType() != ItemModel::ItemType::Idol) continue;
            const auto level = levels.find(std::to_string(item->id));
            // Cards not owned need a saved entry too, with level 0.
            ASSERT_NE(level, levels.end()) << item->id;
            EXPECT_EQ(level->second, owned.contains(item->id) ? 1 : 0) << item->id;
        }
        for (const auto& entry : fs::directory_iterator(dataDir))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
}

}  // namespace
}  // namespace Client::Game
