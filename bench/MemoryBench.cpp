// Resident memory of the game as a player runs it: a child process of the real binary on a fresh data
// folder, in a real window (a private Xvfb when it is installed, else SDL's offscreen driver), sound off.
//   BM_MemoryTour   the first start to "Idle", then every screen the game has (bench/memory_tour.script)
// Counters: rss_idle_MB (resident at "Idle"), peak_rss_MB (the most resident at any time, VmHWM),
// final_rss_MB (back on the main screen at the end), longest_frame_ms (the longest frame of the whole
// run, from the game's "debug.frameTimes" lines), error_lines (log lines at error level).
// Run: make bench ARGS=--benchmark_filter=BM_MemoryTour   (LUMIROSE_GAME=path: that binary instead)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace memorybench {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kAnswerFirstRunToIdle =
    "wait-for DialogManager/TextDialog/Frame/OkButton 20\nwait 0.5\n"
    "key Return\nwait 0.6\nkey Return\nwait 0.6\nkey Return\nwait-log Idle 20\n";

long statusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// A private X server: Xvfb picks a free display itself and writes its number to a pipe (-displayfd).
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 100) <= 0) continue;
            char c[16];
            ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (auto nl = number.find('\n'); nl != std::string::npos) name_ = ":" + number.substr(0, nl);
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The game with a script in a window; its log comes through a pipe, line by line.
class Child {
public:
    Child(const fs::path& dir, const fs::path& script, const std::string& display) {
        auto fifo = dir / "log.fifo";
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
            if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
            else if (!getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
            // LUMIROSE_GAME runs another build of the game on the same tour (a before/after figure).
            const char* game = getenv("LUMIROSE_GAME");
            std::vector<std::string> args{game && *game ? game : LUMIROSE_BINARY, "--data-dir", (dir / "data").string(), "--script", script.string(),
                                          "--log", fifo.string(), "--window", "360x640",
                                          "--set", "debug.frameTimes=true"};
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
    // Log lines until until(line) holds; false when the child ends or the time passes first.
    bool ReadUntil(const std::function<bool(const std::string&)>& until, double timeoutS) {
        auto deadline = Clock::now() + std::chrono::duration<double>(timeoutS);
        while (Clock::now() < deadline) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                lines.push_back(buffer_.substr(0, nl));
                buffer_.erase(0, nl + 1);
                if (until(lines.back())) return true;
                continue;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                buffer_.append(chunk, static_cast<size_t>(n));
            } else if (n == 0) {
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                    done_ = true;
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return false;
    }
    void Wait(double timeoutS) {
        auto deadline = Clock::now() + std::chrono::duration<double>(timeoutS);
        while (!done_ && Clock::now() < deadline) {
            ReadUntil([](const std::string&) { return false; }, 0.05);
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) done_ = true;
        }
    }
    std::vector<std::string> lines;

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool done_ = false;
    std::string buffer_;
    Clock::time_point start_;
};

bool isIdleLine(const std::string& l) { return l.find("Idle") != std::string::npos && l.find("wait-log") == std::string::npos; }

double longestFrameMs(const std::vector<std::string>& lines) {
    double longest = 0;
    for (auto& l : lines) {
        auto at = l.find(" took ");
        if (l.find("the longest so far") == std::string::npos || at == std::string::npos) continue;
        longest = std::max(longest, std::atof(l.c_str() + at + 6));
    }
    return longest;
}

void BM_MemoryTour(benchmark::State& state) {
    std::ifstream tourFile(fs::path(LUMIROSE_TEST_DIR) / ".." / "bench" / "memory_tour.script");
    std::stringstream tour;
    tour << tourFile.rdbuf();
    if (tour.str().empty()) {
        state.SkipWithError("bench/memory_tour.script is missing");
        return;
    }
    VirtualDisplay display;
    for (auto _ : state) {
        std::string pattern = (fs::temp_directory_path() / "lumirose-memory-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            state.SkipWithError("no temporary folder");
            break;
        }
        const fs::path dir = pattern;
        fs::create_directories(dir / "data");
        auto script = dir / "tour.script";
        std::ofstream(script) << kAnswerFirstRunToIdle << tour.str();
        long idleRss = 0, finalRss = 0, peak = 0;
        bool ended = false;
        double seconds = 0, longest = 0;
        int errors = 0;
        {
            Child child(dir, script, display.name());
            bool idle = false;
            child.ReadUntil(
                [&](const std::string& l) {
                    if (!idle && isIdleLine(l)) {
                        idle = true;
                        idleRss = statusKb(child.pid(), "VmRSS:");
                    }
                    if (l.find("tour_end") != std::string::npos) ended = true;
                    return ended;
                },
                240);
            if (ended) {
                child.ReadUntil([](const std::string&) { return false; }, 1.0);
                finalRss = statusKb(child.pid(), "VmRSS:");
                peak = statusKb(child.pid(), "VmHWM:");
                seconds = child.Since();
            }
            child.Wait(30);
            for (auto& l : child.lines) errors += l.rfind("[E]", 0) == 0 ? 1 : 0;
            longest = longestFrameMs(child.lines);
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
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
        state.SetLabel(display.name().empty() ? "offscreen window (no display)" : "x11 window on Xvfb");
    }
}
BENCHMARK(BM_MemoryTour)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace memorybench
