// What a message dialog costs per frame while it opens and closes, on its own and with 100 more waiting.
//   BM_DialogOpenClose   one OK dialog opened, answered and closed over and over: engine update + layout
//                        + hit targets per frame (headless, no pixels), every frame inside an animation
//   BM_DialogQueue100    the same, with 100 dialogs queued in one frame and drained one after another
// The two should cost the same per frame: waiting dialogs are records in a queue, not objects on screen.
// Run: make bench ARGS=--benchmark_filter=BM_Dialog
#include <benchmark/benchmark.h>

#include <string>

#include "BenchGame.h"
#include "engine/anim/Animator.h"
#include "framework/ui/DialogManager.h"

namespace {

using Client::Framework::DialogManager;

class DialogScreen {
public:
    DialogScreen() : game_("dialog", {}) {
        if (!game_.ok()) return;
        dm_ = DialogManager::Instance();
        dm_->ShowOkDialog("开始", "欢迎来到lumirose\n！这个游戏是收集由图像生成AI制作的偶像");
        for (int i = 0; i < 40; ++i) Step();  // templates built, glyphs in the atlas
    }
    [[nodiscard]] bool ok() const { return game_.ok(); }
    // Answers the dialog as soon as its opening has finished, so every frame is part of an animation.
    void Step() {
        auto* d = dm_->okDialog.get();
        if (d && d->IsActive() && !d->closing()) {
            auto* a = d->GetComponent<engine::Animator>();
            if (a && a->IsInState("Open") && !a->IsPlaying()) d->OnClick();
        }
        game_.Steps(1);
    }
    DialogManager& dm() { return *dm_; }

private:
    bench::BenchGame game_;
    DialogManager* dm_ = nullptr;
};

void BM_DialogOpenClose(benchmark::State& state) {
    DialogScreen screen;
    if (!screen.ok()) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    int shown = 0;
    for (auto _ : state) {
        if (!screen.dm().IsActive() && screen.dm().queued() == 0) {
            screen.dm().ShowOkDialog("登录奖金", "2026/12/24\n的登录奖金\n金币1000个获得！");
            ++shown;
        }
        screen.Step();
    }
    state.counters["dialogs"] = shown;
    state.SetItemsProcessed(state.iterations());
}

void BM_DialogQueue100(benchmark::State& state) {
    DialogScreen screen;
    if (!screen.ok()) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    size_t waitingSum = 0;
    for (auto _ : state) {
        if (!screen.dm().IsActive() && screen.dm().queued() == 0)
            for (int i = 0; i < 100; ++i) screen.dm().ShowOkDialog("离线奖金", "金币500个到手了！" + std::to_string(i));
        waitingSum += screen.dm().queued();
        screen.Step();
    }
    state.counters["waiting"] = static_cast<double>(waitingSum) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_DialogOpenClose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogQueue100)->Unit(benchmark::kMicrosecond);
