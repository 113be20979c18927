// The game as a player starts it: a child process of the real binary on a fresh data folder, in a real
// window (SDL's X11 driver when a display such as Xvfb is there, else its offscreen driver: a window
// with a software renderer and the real clock, without a display), sound off.
//   BM_Launch/first      the first start: the three first-run messages are answered with Return
//   BM_Launch/returning  the next start on the same data folder
// Counters: idle_s (process start to the "Idle" log line), longest_frame_ms (longest frame before it,
// from the game's own "debug.frameTimes" lines), rss_idle_MB (resident at "Idle"), cpu_idle_pct (share
// of one core over 5 s of the still main screen).
// Run: make bench ARGS=--benchmark_filter=BM_Launch (resident memory over every screen: MemoryBench.cpp)
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first start's three messages answered with Return (as tests/framework/HeadlessGame.h does).
constexpr const char* kAnswerFirstRunToIdle =
    "wait-for DialogManager/TextDialog/Frame/OkButton 20\nwait 0.5\n"
    "key Return\nwait 0.6\nkey Return\nwait 0.6\nkey Return\nwait-log Idle 20\n";

// A fresh folder under /tmp, removed with the object.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "lumirose-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~Folder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

long rssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}
long hwmKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}
// User + system CPU seconds of a process.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = all.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The game binary with a script; every log line (stderr) goes to onLine with the time since the start.
class Child {
public:
    Child(const fs::path& dataDir, const fs::path& script, bool window) {
        // The game's log file is a pipe this side reads as the lines come (the log flushes every line).
        auto fifo = script.parent_path() / ("log-" + script.stem().string() + ".fifo");
        std::error_code ec;
        fs::remove(fifo, ec);
        if (mkfifo(fifo.c_str(), 0600) != 0) return;
        fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd_ < 0) return;
        start_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (window && !getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
            std::vector<std::string> args{LUMIROSE_BINARY, "--data-dir", dataDir.string(), "--script", script.string(),
                                          "--set", "debug.frameTimes=true", "--log", fifo.string()};
            if (window) args.insert(args.end(), {"--window", "360x640"});
            else args.emplace_back("--headless");
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] double Since() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
    // Reads log lines until until(line) is true or the child ends or the time passes; false on those.
    bool ReadUntil(const std::function<bool(const std::string&)>& until, double timeoutS) {
        auto deadline = Clock::now() + std::chrono::duration<double>(timeoutS);
        while (Clock::now() < deadline) {
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                lines.push_back(line);
                if (until(line)) return true;
                continue;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n < 0) continue;
            if (n == 0) {
                // No writer yet (the game has not opened its log) or none any more (it ended).
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                    done_ = true;
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
        return false;
    }
    int Wait(double timeoutS) {
        auto deadline = Clock::now() + std::chrono::duration<double>(timeoutS);
        int status = 0;
        while (Clock::now() < deadline) {
            ReadUntil([](const std::string&) { return false; }, 0.05);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                done_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -2;
    }
    std::vector<std::string> lines;

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool done_ = false;
    std::string buffer_;
    Clock::time_point start_;
};

double longestFrameMs(const std::vector<std::string>& lines) {
    double longest = 0;
    for (auto& l : lines) {
        auto at = l.find(" took ");
        if (l.find("the longest so far") == std::string::npos || at == std::string::npos) continue;
        longest = std::max(longest, std::atof(l.c_str() + at + 6));
    }
    return longest;
}

fs::path writeScript(const fs::path& dir, const std::string& name, const std::string& text) {
    auto file = dir / name;
    std::ofstream(file) << text;
    return file;
}

// One start to "Idle" and 5 s on the still main screen.
void launch(benchmark::State& state, bool first) {
    Folder folder;
    auto data = folder.path() / "data";
    fs::create_directories(data);
    bool window = true;
    auto firstScript = writeScript(folder.path(), "first.script", std::string(kAnswerFirstRunToIdle) + "wait 6\nquit\n");
    auto againScript = writeScript(folder.path(), "again.script", "wait-log Idle 30\nwait 6\nquit\n");
    if (!first) {
        Child setup(data, firstScript, window);
        setup.Wait(60);
    }
    for (auto _ : state) {
        Child child(data, first ? firstScript : againScript, window);
        bool idle = child.ReadUntil(
            [](const std::string& l) { return l.find("Idle") != std::string::npos && l.find("wait-log") == std::string::npos; }, 60);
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
        state.SetIterationTime(idleS);
        state.counters["idle_s"] = idleS;
        state.counters["longest_frame_ms"] = longest;
        state.counters["rss_idle_MB"] = static_cast<double>(rss) / 1024.0;
        state.counters["cpu_idle_pct"] = cpu * 100.0;
        state.SetLabel(getenv("DISPLAY") ? "x11 window" : "offscreen window (no display)");
    }
}

void BM_Launch_First(benchmark::State& state) { launch(state, true); }
void BM_Launch_Returning(benchmark::State& state) { launch(state, false); }
BENCHMARK(BM_Launch_First)->Name("BM_Launch/first")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Launch_Returning)->Name("BM_Launch/returning")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
