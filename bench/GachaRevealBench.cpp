// What the 35-card reveal costs per frame, from the draw result to its last card and the steps after.
//   BM_GachaReveal35/render:0   engine update + layout + hit targets per frame (headless, no pixels)
//   BM_GachaReveal35/render:1   the whole frame with the headless software renderer drawing it
// One iteration is one whole reveal (about 2 s of game time); every frame of it is timed, and the
// counters give the frame time at the 50th and 99th percentile and the worst frame, in microseconds.
// Run: make bench ARGS=--benchmark_filter=BM_GachaReveal
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "engine/Engine.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "framework/server/CoinManager.h"
#include "game/controller/EquipmentManager.h"
#include "game/model/ItemPossession.h"
#include "game/gacha/GachaDialog.h"
#include "game/screen/ResultDialogContainer.h"

namespace {

using namespace Client::Game;

class RevealScreen {
public:
    explicit RevealScreen(bool render) : game_("reveal", {"ItemMaster", "EquipmentMaster", "GachaMaster", "GachaLotMaster"}, render) {
        if (!game_.ok()) return;
        Client::Framework::CoinManager::Instance()->Initialize("bench");
        ItemPossession::Instance()->Initialize();
        EquipmentManager::Instance()->Initialize();
        auto tmpl = engine::Resources::LoadTemplate("Prefabs/Gacha/GachaDialog");
        auto* obj = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, nullptr) : nullptr;
        dialog_ = obj ? obj->GetComponent<GachaDialog>() : nullptr;
        if (!dialog_) {
            game_.Fail("no gacha dialog from its template");
            return;
        }
        dialog_->Show([] {});
        engine::Random::Seed(35);
        game_.Steps(30);
        if (!dialog_->resultDialogContainer.get()) game_.Fail("no result view");
    }
    [[nodiscard]] bool ok() const { return game_.ok(); }
    [[nodiscard]] const std::string& error() const { return game_.error(); }

    // A 35-card draw from the first banner, as the player's tap makes it, revealed to its end; appends
    // each frame's time in microseconds.
    void Reveal(std::vector<double>& frameMicros) {
        auto* view = dialog_->resultDialogContainer.get();
        Client::Framework::CoinManager::Instance()->Set(1000000);
        dialog_->_OnClickBanner(1001, GachaBannerContainer::ButtonType::Gem33);
        for (int guard = 0; !view->completed() && guard < 600; ++guard) {
            auto start = std::chrono::steady_clock::now();
            game_.engine().Step();
            frameMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        view->OnClose();
        game_.Steps(1);
    }

private:
    bench::BenchGame game_;
    GachaDialog* dialog_ = nullptr;
};

using bench::Percentile;

void BM_GachaReveal35(benchmark::State& state) {
    RevealScreen screen(state.range(0) != 0);
    if (!screen.ok()) {
        state.SkipWithError(screen.error().c_str());
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) screen.Reveal(frames);
    state.counters["frames_per_reveal"] = static_cast<double>(frames.size()) / static_cast<double>(state.iterations());
    state.counters["p50_us"] = Percentile(frames, 0.50);
    state.counters["p99_us"] = Percentile(frames, 0.99);
    state.counters["max_us"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
}

}  // namespace

BENCHMARK(BM_GachaReveal35)->ArgName("render")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
