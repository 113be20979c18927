// Start-up figures: building every master table, and a returning launch from process start to "Idle".
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/core/Settings.h"
#include "engine/resources/Resources.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"

namespace fs = std::filesystem;
using namespace Client::Framework;

namespace {
// Goes up two levels from the game binary: a LUMIROSE_BINARY of /x/build/lumirose gives
// /x/resources.
fs::path resourcesDir() { return fs::path(LUMIROSE_BINARY).parent_path().parent_path() / "resources"; }

// MasterManager.LoadAll over every table: reading the cached copies, opening their envelopes and
// building the tables, after a real sync has filled the cache.
void BM_LoadAllMasterTables(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("lumirose-bench-load-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // This benchmark runs the engine in its own process and never passes through the game's main,
    // so it has to set the resource root and merge the default settings itself, before the engine
    // is built.
    engine::Resources::SetRoots({resourcesDir()});
    engine::Settings::MergeFile(resourcesDir() / "Settings/settings.json");
    engine::EngineOptions o;
    o.headless = true;
    o.dataDir = dir;
    engine::Engine eng(o);
    eng.Init();
    auto* mm = MasterManager::Instance();
    mm->Initialize();
    bool synced = false;
    mm->LoadRootMaster([&](bool ok) {
        if (ok) mm->SyncServer([&] { synced = true; }, true);
    });
    // The callbacks set synced while frames are stepped. If the root master reports failure,
    // synced stays false, and the cap of 600 frames is what ends the wait.
    for (int i = 0; i < 600 && !synced; ++i) eng.Step();
    if (!synced) {
        state.SkipWithError("sync did not finish");
        return;
    }
    for (auto _ : state) {
        // Clearing sits inside the timed loop, so its cost is part of the reported figure.
        Heap::Instance().AllClear();
        mm->LoadAll([] {});
    }
    state.counters["tables"] = static_cast<double>(mm->masterList().size());
    Heap::Instance().AllClear();
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadAllMasterTables)->Unit(benchmark::kMillisecond);

// Runs one launch in a child process and blocks until it ends. Returns the child's exit code, or
// -1 if a signal ended it, so callers need only test for 0.
int runGame(const fs::path& dataDir, const fs::path& script) {
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(LUMIROSE_BINARY, LUMIROSE_BINARY, "--headless", "--data-dir", dataDir.c_str(), "--script", script.c_str(), nullptr);
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the benchmark process, and 127 makes the caller see a failed launch.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ReturningLaunchToIdle(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("lumirose-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path script = dir / "idle.script";
    std::ofstream(script) << "wait-log Idle 30\nquit\n";
    if (runGame(dir / "data", script) != 0) {  // the first launch fills the cache
        state.SkipWithError("first launch did not reach Idle");
        return;
    }
    for (auto _ : state) {
        if (runGame(dir / "data", script) != 0) {
            state.SkipWithError("launch did not reach Idle");
            break;
        }
    }
    fs::remove_all(dir);
}
// The work happens in a child, whose CPU time is not counted for this process, so wall time is
// measured. The count is fixed at ten launches, after the untimed first one.
BENCHMARK(BM_ReturningLaunchToIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
}  // namespace
