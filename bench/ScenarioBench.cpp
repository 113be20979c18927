// Story and flock figures: one flock step for 100, 400 and 1,600 boids (in the default box, where every
// boid sees every other, and in a box large enough for the grid), and script rows per second through a
// long run of rows that do not wait.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "framework/scripts/ScriptEngine.h"
#include "game/boids/BoidSimulator.h"

namespace {

namespace fs = std::filesystem;
using namespace Client;

struct HeadlessEngine {
    fs::path dir;
    std::unique_ptr<engine::Engine> eng;
    HeadlessEngine() {
        dir = fs::temp_directory_path() / ("lumirose-bench-scenario-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::EngineOptions o;
        o.headless = true;
        o.dataDir = dir;
        eng = std::make_unique<engine::Engine>(o);
        eng->Init();
    }
    ~HeadlessEngine() {
        eng.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void FlockStep(benchmark::State& state, engine::Vec3 min, engine::Vec3 max) {
    HeadlessEngine h;
    auto simObject = engine::SceneObject::New("Flock");
    auto* sim = simObject->AddComponent<Game::BoidSimulator>();
    sim->Initialize(min, max);
    engine::Random::Seed(1);
    for (int i = 0; i < state.range(0); ++i) {
        auto obj = engine::SceneObject::New("Boid");
        auto* b = obj->AddComponent<Game::BoidObject>();
        b->Initialize(sim->RandomPosition(), {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), 0.5f});
        sim->Add(b);
    }
    for (int i = 0; i < 30; ++i) sim->OnUpdate(1.0f / 60);  // settle
    for (auto _ : state) sim->OnUpdate(1.0f / 60);
    state.counters["grid"] = sim->usedGrid() ? 1 : 0;
    // How many others each boid sees: the work of one separation.
    double seen = 0;
    for (auto* b : sim->boids) seen += static_cast<double>(sim->GetOtherBoidsInFOV(b).size());
    state.counters["seen"] = seen / static_cast<double>(sim->boids.size());
    state.SetComplexityN(state.range(0));
}

void BM_BoidStep_DefaultBox(benchmark::State& state) { FlockStep(state, {-10, 0, -10}, {10, 20, 10}); }
void BM_BoidStep_LargeBox(benchmark::State& state) { FlockStep(state, {-150, 0, -150}, {150, 300, 150}); }
BENCHMARK(BM_BoidStep_DefaultBox)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_BoidStep_LargeBox)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond)->Complexity();

// A label that shows, hides and counts without waiting, then jumps back to itself: the engine runs
// its cap of rows each frame, so a frame's worth of rows is one iteration.
void BM_ScriptRowsPerSecond(benchmark::State& state) {
    HeadlessEngine h;
    auto obj = engine::SceneObject::New("Script");
    auto* container = obj->AddComponent<Framework::ScriptEngineContainer>();
    auto* script = obj->AddComponent<Framework::ScriptEngine>();
    std::vector<Framework::ScriptData::Param> rows;
    auto row = [&rows](const char* cmd, const char* a1 = "", const char* a2 = "") {
        Framework::ScriptData::Param p;
        p.command = cmd;
        p.arg1 = a1;
        p.arg2 = a2;
        p.rowId = static_cast<int>(rows.size()) + 1;
        rows.push_back(p);
    };
    row("Label", "loop");
    for (int i = 0; i < 20; ++i) {
        row("HideText");
        row("Touchable", "$count$");
        row("AnimationStop");
        row("HideMaskBg");
    }
    row("PlayLabel", "loop");
    script->Initialize(container, rows, {{"count", "Int", "1"}});
    script->Play("loop", [] {});
    const auto before = script->executedCommands();
    for (auto _ : state) h.eng->Step();
    const auto rowsRun = script->executedCommands() - before;
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rowsRun), benchmark::Counter::kIsRate);
    state.counters["rows/frame"] = static_cast<double>(rowsRun) / static_cast<double>(state.iterations());
    script->End();
}
BENCHMARK(BM_ScriptRowsPerSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
