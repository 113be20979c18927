// Resident memory of the game as a player runs it: a child process of the real binary on a fresh data
// folder, in a real window on a private Xvfb (the benchmark fails without one), sound off.
//   BM_MemoryTour   the first start to "Idle", then every screen the game has (bench/memory_tour.script)
// Counters: rss_idle_MB (resident at "Idle"), peak_rss_MB (the most resident at any time, VmHWM),
// final_rss_MB (back on the main screen at the end), longest_frame_ms (the longest frame of the whole
// run, from the game's "debug.frameTimes" lines), error_lines (log lines at error level).
// Run: make bench ARGS=--benchmark_filter=BM_MemoryTour   (LUMIROSE_GAME=path: that binary instead)
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "LaunchChild.h"

namespace memorybench {
namespace {
using namespace launchbench;

void BM_MemoryTour(benchmark::State& state) {
    std::ifstream tourFile(fs::path(LUMIROSE_TEST_DIR) / ".." / "bench" / "memory_tour.script");
    std::stringstream tour;
    tour << tourFile.rdbuf();
    if (tour.str().empty()) {
        state.SkipWithError("bench/memory_tour.script is missing");
        return;
    }
    VirtualDisplay display;
    if (!display.Required(state)) return;
    for (auto _ : state) {
        Folder folder;
        if (folder.path().empty()) {
            state.SkipWithError("no temporary folder");
            break;
        }
        const fs::path dir = folder.path();
        fs::create_directories(dir / "data");
        auto script = writeScript(dir, "tour.script", std::string(kAnswerFirstRunToIdle) + tour.str());
        long idleRss = 0, finalRss = 0, peak = 0;
        bool ended = false;
        double seconds = 0, longest = 0;
        int errors = 0;
        {
            Child child(dir / "data", script, true, display.name());
            bool idle = false;
            child.ReadUntil(
                [&](const std::string& l) {
                    if (!idle && isIdleLine(l)) {
                        idle = true;
                        idleRss = rssKb(child.pid());
                    }
                    if (l.find("tour_end") != std::string::npos) ended = true;
                    return ended;
                },
                240);
            if (ended) {
                child.ReadUntil([](const std::string&) { return false; }, 1.0);
                finalRss = rssKb(child.pid());
                peak = hwmKb(child.pid());
                seconds = child.Since();
            }
            child.Wait(30);
            for (auto& l : child.lines) errors += l.rfind("[E]", 0) == 0 ? 1 : 0;
            longest = longestFrameMs(child.lines);
        }
        if (!ended) {
            state.SkipWithError("the tour did not reach its end");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["rss_idle_MB"] = static_cast<double>(idleRss) / 1024.0;
        state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
        state.counters["final_rss_MB"] = static_cast<double>(finalRss) / 1024.0;
        state.counters["longest_frame_ms"] = longest;
        state.counters["error_lines"] = errors;
        state.SetLabel(display.label());
    }
}
BENCHMARK(BM_MemoryTour)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace memorybench
