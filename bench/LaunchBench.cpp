// The game as a player starts it: a child process of the real binary on a fresh data folder, in a real
// window, sound off. The window is on a private Xvfb server the benchmark starts and stops; without Xvfb
// the benchmark fails and says so.
//   BM_Launch/first      the first start: the three first-run messages are answered with Return
//   BM_Launch/returning  the next start on the same data folder
// Counters: idle_s (process start to the "Idle" log line), longest_frame_ms (longest frame before it,
// from the game's own "debug.frameTimes" lines), rss_idle_MB (resident at "Idle"), cpu_idle_pct (share
// of one core over 5 s of the still main screen); on the first start also answering_s, the share of idle_s
// from the first message on screen to "Idle" (the script's answers, not the game's work).
// With LUMIROSE_LAUNCH_TIMELINE=DIR set, each start's log lines with the second they came at are written
// to DIR/launch-first.txt and DIR/launch-returning.txt (the start's breakdown).
// Run: make bench ARGS=--benchmark_filter=BM_Launch (resident memory over every screen: MemoryBench.cpp)
#include <benchmark/benchmark.h>

#include <cstdio>

#include "LaunchChild.h"

using namespace launchbench;

namespace {

void writeTimeline(const Child& child, const char* name) {
    const char* dir = std::getenv("LUMIROSE_LAUNCH_TIMELINE");
    if (!dir || !*dir) return;
    std::ofstream out(fs::path(dir) / (std::string("launch-") + name + ".txt"));
    for (size_t i = 0; i < child.lines.size(); ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "%8.3f ", child.times[i]);
        out << at << child.lines[i] << "\n";
    }
}

// One start to "Idle" and 5 s on the still main screen.
void launch(benchmark::State& state, bool first) {
    Folder folder;
    auto data = folder.path() / "data";
    fs::create_directories(data);
    VirtualDisplay display;
    if (!display.Required(state)) return;
    auto firstScript = writeScript(folder.path(), "first.script", std::string(kAnswerFirstRunToIdle) + "wait 6\nquit\n");
    auto againScript = writeScript(folder.path(), "again.script", "wait-log Idle 30\nwait 6\nquit\n");
    if (!first) {
        Child setup(data, firstScript, true, display.name());
        setup.Wait(60);
    }
    for (auto _ : state) {
        Child child(data, first ? firstScript : againScript, true, display.name());
        bool idle = child.ReadUntil(isIdleLine, 60);
        double idleS = child.Since();
        if (!idle) {
            state.SkipWithError("the game did not reach Idle");
            break;
        }
        long rss = rssKb(child.pid());
        double longest = longestFrameMs(child.lines);
        // Let the fade-in end, then sample 5 s of the still screen.
        child.ReadUntil([](const std::string&) { return false; }, 0.8);
        double cpu0 = cpuSeconds(child.pid());
        auto t0 = Clock::now();
        child.ReadUntil([](const std::string&) { return false; }, 5.0);
        double cpu = (cpuSeconds(child.pid()) - cpu0) / std::chrono::duration<double>(Clock::now() - t0).count();
        child.Wait(30);
        writeTimeline(child, first ? "first" : "returning");
        state.SetIterationTime(idleS);
        state.counters["idle_s"] = idleS;
        if (first) {
            // The part of it the script spends answering the first-run messages (from the first on
            // screen to "Idle"): what the game itself takes is idle_s minus this.
            double firstMessage = idleS;
            for (size_t i = 0; i < child.lines.size(); ++i)
                if (child.lines[i].find("DialogManager: OK dialog") != std::string::npos) {
                    firstMessage = child.times[i];
                    break;
                }
            state.counters["answering_s"] = idleS - firstMessage;
        }
        state.counters["longest_frame_ms"] = longest;
        state.counters["rss_idle_MB"] = static_cast<double>(rss) / 1024.0;
        state.counters["cpu_idle_pct"] = cpu * 100.0;
        state.SetLabel(display.label());
    }
}

void BM_Launch_First(benchmark::State& state) { launch(state, true); }
void BM_Launch_Returning(benchmark::State& state) { launch(state, false); }
BENCHMARK(BM_Launch_First)->Name("BM_Launch/first")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Launch_Returning)->Name("BM_Launch/returning")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
