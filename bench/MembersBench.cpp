// What the members tab costs with all 144 cards owned.
//   BM_MembersOpen/cold:1   the frame that opens the tab on a new dialog: 144 grid frames made from their
//                           template, filled, then engine update + layout + hit targets (headless)
//   BM_MembersOpen/cold:0   the same on a dialog opened before (its frames are handed out again)
//   BM_MembersScroll        one frame of the full grid scrolling (the content moves every frame)
//   BM_MembersMemory        resident memory (rss_MB) with the tab open after one whole slideshow pass
// Run: make bench ARGS=--benchmark_filter=BM_Members
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "engine/Engine.h"
#include "engine/core/ObjectLoader.h"
#include "engine/resources/Resources.h"
#include "engine/ui/ScrollRect.h"
#include "game/controller/EquipmentManager.h"
#include "game/model/ItemPossession.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/members/EquipmentDialog.h"
#include "game/members/GalleryManager.h"

namespace {

using namespace Client::Game;

class MembersScreen {
public:
    MembersScreen() : game_("members", {"ItemMaster", "EquipmentMaster", "ProductMaster"}) {
        if (!game_.ok()) return;
        ItemPossession::Instance()->Initialize();
        EquipmentManager::Instance()->Initialize();
        ItemThumbnailController::Instance()->Initialize();
        for (auto* card : EquipmentManager::Instance()->GetEquipmentModelServiceList())
            ItemPossession::Instance()->Add(card->ItemId(), 3, false);
        auto gtmpl = engine::Resources::LoadTemplate("Prefabs/UGUI/Gallery/GalleryManager");
        if (gtmpl) engine::ObjectLoader::InstantiateInto(*gtmpl, nullptr);
        NewDialog();
    }
    bool NewDialog() {
        if (dialog_) dialog_->sceneObject()->Destroy();
        Steps(2);
        auto tmpl = engine::Resources::LoadTemplate("Prefabs/UGUI/Equipment/EquipmentDialog");
        auto* obj = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, nullptr) : nullptr;
        dialog_ = obj ? obj->GetComponent<EquipmentDialog>() : nullptr;
        if (!dialog_) {
            game_.Fail("no members dialog from its template");
            return false;
        }
        obj->SetActive(false);
        Steps(2);
        return true;
    }
    void Steps(int n) { game_.Steps(n); }
    [[nodiscard]] bool ok() const { return game_.ok(); }
    [[nodiscard]] const std::string& error() const { return game_.error(); }
    EquipmentDialog& dialog() { return *dialog_; }
    engine::Engine& engine() { return game_.engine(); }

private:
    bench::BenchGame game_;
    EquipmentDialog* dialog_ = nullptr;
};

double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_MembersOpen(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    MembersScreen screen;
    if (!screen.ok()) {
        state.SkipWithError(screen.error().c_str());
        return;
    }
    screen.dialog().Show(nullptr);
    screen.Steps(30);
    size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) screen.NewDialog();
        else {
            screen.dialog().Hide(nullptr);
            screen.Steps(30);
        }
        state.ResumeTiming();
        screen.dialog().Show(nullptr);
        screen.engine().Step();
        frames = screen.dialog()._idolHeaderContainer->itemFrameList.size();
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_MembersOpen)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MembersScroll(benchmark::State& state) {
    MembersScreen screen;
    if (!screen.ok()) {
        state.SkipWithError(screen.error().c_str());
        return;
    }
    screen.dialog().Show(nullptr);
    screen.Steps(30);
    auto* scroll = screen.dialog()._scrollView->sceneObject()->GetComponent<engine::ScrollRect>();
    if (!scroll) {
        state.SkipWithError("no scroll view");
        return;
    }
    double t = 0;
    for (auto _ : state) {
        // Down the whole grid and back up again, a little further every frame.
        t += 0.01;
        scroll->setVerticalNormalizedPosition(static_cast<float>(0.5 + 0.5 * std::cos(t)));
        screen.engine().Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MembersScroll)->Unit(benchmark::kMicrosecond);

void BM_MembersMemory(benchmark::State& state) {
    MembersScreen screen;
    if (!screen.ok()) {
        state.SkipWithError(screen.error().c_str());
        return;
    }
    for (auto _ : state) {
        screen.dialog().Show(nullptr);
        screen.Steps(30);
        GalleryManager::Instance()->OnClickLoop(false);
        screen.dialog()._idolHeaderContainer->_OnClickZoomFrameDetail(1003);
        screen.Steps(60 * 22);  // one whole pass
        GalleryManager::Instance()->OnClickClose();
        screen.Steps(2);
    }
    state.counters["rss_MB"] = ResidentMB();
}
BENCHMARK(BM_MembersMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
