// Time of the build-time asset generation: the sound generator and the art generator run as the
// build runs them, into a fresh folder each time.
#include <benchmark/benchmark.h>

#if defined(LUMIROSE_ARTGEN_BIN) && defined(LUMIROSE_SOUNDGEN_BIN) && defined(LUMIROSE_SOURCE_RESOURCES)

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Times two generator programs as child processes: one benchmark runs the sound generator alone,
// the other follows it with the art generator on the same folder. Each iteration makes a folder,
// passes its path on the command line, checks the exit status and removes the folder, all inside
// the timed loop.
extern char** environ;

namespace {

// Runs a program with an argument vector (no shell) and waits for it; its output is discarded.
bool RunProgram(std::vector<std::string> args) {
    // The pointers reach into args, so the strings must stay alive and unresized until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1 /*O_WRONLY*/, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    // A child killed by a signal fails here too, as does exit code 127 from a program that could
    // not be executed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::filesystem::path FreshFolder() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/lumirose_assetbench_XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

void BM_SoundGeneration(benchmark::State& state) {
    for (auto _ : state) {
        const auto out = FreshFolder();
        if (!RunProgram({LUMIROSE_SOUNDGEN_BIN, "--out", out.string(), "--list", (out / "sounds.json").string()}))
            state.SkipWithError("lumirose_soundgen failed");
        std::filesystem::remove_all(out);
    }
}

void BM_FullAssetGeneration(benchmark::State& state) {
    for (auto _ : state) {
        const auto out = FreshFolder();
        const std::string list = (out / "sounds.json").string();
        // The art generator is given the list path the sound generator was told to write, so it
        // runs second and not at all if the first fails.
        const bool ok = RunProgram({LUMIROSE_SOUNDGEN_BIN, "--out", out.string(), "--list", list}) &&
                        RunProgram({LUMIROSE_ARTGEN_BIN, "--resources", LUMIROSE_SOURCE_RESOURCES, "--out", out.string(),
                                    "--sounds", list});
        if (!ok) state.SkipWithError("asset generation failed");
        std::filesystem::remove_all(out);
    }
}

}  // namespace

// The count is fixed because the work happens in child processes: the benchmark's own CPU time
// stays tiny and would otherwise drive the iteration count far up.
BENCHMARK(BM_SoundGeneration)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullAssetGeneration)->Unit(benchmark::kMillisecond)->Iterations(3);

#endif
