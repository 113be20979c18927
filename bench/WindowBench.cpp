// The game in a real window as a player meets it (a child process of the real binary on a private Xvfb,
// sound off; without Xvfb these fail and say so).
//   BM_StillResult   a 10-card draw, then a 35-card draw from the result; once the reveal has ended:
//                    cpu_pct (share of one core over 5 s of the still result, its glows turning),
//                    decodes_per_s (pictures decoded meanwhile, from the game's "render:" counts),
//                    blank_cards (result cards whose picture's middle half is one flat colour),
//                    partial_pct (frames drawn only where they changed).
//   BM_Slideshow     cpu_pct of the group slideshow playing (pictures fading and cross-fading).
//   BM_OneCore/...   the game pinned to one processor (as taskset -c 0): first_start and returning_start
//                    give longest_frame_ms before "Idle"; tab_change gives the frame times' p95 and max
//                    over footer tab changes; reveal35 gives the p99 and max of a 35-card reveal.
// Run: make bench ARGS=--benchmark_filter='BM_StillResult|BM_Slideshow|BM_OneCore'
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <regex>

#include "LaunchChild.h"

using namespace launchbench;

namespace {

// From the first start to a 35-card result: the first-run messages, a 10-card draw, its result closed,
// another 10-card draw and the result's 35-card button.
std::string drawTo35() {
    return std::string(kAnswerFirstRunToIdle) +
           "wait 1\n"
           "tap Canvas/GachaDialog/Body/Scroll/Content/GachaBanner/Gem10Button\nwait 4\n"
           "tap Canvas/GachaDialog/ResultDialogContainer/GachaButtons/CloseButton\nwait 1\n"
           "tap Canvas/GachaDialog/Body/Scroll/Content/GachaBanner/Gem10Button\nwait 4\n";
}

// Result cards drawn blank in a window screenshot: the middle half of each card picture (its place from
// dump-ui, in canvas units) is one flat colour.
int blankCards(const fs::path& shot, const fs::path& ui, int& cards) {
    cards = 0;
    SDL_Surface* raw = IMG_Load(shot.c_str());
    if (!raw) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return -1;
    const double scale = s->w / 640.0;
    std::ifstream in(ui);
    std::string line;
    const std::regex place(R"(ResultDialogContainer/Grid/GachaItemFrame/ItemImage \[active\] screen=\((-?\d+),(-?\d+),(\d+),(\d+)\))");
    int blank = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, place)) continue;
        ++cards;
        const double x = std::stod(m[1]), y = std::stod(m[2]), w = std::stod(m[3]), h = std::stod(m[4]);
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (int py = static_cast<int>((y + h / 4) * scale); py < static_cast<int>((y + 3 * h / 4) * scale); ++py)
            for (int px = static_cast<int>((x + w / 4) * scale); px < static_cast<int>((x + 3 * w / 4) * scale); ++px) {
                if (px < 0 || py < 0 || px >= s->w || py >= s->h) continue;
                const auto* p = static_cast<const uint8_t*>(s->pixels) + py * s->pitch + px * 4;
                for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], int{p[c]}), hi[c] = std::max(hi[c], int{p[c]});
            }
        bool flat = true;
        for (int c = 0; c < 3; ++c) flat = flat && hi[c] - lo[c] <= 8;
        blank += flat;
    }
    SDL_FreeSurface(s);
    return blank;
}

// The counts of the game's last "render:" line: frames drawn, of them in parts, pictures decoded, seconds.
bool renderCounts(const std::vector<std::string>& lines, size_t from, double& drawn, double& partial, double& decodes, double& seconds) {
    for (size_t i = lines.size(); i-- > from;) {
        long long d = 0, p = 0, st = 0;
        unsigned long long dec = 0;
        double s = 0;
        auto at = lines[i].find("render: ");
        if (at == std::string::npos) continue;
        if (std::sscanf(lines[i].c_str() + at, "render: %lld frames drawn (%lld in parts), %lld still, %llu pictures decoded in %lf s", &d, &p,
                        &st, &dec, &s) == 5) {
            drawn = static_cast<double>(d), partial = static_cast<double>(p), decodes = static_cast<double>(dec), seconds = s;
            return true;
        }
    }
    return false;
}

