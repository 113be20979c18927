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
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/ObjectLoader.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/ScrollRect.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/ItemPossession.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/screen/members/EquipmentDialog.h"
#include "game/screen/members/GalleryManager.h"

namespace {

using namespace Client::Game;

class MembersScreen {
public:
    MembersScreen() {
        std::vector<std::filesystem::path> roots;
        std::stringstream ss(LUMIROSE_RESOURCE_DIRS);
        std::string part;
        while (std::getline(ss, part, ':'))
            if (!part.empty()) roots.emplace_back(part);
        engine::Resources::SetRoots(roots);
        dataDir_ = std::filesystem::temp_directory_path() / ("lumirose-bench-members-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Client::Framework::Heap::Instance().AllClear();
        for (const char* name : {"ItemMaster", "EquipmentMaster", "ProductMaster"}) {
            auto text = engine::Resources::LoadText(std::string("Texts/Master/") + name);
            if (!text) {
                error_ = std::string("no master table ") + name;
                return;
            }
            (void)Client::Framework::MasterManager::CreateHeap(name, *text);
        }
        engine::EngineOptions o;
        o.headless = true;
        o.dataDir = dataDir_;
        engine_ = std::make_unique<engine::Engine>(o);
        if (!engine_->Init()) {
            error_ = "the headless engine did not start";
            return;
        }
        ItemPossession::Instance()->Initialize();
        EquipmentManager::Instance()->Initialize();
        ItemThumbnailController::Instance()->Initialize();
        for (auto* card : EquipmentManager::Instance()->GetEquipmentModelServiceList())
            ItemPossession::Instance()->Add(card->ItemId(), 3, false);
        auto gtmpl = engine::Resources::LoadTemplate("Prefabs/UGUI/Gallery/GalleryManager");
        if (gtmpl) engine::ObjectLoader::InstantiateInto(*gtmpl, nullptr);
        if (!NewDialog()) return;
        ok_ = true;
    }
    ~MembersScreen() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    bool NewDialog() {
        if (dialog_) dialog_->sceneObject()->Destroy();
        Steps(2);
        auto tmpl = engine::Resources::LoadTemplate("Prefabs/UGUI/Equipment/EquipmentDialog");
        auto* obj = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, nullptr) : nullptr;
        dialog_ = obj ? obj->GetComponent<EquipmentDialog>() : nullptr;
        if (!dialog_) {
            error_ = "no members dialog from its template";
            return false;
        }
        obj->SetActive(false);
        Steps(2);
        return true;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine_->Step();
    }
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] const std::string& error() const { return error_; }
    EquipmentDialog& dialog() { return *dialog_; }
    engine::Engine& engine() { return *engine_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    EquipmentDialog* dialog_ = nullptr;
    std::string error_;
    bool ok_ = false;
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
