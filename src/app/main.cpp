// lumirose: command line, settings, and the frame loop.
#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "engine/Engine.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/resources/Resources.h"
#include "framework/core/GameConfig.h"
#include "framework/core/Md5.h"

namespace fs = std::filesystem;

namespace {

// Serves twice in main: as the default when no startScene setting exists, and as the fallback when
// the scene named by that setting cannot be loaded.
constexpr const char* kBootScene = "BootScene";

// Filled by parse and read by main. The initial values mean "not given", so main can tell an
// absent option by an empty string.
struct Args {
    bool headless = false, dumpUi = false, dumpPrefs = false, render = false, help = false, version = false,
         fixedClock = false;
    // Engine::Step tests the limit just when it is zero or more, so -1 runs until something asks
    // to quit. The test comes at the end of a step, so --frames 0 still plays one frame.
    int64_t frames = -1;
    std::string script, dataDir, logFile, scene, seed;
    std::vector<std::string> sets, resourceDirs;
    // If either stays at zero, Engine::Init picks a window size that fits the display.
    int width = 0, height = 0;
};

const char* kUsage =
    "usage: lumirose [options]\n"
    "  --headless            run without a window (software renderer, virtual clock)\n"
    "  --frames N            stop after N frames\n"
    "  --script FILE         play an automation script (see tests/e2e)\n"
    "  --dump-ui             print the object tree after the run\n"
    "  --dump-prefs          print every saved entry as JSON and exit\n"
    "  --data-dir DIR        keep saved data in DIR\n"
    "  --set KEY=VALUE       override a setting\n"
    "  --seed N              seed the random source\n"
    "  --log FILE            write the log to FILE\n"
    "  --scene NAME          start with another scene\n"
    "  --render              headless: draw every frame\n"
    "  --window WxH          window size\n"
    "  --fixed-clock         a window whose frames each last exactly 1/60 s of game time, as headless\n"
    "                        runs do, each waiting for the pictures asked for before it (to compare\n"
    "                        a window's screenshots with a headless run's)\n"
    "  --resources DIR       add a resource folder (searched first)\n"
    "  --version             print the version and exit\n";

// Reads left to right and stops at the first bad option, with the message in error. A repeated
// single-value option keeps its last value, while --set and --resources collect all of theirs in
// order. --help does not end the reading, so an unknown option after it is still an error.
bool parse(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read the value as
        // an option. The value is taken as it stands, even with leading dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = k + " wants a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (k == "--headless")
            a.headless = true;
        else if (k == "--dump-ui")
            a.dumpUi = true;
        else if (k == "--dump-prefs")
            a.dumpPrefs = true;
        else if (k == "--render")
            a.render = true;
        else if (k == "--fixed-clock")
            a.fixedClock = true;
        else if (k == "--help" || k == "-h")
            a.help = true;
        else if (k == "--version")
            a.version = true;
        else if (k == "--frames") {
            if (!value(v)) return false;
            // stoll throws both for text that does not start with a number and for one too large
            // for the type; either ends up as the same message.
            try {
                a.frames = std::stoll(v);
            } catch (...) {
                error = "--frames wants a number";
                return false;
            }
        } else if (k == "--script") {
            if (!value(a.script)) return false;
        } else if (k == "--data-dir") {
            if (!value(a.dataDir)) return false;
        } else if (k == "--log") {
            if (!value(a.logFile)) return false;
        } else if (k == "--scene") {
            if (!value(a.scene)) return false;
        } else if (k == "--seed") {
            if (!value(a.seed)) return false;
        } else if (k == "--set") {
            if (!value(v)) return false;
            a.sets.push_back(v);
        } else if (k == "--resources") {
            if (!value(v)) return false;
            a.resourceDirs.push_back(v);
        } else if (k == "--window") {
            if (!value(v)) return false;
            // sscanf returns how many numbers it filled: "720x1280" gives 2 and is accepted, "720"
            // gives 1 and is refused.
            if (std::sscanf(v.c_str(), "%dx%d", &a.width, &a.height) != 2) {
                error = "--window wants WxH";
                return false;
            }
        } else {
            error = "unknown option " + k;
            return false;
        }
    }
    return true;
}

