// The monkey: a seeded random player. It starts the game headless on one screen and plays a stream
// of events on it — taps on the active controls it finds in the object tree (as dump-ui lists them),
// drags, keys, pause and resume, clock jumps, waits. Every event is also written as the automation
// script line that replays it (`lumirose --headless --script FILE`).
//
//   lumirose_monkey --scene NAME --events N --seed S [--script-out FILE] [--data-dir DIR] [--log FILE]
//                   [--expect-reach PATH,PATH...]
//
// Taps go only to controls a touch at their centre reaches (not to those under a dialog), so a long
// run moves on through the screens instead of pressing what cannot be pressed. --expect-reach names
// objects the run must have seen active at least once (a dialog deep in the game, say).
//
// It fails (exit 1) when a frame stops advancing: a frame that takes longer than the watchdog limit,
// or a frame counter that does not move. A crash or a sanitizer report ends the process by itself.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppServices.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"

namespace fs = std::filesystem;

namespace {

struct Target {
    engine::SceneObject* object;
};

// The name of a child in a path: "Row[2]" when it shares its name with live siblings, so a replay of
// the script reaches the same object.
std::string PathPart(const engine::SceneObject& object) {
    const auto* parent = object.parent();
    if (!parent) return object.name();
    int before = 0, same = 0;
    for (const auto& sibling : parent->children()) {
        if (sibling->destroyed() || sibling->name() != object.name()) continue;
        if (sibling.get() == &object) before = same;
        ++same;
    }
    return same > 1 ? object.name() + "[" + std::to_string(before) + "]" : object.name();
}

// The path a script names the object by (worked out only for the object played on: a layer of
// thousands of tiles would make it slow to do for every object).
std::string PathOf(const engine::SceneObject& object) {
    std::string path = PathPart(object);
    for (const auto* p = object.parent(); p; p = p->parent()) path = PathPart(*p) + "/" + path;
    return path;
}

// Active objects a player could touch: controls, text fields and scroll views.
void CollectTargets(engine::SceneObject& object, std::vector<Target>& out) {
    if (!object.activeInHierarchy()) return;
    const auto rect = object.screenRect();
    if (rect.w > 0 && rect.h > 0 &&
        (object.GetComponent<engine::Selectable>() || object.GetComponent<engine::InputField>() ||
         object.GetComponent<engine::ScrollRect>()))
        out.push_back({&object});
    for (const auto& child : object.children()) CollectTargets(*child, out);
}

// Whether a touch at the target's centre reaches it: a control under a dialog, or pushed off the
// screen, would be a missed tap that leaves the run where it is.
bool OnTop(engine::Engine& game, const Target& t) {
    auto* hit = game.canvas().Raycast(t.object->screenRect().center());
    auto* obj = hit ? hit->sceneObject() : nullptr;
    return obj && (obj == t.object || obj->IsChildOf(t.object));
}

class Watchdog {
public:
    explicit Watchdog(double limitSeconds) : limit_(limitSeconds), thread_([this] { Run(); }) {}
    ~Watchdog() {
        // The flag must be set before the join, or the loop in Run would not end. The join can
        // wait for the rest of one 100 ms sleep.
        stop_ = true;
        thread_.join();
    }
    void Beat() { last_ = Now(); }

private:
    static double Now() {
        // The steady clock does not jump when the system time is set, so the difference of two
        // readings is real elapsed time.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void Run() {
        // last_ starts at 0, so without this first beat the first check could measure from the
        // clock's epoch and report a hang at once.
        Beat();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (Now() - last_ > limit_) {
                std::fprintf(stderr, "monkey: a frame stopped advancing (no frame for %.0f s)\n", limit_);
                std::fflush(stderr);
                // The main thread may be stuck inside a frame and cannot be unwound, so the
                // process ends here without running destructors. That is why stderr is flushed
                // first.
                std::_Exit(1);
            }
        }
    }
    double limit_;
    std::atomic<double> last_{0};
    std::atomic<bool> stop_{false};
    // Declared last on purpose: members are built in this order, and the thread reads the limit
    // and both atomics as soon as it starts.
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string scene = "BootScene", scriptOut, dataDir, logFile;
    long events = 5000;
    unsigned seed = 1;
    double watchdogSeconds = 30;
    std::vector<std::string> reach;  // objects the run must see active at least once (--expect-reach A,B)
    long missed = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--scene") scene = v;
        else if (k == "--events") events = std::stol(v);
        else if (k == "--seed") seed = static_cast<unsigned>(std::stoul(v));
        else if (k == "--script-out") scriptOut = v;
        else if (k == "--data-dir") dataDir = v;
        else if (k == "--log") logFile = v;
        else if (k == "--watchdog") watchdogSeconds = std::stod(v);
        else if (k == "--expect-reach") {
            std::stringstream list(v);
            for (std::string path; std::getline(list, path, ',');)
                if (!path.empty()) reach.push_back(path);
        }
        else {
            std::cerr << "monkey: unknown option " << k << "\n";
            return 2;
        }
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path source = LUMIROSE_SOURCE_DIR;
    engine::Resources::SetRoots({source / "resources", fs::path(LUMIROSE_GENERATED_DIR)});
    engine::Settings::MergeFile(source / "resources/Settings/settings.json");
    engine::Log::SetConsoleEnabled(false);
    if (!logFile.empty()) engine::Log::OpenFile(logFile);

    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = dataDir.empty() ? fs::temp_directory_path() / ("lumirose-monkey-" + scene + "-" + std::to_string(seed))
                                      : fs::path(dataDir);
    std::error_code ec;
    if (dataDir.empty()) fs::remove_all(options.dataDir, ec);
    fs::create_directories(options.dataDir, ec);

