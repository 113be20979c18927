// What the low-quality mode saves per frame: a screen with 12 sparkle bursts of 24 particles kept
// going (each one played again as it dies out, as taps and reveals do), drawn by the headless software
// renderer every frame, with the mode off and on (a quarter of the particles).
//   BM_EffectsFrame/low:0   normal mode
//   BM_EffectsFrame/low:1   low-quality mode
// Run: make bench ARGS=--benchmark_filter=BM_EffectsFrame
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/ui/EffectQuality.h"
#include "framework/ui/Observers.h"

namespace {

constexpr int kBursts = 12;
constexpr int kParticles = 24;

void BM_EffectsFrame(benchmark::State& state) {
    Client::Framework::EffectQuality::SetLow(state.range(0) != 0);
    engine::EngineOptions o;
    o.headless = true;
    o.renderEveryFrame = true;
    auto eng = std::make_unique<engine::Engine>(o);
    if (!eng->Init()) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = engine::Texture::Solid(32, 32, engine::Color{1, 0.9f, 0.5f, 1}, "sparkle");
    sprite->w = sprite->h = 32;
    auto canvas = engine::SceneObject::New("Canvas");
    canvas->rect().Stretch();
    canvas->AddComponent<engine::Image>()->color = {0.98f, 0.93f, 0.96f, 1};
    std::vector<Client::Framework::ParticleBurst*> bursts;
    for (int i = 0; i < kBursts; ++i) {
        auto obj = engine::SceneObject::NewDetached("Burst" + std::to_string(i));
        obj->rect().anchoredPosition = {-240.0f + static_cast<float>(i % 4) * 160, -300.0f + static_cast<float>(i / 4) * 300};
        canvas->AddChild(obj);
        auto* b = obj->AddComponent<Client::Framework::ParticleBurst>();
        b->sprite = sprite;
        b->count = kParticles;
        b->lifetime = 0.6f;
        b->playOnEnable = false;
        bursts.push_back(b);
    }
    int particles = 0;
    for (auto _ : state) {
        for (auto* b : bursts)
            if (!b->IsAlive()) b->Play();
        eng->Step();
    }
    for (auto* b : bursts) particles += static_cast<int>(b->sceneObject()->children().size());
    state.counters["particles"] = particles;
    Client::Framework::EffectQuality::SetLow(false);
}

}  // namespace

BENCHMARK(BM_EffectsFrame)->ArgName("low")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