// An environment variable that is set but empty counts as unset. With XDG_DATA_HOME=/data the
// result is /data/lumirose; without it and with HOME=/home/me it is
// /home/me/.local/share/lumirose. Without HOME too, the path is relative to the working directory.
fs::path xdgDir(const char* var, const char* fallback) {
    if (const char* v = std::getenv(var); v && *v) return fs::path(v) / "lumirose";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / fallback / "lumirose";
}

// An installed game keeps its resources in ../share/lumirose beside its bin/ folder, wherever the
// package was unpacked; a game run from its build folder has none there and reads the source tree's
// and the build's own folders instead.
fs::path installedResources() {
    std::error_code ec;
    // The link names the running binary itself, whatever the working directory:
    // /opt/game/bin/lumirose leads to /opt/game/share/lumirose. An empty result tells
    // resourceRoots that there is no installed folder.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    const fs::path dir = exe.parent_path().parent_path() / "share" / "lumirose";
    return fs::is_directory(dir, ec) ? dir : fs::path();
}

// The order is the search order: --resources folders, then those of LUMIROSE_RESOURCES, then
// either the installed folder or the built-in list. An installed copy returns early, so the
// built-in folders do not join its roots.
std::vector<fs::path> resourceRoots(const Args& a) {
    std::vector<fs::path> roots;
    for (auto& d : a.resourceDirs) roots.emplace_back(d);
    if (const char* env = std::getenv("LUMIROSE_RESOURCES"); env && *env) {
        std::stringstream ss(env);
        std::string part;
        // Empty pieces are dropped, so "a::b" gives a and b; an empty path would otherwise become
        // a root.
        while (std::getline(ss, part, ':'))
            if (!part.empty()) roots.emplace_back(part);
    }
    if (fs::path installed = installedResources(); !installed.empty()) {
        roots.push_back(std::move(installed));
        return roots;
    }
    std::stringstream ss(LUMIROSE_RESOURCE_DIRS);
    std::string part;
    while (std::getline(ss, part, ':'))
        if (!part.empty()) roots.emplace_back(part);
    return roots;
}

}  // namespace