    std::ofstream script;
    if (!scriptOut.empty()) script.open(scriptOut);
    if (script) script << "#! --scene " << scene << "\n# monkey seed " << seed << ", " << events << " events\n";

    std::mt19937 rng(seed);
    const auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int code = 0;
    std::vector<bool> reached(reach.size(), false);
    {
        engine::Engine game(options);
        if (!game.Init()) {
            std::cerr << "monkey: the headless engine did not start\n";
            return 2;
        }
        lumirose::InstallServices(game);
        if (!game.world().LoadSceneNow(scene)) {
            std::cerr << "monkey: scene " << scene << " could not be loaded\n";
            return 2;
        }
        Watchdog watchdog(watchdogSeconds);
        bool paused = false;
        bool ended = false;  // the game itself asked to end (a quit button, say): a normal end of the run
        // Input goes in from the frame's automation hook, after the frame has begun: input given before
        // the frame starts would be cleared with the last frame's presses and never reach a control.
        std::function<void()> pending;
        game.SetAutomation([&pending] {
            if (!pending) return;
            auto inject = std::move(pending);
            pending = {};
            inject();
        });
        const auto frame = [&](std::function<void()> inject = {}) {
            if (ended) return;
            pending = std::move(inject);
            const auto before = engine::Time::frameCount();
            ended = !game.Step();
            watchdog.Beat();
            if (ended) return;
            if (engine::Time::frameCount() == before && code == 0) {
                std::cerr << "monkey: the frame counter stopped at " << before << "\n";
                code = 1;
            }
        };
        static const char* kKeys[] = {"Escape", "Back", "Enter", "Backspace", "Left", "Right", "Up", "Down", "Tab", "Space"};
        for (long n = 0; n < events && code == 0 && !ended; ++n) {
            std::vector<Target> targets;
            for (auto* root : game.world().Roots()) CollectTargets(*root, targets);
            const int kind = roll(100);
            // A few tries at a control a touch reaches; when none is found the tap is skipped.
            const Target* pick = nullptr;
            for (int tries = 0; kind < 55 && !pick && tries < 24 && !targets.empty(); ++tries) {
                const auto& t = targets[static_cast<size_t>(roll(static_cast<int>(targets.size())))];
                if (OnTop(game, t)) pick = &t;
            }
            if (kind < 55 && !pick) {
                ++missed;
                frame();
            } else if (kind < 55) {
                const auto& t = *pick;
                if (script) script << "tap " << PathOf(*t.object) << "\n";
                const auto at = t.object->screenRect().center();
                frame([at] { engine::Input::InjectPointerDown(at); });
                frame([at] { engine::Input::InjectPointerUp(at); });
            } else if (kind < 70 && !targets.empty()) {
                const auto& t = targets[static_cast<size_t>(roll(static_cast<int>(targets.size())))];
                const float dx = static_cast<float>(roll(1200) - 600), dy = static_cast<float>(roll(1600) - 800);
                if (script) script << "drag " << PathOf(*t.object) << " " << dx << " " << dy << "\n";
                const auto start = t.object->screenRect().center();
                frame([start] { engine::Input::InjectPointerDown(start); });
                for (int step = 1; step <= 10; ++step) {
                    const engine::Vec2 to{start.x + dx * step / 10.0f, start.y + dy * step / 10.0f};
                    frame([to] { engine::Input::InjectPointerMove(to); });
                }
                frame([start, dx, dy] { engine::Input::InjectPointerUp({start.x + dx, start.y + dy}); });
            } else if (kind < 78) {
                const char* name = kKeys[roll(static_cast<int>(std::size(kKeys)))];
                engine::Key key;
                const bool known = engine::ParseKey(name, key);
                if (script) script << "key " << name << "\n";
                frame([known, key] {
                    if (known) engine::Input::InjectKey(key);
                });
            } else if (kind < 82) {
                paused = !paused;
                game.SetPaused(paused);
                if (script) script << (paused ? "pause" : "resume") << "\n";
                frame();
            } else if (kind < 86) {
                const int minutes = roll(3) == 0 ? roll(60 * 24 * 40) : roll(240);
                engine::DeviceClock::Advance(std::chrono::minutes(minutes));
                if (script) script << "clock +" << minutes << "m\n";
                frame();
            } else {
                const int frames = 1 + roll(30);
                if (script) script << "frames " << frames << "\n";
                for (int f = 0; f < frames; ++f) frame();
            }
            for (size_t i = 0; i < reach.size(); ++i)
                if (!reached[i])
                    if (auto* o = game.world().FindByPath(reach[i]); o && o->activeInHierarchy()) {
                        reached[i] = true;
                        std::cout << "monkey: reached " << reach[i] << " at event " << n << "\n";
                    }
        }
        if (paused) game.SetPaused(false);
        frame();
    }
    if (dataDir.empty()) fs::remove_all(options.dataDir, ec);
    if (missed > 0) std::cout << "monkey: " << missed << " taps found nothing on top to press and were skipped\n";
    for (size_t i = 0; i < reach.size(); ++i)
        if (!reached[i] && code == 0) {
            std::cerr << "monkey: the run never reached " << reach[i] << "\n";
            code = 1;
        }
    if (code == 0) std::cout << "monkey: " << events << " events on " << scene << " (seed " << seed << "), no fault\n";
    return code;
}