void BM_StillResult(benchmark::State& state) {
    VirtualDisplay display;
    if (!display.Required(state)) return;
    for (auto _ : state) {
        Folder folder;
        const fs::path dir = folder.path();
        fs::create_directories(dir / "data");
        auto script = writeScript(dir, "still.script",
                                  drawTo35() +
                                      "tap Canvas/GachaDialog/ResultDialogContainer/GachaButtons/Gem33Button\nwait 10\n"
                                      "log still\nwait 11\nscreenshot still.png\ndump-ui " + (dir / "ui.txt").string() + "\nquit\n");
        // One seed, so every run draws the same cards (the rare ones' glows are what the still screen draws).
        Child child(dir / "data", script, true, display.name(), {"--seed", "1"});
        if (!child.ReadUntil([](const std::string& l) { return l.find("script: still") != std::string::npos; }, 120)) {
            state.SkipWithError("the game did not reach the still 35-card result");
            break;
        }
        // Past the next counts line, so the counts read later cover the still screen alone.
        child.ReadUntil([](const std::string& l) { return l.find("render: ") != std::string::npos; }, 6);
        const size_t from = child.lines.size();
        const double cpu0 = cpuSeconds(child.pid());
        const auto t0 = Clock::now();
        child.ReadUntil([](const std::string& l) { return l.find("render: ") != std::string::npos; }, 6);
        const double cpu = (cpuSeconds(child.pid()) - cpu0) / std::chrono::duration<double>(Clock::now() - t0).count();
        child.Wait(30);
        double drawn = 0, partial = 0, decodes = 0, seconds = 0;
        renderCounts(child.lines, from, drawn, partial, decodes, seconds);
        int cards = 0;
        const int blank = blankCards(dir / "still.png", dir / "ui.txt", cards);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.counters["cpu_pct"] = cpu * 100.0;
        state.counters["decodes_per_s"] = seconds > 0 ? decodes / seconds : 0;
        state.counters["partial_pct"] = drawn > 0 ? 100.0 * partial / drawn : 0;
        state.counters["cards"] = cards;
        state.counters["blank_cards"] = blank;
        state.SetLabel(display.label());
    }
}
BENCHMARK(BM_StillResult)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The group slideshow of five cards, 10 s into it (fades and cross-fades of full-size pictures).
void BM_Slideshow(benchmark::State& state) {
    VirtualDisplay display;
    if (!display.Required(state)) return;
    for (auto _ : state) {
        Folder folder;
        const fs::path dir = folder.path();
        fs::create_directories(dir / "data");
        auto script = writeScript(dir, "slideshow.script",
                                  std::string(kAnswerFirstRunToIdle) +
                                      "wait 1\ngrant-item all 1\ntap Canvas/Footer/EquipmentTab\nwait-log DialogManager: OK dialog 说明 5\n"
                                      "wait 0.5\nkey Return\nwait 0.5\ntap Canvas/EquipmentDialog/Body/Tools/AutoButton\nwait 0.5\n"
                                      "tap Canvas/EquipmentDialog/Body/Tools/SlideShowButton\nwait 3\nlog playing\nwait 8\nquit\n");
        Child child(dir / "data", script, true, display.name());
        if (!child.ReadUntil([](const std::string& l) { return l.find("script: playing") != std::string::npos; }, 120)) {
            state.SkipWithError("the slideshow did not start");
            break;
        }
        const double cpu0 = cpuSeconds(child.pid());
        const auto t0 = Clock::now();
        child.ReadUntil([](const std::string&) { return false; }, 6);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = (cpuSeconds(child.pid()) - cpu0) / seconds;
        child.Wait(30);
        state.SetIterationTime(seconds);
        state.counters["cpu_pct"] = cpu * 100.0;
        state.SetLabel(display.label());
    }
}
BENCHMARK(BM_Slideshow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

enum class OneCore { FirstStart, ReturningStart, TabChange, Reveal35 };

void BM_OneCore(benchmark::State& state) {
    VirtualDisplay display;
    if (!display.Required(state)) return;
    const auto what = static_cast<OneCore>(state.range(0));
    const std::vector<std::string> everyFrame{"--set", "debug.slowFrameMs=0", "--seed", "1"};
    for (auto _ : state) {
        Folder folder;
        const fs::path dir = folder.path();
        fs::create_directories(dir / "data");
        std::string text;
        switch (what) {
            case OneCore::FirstStart:
            case OneCore::ReturningStart: text = std::string(kAnswerFirstRunToIdle) + "wait 2\nquit\n"; break;
            case OneCore::TabChange:
                text = std::string(kAnswerFirstRunToIdle) + "wait 2\n";
                for (int i = 0; i < 4; ++i)
                    for (const char* tab : {"EquipmentTab", "RankingTab", "GachaTab"})
                        text += std::string("log tab\ntap Canvas/Footer/") + tab + "\nwait 0.8\nlog settled\nwait 0.4\n";
                text += "quit\n";
                break;
            case OneCore::Reveal35:
                text = drawTo35() + "log reveal\ntap Canvas/GachaDialog/ResultDialogContainer/GachaButtons/Gem33Button\nwait 4\nlog revealed\nquit\n";
                break;
        }
        auto script = writeScript(dir, "one.script", text);
        if (what == OneCore::ReturningStart) {
            Child setup(dir / "data", script, true, display.name(), everyFrame, 0);
            setup.Wait(120);
            script = writeScript(dir, "again.script", "wait-log Idle 60\nwait 2\nquit\n");
        }
        Child child(dir / "data", script, true, display.name(), everyFrame, 0);
        const bool idle = child.ReadUntil(isIdleLine, 120);
        const double longest = longestFrameMs(child.lines);
        const int rc = child.Wait(180);
        if (!idle || rc != 0) {
            state.SkipWithError("the script did not play to its end on one processor");
            break;
        }
        state.SetIterationTime(child.Since());
        if (what == OneCore::FirstStart || what == OneCore::ReturningStart) state.counters["longest_frame_ms"] = longest;
        if (what == OneCore::TabChange) {
            auto frames = frameMsBetween(child.lines, "tab", "settled");
            state.counters["frames"] = static_cast<double>(frames.size());
            state.counters["p95_ms"] = percentile(frames, 0.95);
            state.counters["max_ms"] = percentile(frames, 1.0);
        }
        if (what == OneCore::Reveal35) {
            auto frames = frameMsBetween(child.lines, "reveal", "revealed");
            state.counters["frames"] = static_cast<double>(frames.size());
            state.counters["p99_ms"] = percentile(frames, 0.99);
            state.counters["max_ms"] = percentile(frames, 1.0);
        }
        state.SetLabel(display.label() + ", one processor");
    }
}
BENCHMARK(BM_OneCore)->Name("BM_OneCore/first_start")->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCore)->Name("BM_OneCore/returning_start")->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCore)->Name("BM_OneCore/tab_change")->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCore)->Name("BM_OneCore/reveal35")->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
