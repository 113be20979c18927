// Gacha figures: picking 35 cards over the largest pool, and one whole 35-card draw as the gacha screen
// makes it (lot, copies with the card handler, level save, group power, coins) with its frame's commit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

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
#include "game/gacha/GachaHistory.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/GachaLotMaster.h"

namespace {

namespace fs = std::filesystem;
using namespace Client;

// A headless game on a fresh save with the shipped tables; the save is removed afterwards.
class GachaBenchGame {
public:
    GachaBenchGame()
        : dir_(fs::temp_directory_path() / ("lumirose-bench-gacha-" + std::to_string(getpid())))
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        fs::remove_all(dir_);
        const fs::path resources = fs::path(LUMIROSE_TEST_DIR) / "../resources";
        engine::Resources::SetRoots({resources, fs::path(LUMIROSE_BINARY).parent_path() / "generated"});
        engine::Settings::MergeFile(resources / "Settings/settings.json");
        engine::ResetProcess();
        for (const char* name : {"ItemMaster", "EquipmentMaster", "GachaMaster", "GachaLotMaster"})
            if (auto text = engine::Resources::LoadText(std::string("Texts/Master/") + name)) (void)Framework::MasterManager::CreateHeap(name, *text);
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = dir_;
        engine_ = std::make_unique<engine::Engine>(options);
        engine_->Init();
    }
    ~GachaBenchGame()
    {
        engine_.reset();
        engine::ResetProcess();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    engine::Engine& engine() { return *engine_; }

private:
    fs::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// The largest pool of the shipped tables.
int LargestGacha()
{
    int best = 0;
    std::size_t size = 0;
    for (int id : {1001, 1002, 1003}) {
        const auto rows = Framework::MasterManager::Get<Game::GachaLotMaster>()->GetList(id);
        if (rows.size() > size) {
            size = rows.size();
            best = id;
        }
    }
    return best;
}

// GachaController.Lot(gachaId, 35): the weight table, 35 picks and the saved total.
void BM_Lot35(benchmark::State& state)
{
    GachaBenchGame game;
    Game::GachaController gacha;
    gacha.Initialize();
    const int gachaId = LargestGacha();
    for (auto _ : state) benchmark::DoNotOptimize(gacha.Lot(gachaId, 35));
    state.SetLabel("pool of " + std::to_string(Framework::MasterManager::Get<Game::GachaLotMaster>()->GetList(gachaId).size()) + " cards");
}
BENCHMARK(BM_Lot35);

// One 35-card draw with every save it makes, then the frame that commits them in one transaction.
void BM_Draw35WithCommit(benchmark::State& state)
{
    GachaBenchGame game;
    Framework::PlayerPrefsEx::SetInt("Coins", std::numeric_limits<int>::max());
    Framework::CoinManager::Instance()->Initialize("bench");
    Game::ItemPossession::Instance()->Initialize();
    Game::EquipmentManager::Instance()->Initialize();
    Game::GachaController gacha;
    gacha.Initialize();
    const int gachaId = LargestGacha();
    game.engine().Step();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Game::GachaDraw::Execute(gacha, gachaId, Game::GachaDraw::LargeDrawCount));
        game.engine().Step();
    }
}
BENCHMARK(BM_Draw35WithCommit)->Unit(benchmark::kMicrosecond);

// The draw history read from a forged save of 60,000 entries: the whole text is read and checked,
// and only the newest 100 entries are kept for the history view.
void BM_ForgedHistoryLoad(benchmark::State& state)
{
    GachaBenchGame game;
    std::vector<Game::GachaHistoryEntry> forged(60000, Game::GachaHistory::Make(1001, 1, {1001, 1002, 1003, 1004, 1005}));
    Framework::PlayerPrefsEx::SetString(Game::GachaHistory::SaveKey, Game::GachaHistory::ToJson(forged));
    size_t kept = 0;
    for (auto _ : state) kept = Game::GachaHistory::Load().size();
    state.SetLabel(std::to_string(kept) + " of 60000 entries kept");
}
BENCHMARK(BM_ForgedHistoryLoad)->Unit(benchmark::kMillisecond);

}  // namespace