// Exit codes: 2 for bad options or a failed set-up, 3 for a scene that cannot be loaded, 4 for a
// data folder that cannot be locked, 1 for a failed script or dump; otherwise the engine's own
// code.
int main(int argc, char** argv) {
    Args args;
    std::string error;
    if (!parse(argc, argv, args, error)) {
        std::cerr << "lumirose: " << error << "\n" << kUsage;
        return 2;
    }
    if (args.help) {
        std::cout << kUsage;
        return 0;
    }
    if (args.version) {
        std::cout << "lumirose " << Client::Framework::GameConfig::ApplicationVersion() << "\n";
        return 0;
    }

    // A log that cannot be opened is reported, and the run goes on without it.
    if (!args.logFile.empty() && !engine::Log::OpenFile(args.logFile))
        std::cerr << "lumirose: cannot write log " << args.logFile << "\n";

    // The roots come first because the default settings are themselves looked up as a resource.
    engine::Resources::SetRoots(resourceRoots(args));
    if (auto defaults = engine::Resources::Locate("Settings/settings", {".json"}))
        engine::Settings::MergeFile(*defaults);
    engine::Settings::MergePlayerFile(xdgDir("XDG_CONFIG_HOME", ".config") / "settings.json");
    // Applied after both files and before the first setting is read below, so --set
    // log.level=debug already counts for this start.
    for (auto& s : args.sets) engine::Settings::Override(s);
    if (auto level = engine::Settings::GetString("log.level", "");
        !level.empty() && !engine::Log::SetMinimumLevel(level))
        std::cerr << "lumirose: log.level wants debug, info, warning or error\n";
    // Where this copy of the game reads its resources from (an installed one: its own share/lumirose).
    {
        std::string roots;
        for (const auto& r : engine::Resources::Roots()) roots += (roots.empty() ? "" : ":") + r.string();
        engine::Log::Debug("lumirose " + Client::Framework::GameConfig::ApplicationVersion() + ", resources from " +
                           roots);
    }

    // Seeded before the engine and the scene exist, so random numbers drawn while they are set up
    // follow the seed too.
    if (!args.seed.empty()) {
        try {
            engine::Random::Seed(static_cast<uint32_t>(std::stoul(args.seed)));
        } catch (...) {
            std::cerr << "lumirose: --seed wants a number\n";
            return 2;
        }
    }

    engine::EngineOptions opts;
    opts.headless = args.headless;
    opts.renderEveryFrame = args.render;
    opts.fixedClock = args.fixedClock;
    opts.maxFrames = args.frames;
    opts.dataDir = args.dataDir.empty() ? xdgDir("XDG_DATA_HOME", ".local/share") : fs::path(args.dataDir);
    opts.windowWidth = args.width;
    opts.windowHeight = args.height;
    std::error_code ec;
    // A folder that already exists is no error. It must exist before the lock file inside it can
    // be opened.
    fs::create_directories(opts.dataDir, ec);
    if (ec) {
        std::cerr << "lumirose: cannot create data folder " << opts.dataDir << ": " << ec.message() << "\n";
        return 2;
    }

    // Must come before the lock is taken below: DumpPrefs opens the same file and locks it itself,
    // and flock treats two separate opens as rivals even within one process.
    if (args.dumpPrefs) return lumirose::DumpPrefs(opts.dataDir);

    // One running game per data folder: a second one would fight the first over the save file.
    int lockFd = ::open((opts.dataDir / ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        std::cerr << "lumirose: cannot use " << (opts.dataDir / ".lock") << ": " << std::strerror(errno) << "\n";
        return 4;
    }
    // LOCK_NB refuses at once instead of waiting for the other game to end. The descriptor stays
    // open for the rest of the run; the system drops the lock when the process ends, even by a
    // crash, so a leftover .lock file blocks nobody.
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        std::cerr << "lumirose: another lumirose is already running with the data folder " << opts.dataDir << "\n";
        return 4;
    }

    engine::Engine eng(opts);
    if (!eng.Init()) {
        std::cerr << "lumirose: the display could not be opened (try --headless)\n";
        return 2;
    }
    // Follows Init because the window icon needs the renderer, and precedes the script set-up
    // because InstallScriptCommands reads the context that is set here.
    lumirose::InstallServices(eng);
    // Work the first frame would otherwise stall on: opening (on a first start, creating) the save
    // store, and the digest library loading its providers for the save's check values.
    (void)eng.prefs();
    (void)Client::Framework::Md5::HexDigest("lumirose");

    // Declared after eng, so it is destroyed first; the engine it was built on outlives it.
    std::unique_ptr<engine::ScriptRunner> runner;
    if (!args.script.empty()) {
        std::vector<std::string> lines;
        if (!engine::ScriptRunner::LoadFile(args.script, lines, error)) {
            std::cerr << "lumirose: " << error << "\n";
            return 2;
        }
        runner =
            std::make_unique<engine::ScriptRunner>(eng, std::move(lines), fs::path(args.script).filename().string());
        lumirose::InstallScriptCommands(eng, *runner);
        // Step calls this after polling events and before updating the world, then checks for a
        // quit again, so a script that quits here ends the run without another update.
        eng.SetAutomation([&runner] { runner->BeforeFrame(); });
    }

    // --scene is the caller's own choice and fails loudly; a scene named by a settings file falls back
    // to the boot scene, so a bad setting never keeps the game from starting.
    std::string scene = !args.scene.empty() ? args.scene : engine::Settings::GetString("startScene", kBootScene);
    bool loaded = eng.world().LoadSceneNow(scene);
    // The last condition avoids trying the boot scene a second time when it is the one that just
    // failed.
    if (!loaded && args.scene.empty() && scene != kBootScene) {
        engine::Log::Warning("settings: startScene " + scene + " could not be loaded; starting with " + kBootScene);
        scene = kBootScene;
        loaded = eng.world().LoadSceneNow(scene);
    }
    if (!loaded) {
        std::cerr << "lumirose: scene " << scene << " could not be loaded (see the log)\n";
        return 3;
    }
    // The frames run here so the tree of the last one can be printed while the world still exists;
    // Run() then finds the quit already asked for and shuts the engine down.
    while (eng.Step()) {
    }
    if (args.dumpUi) std::cout << engine::ScriptRunner::DumpUi(eng) << std::flush;
    // Init returns at once here because the engine is already initialised, so what remains is the
    // shutdown and the exit code.
    int code = eng.Run();
    // A failed script replaces whatever code the engine returned; without --script there is no
    // runner and the code stands.
    if (runner && runner->failed()) code = 1;
    return code;
}
