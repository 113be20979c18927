// What one frame of tweening costs with 10,000 tweens running: the manager's update, as the engine runs
// it once per frame. The tweens are endless so every iteration moves all of them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

struct Cards {
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    std::vector<engine::Image*> images;
    explicit Cards(int n) {
        objects.reserve(n);
        for (int i = 0; i < n; ++i) {
            objects.push_back(engine::SceneObject::NewDetached("Card"));
            images.push_back(objects.back()->AddComponent<engine::Image>());
        }
    }
};

// The result screen's kinds of motion, mixed: pulsing glows, spinning lights, sliding and fading frames.
Tween Motion(int i, Cards& cards) {
    auto* obj = cards.objects[i].get();
    switch (i % 4) {
        case 0: return std::move(Tween::ScaleTo(obj, 1.1f, 0.1f).SetLoops(-1, LoopType::Yoyo));
        case 1: return std::move(Tween::RotateBy(obj, 360, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental));
        case 2: return std::move(Tween::AnchorMoveTo(obj, {600, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo));
        default: return std::move(Tween::FadeTo(cards.images[i], 0, 0.5f).SetLoops(-1, LoopType::Restart));
    }
}

void RunFrames(benchmark::State& state, engine::TweenManager& manager) {
    manager.Update(kFrame, kFrame);  // every tween has started
    for (auto _ : state) manager.Update(kFrame, kFrame);
    state.counters["played"] = static_cast<double>(manager.ActiveCount());  // tweens or sequences
    state.counters["per_tween"] = benchmark::Counter(
        static_cast<double>(kTweens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    manager.KillAll();
    manager.Update(0, 0);
}

void BM_TweenFrame10000(benchmark::State& state) {
    Cards cards(kTweens);
    engine::TweenManager manager;
    for (int i = 0; i < kTweens; ++i) manager.Add(Motion(i, cards));
    RunFrames(state, manager);
}
BENCHMARK(BM_TweenFrame10000)->Unit(benchmark::kMicrosecond);

// The same 10,000 tweens grouped four to a looping sequence, as the flying coins and card reveals are.
void BM_TweenFrame10000InSequences(benchmark::State& state) {
    Cards cards(kTweens);
    engine::TweenManager manager;
    for (int i = 0; i < kTweens; i += 4) {
        engine::Sequence s;
        s.Append(Motion(i, cards).SetLoops(4, LoopType::Yoyo))
            .Join(Motion(i + 1, cards).SetLoops(1))
            .Append(Motion(i + 2, cards).SetLoops(2, LoopType::Yoyo))
            .Join(Motion(i + 3, cards).SetLoops(1))
            .AppendCallback([] {});
        s.SetLoops(-1);
        manager.Add(std::move(s));
    }
    RunFrames(state, manager);
}
BENCHMARK(BM_TweenFrame10000InSequences)->Unit(benchmark::kMicrosecond);

}  // namespace
