// The game as a player starts it, for the benchmarks that measure a start: a child process of the real
// binary on a data folder, its log lines read as they come, in a real window on a private X server
// (Xvfb, started and stopped by the benchmark). Without Xvfb these benchmarks fail and say so: a window
// on SDL's offscreen driver draws through other paths than a player's window.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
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

namespace launchbench {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first start's three messages answered with Return (as tests/framework/HeadlessGame.h does).
inline constexpr const char* kAnswerFirstRunToIdle =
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
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline fs::path writeScript(const fs::path& dir, const std::string& name, const std::string& text) {
    auto file = dir / name;
    std::ofstream(file) << text;
    return file;
}

inline long statusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}
inline long rssKb(pid_t pid) { return statusKb(pid, "VmRSS:"); }
inline long hwmKb(pid_t pid) { return statusKb(pid, "VmHWM:"); }

// User + system CPU seconds of a process.
inline double cpuSeconds(pid_t pid) {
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

// The Xvfb program on the PATH, or "".
inline std::string findXvfb() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        fs::path candidate = fs::path(dir) / "Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

// A private X server for the children of one benchmark: Xvfb picks a free display number itself and
// writes it to a pipe (-displayfd), so benchmarks running at the same time never share or collide.
// Stopped with the object. name() is "" when Xvfb is not installed or did not come up.
class VirtualDisplay {
public:
    VirtualDisplay() {
        std::string xvfb = findXvfb();
        if (xvfb.empty()) return;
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
            execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        // The number comes as a line once the server accepts connections.
        std::string number;
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char c = 0;
            if (read(fds[0], &c, 1) != 1) break;
            if (c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            Stop();
            return;
        }
        name_ = ":" + number;
    }
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    [[nodiscard]] const std::string& name() const { return name_; }
    // What the children draw into, for the benchmark's label.
    [[nodiscard]] std::string label() const { return "x11 window (Xvfb " + name_ + ")"; }
    // False, with the benchmark failed and the reason given, when there is no X server to draw into.
    template <class State>
    bool Required(State& state) const {
        if (!name_.empty()) return true;
        state.SkipWithError(findXvfb().empty() ? "Xvfb is not installed (scripts/deps.sh installs the xvfb package): "
                                                 "this benchmark measures a real window"
                                               : "Xvfb did not start");
        return false;
    }

private:
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline && waitpid(pid_, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        name_.clear();
    }
    pid_t pid_ = -1;
    std::string name_;
};

// The game binary with a script; every log line (the game writes its log to a pipe this side reads,
// flushed each line) is kept in `lines`.
//   display: an X display name to open the window on.
//   cpu: the one processor the game may run on (all its threads), or -1 for any.
class Child {
public:
    Child(const fs::path& dataDir, const fs::path& script, bool window, const std::string& display = "",
          const std::vector<std::string>& extra = {}, int cpu = -1) {
        auto fifo = script.parent_path() / ("log-" + script.stem().string() + ".fifo");
        std::error_code ec;
        fs::remove(fifo, ec);
        if (mkfifo(fifo.c_str(), 0600) != 0) return;
        fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd_ < 0) return;
        start_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            // Files a script names without a folder (a screenshot) land beside the script, in the
            // benchmark's temporary folder, not wherever the benchmark was started.
            if (chdir(script.parent_path().c_str()) != 0) _exit(126);
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (window) {
                setenv("DISPLAY", display.c_str(), 1);
                setenv("SDL_VIDEODRIVER", "x11", 1);
            }
            if (cpu >= 0) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(125);
            }
            // LUMIROSE_GAME runs another build of the game the same way (a before/after figure).
            const char* game = getenv("LUMIROSE_GAME");
            std::vector<std::string> args{game && *game ? game : LUMIROSE_BINARY, "--data-dir", dataDir.string(), "--script", script.string(),
                                          "--set", "debug.frameTimes=true", "--log", fifo.string()};
            if (window) args.insert(args.end(), {"--window", "360x640"});
            else args.emplace_back("--headless");
            args.insert(args.end(), extra.begin(), extra.end());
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
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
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
                times.push_back(Since());
                if (until(line)) return true;
                continue;
            }
            if (fd_ < 0) return false;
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
            if (done_) return 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                done_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -2;
    }
    std::vector<std::string> lines;
    std::vector<double> times;  // seconds since the start at which each line was read

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool done_ = false;
    std::string buffer_;
    Clock::time_point start_;
};

// The game's "Idle" line (not the script's own wait for it).
inline bool isIdleLine(const std::string& l) {
    return l.find("Idle") != std::string::npos && l.find("wait-log") == std::string::npos;
}

// The longest frame the game reported ("debug.frameTimes") among the lines read so far.
inline double longestFrameMs(const std::vector<std::string>& lines) {
    double longest = 0;
    for (auto& l : lines) {
        auto at = l.find(" took ");
        if (l.find("the longest so far") == std::string::npos || at == std::string::npos) continue;
        longest = std::max(longest, std::atof(l.c_str() + at + 6));
    }
    return longest;
}

// Every frame's length in ms ("debug.frameTimes" with "debug.slowFrameMs=0") between the script's
// "log FROM" and "log TO" lines, over every such stretch.
inline std::vector<double> frameMsBetween(const std::vector<std::string>& lines, const std::string& from, const std::string& to) {
    std::vector<double> out;
    bool in = false;
    for (auto& l : lines) {
        if (l.find("script: " + from) != std::string::npos) in = true;
        else if (l.find("script: " + to) != std::string::npos) in = false;
        else if (in) {
            auto at = l.find(" took ");
            if (at != std::string::npos && l.find("frame ") != std::string::npos) out.push_back(std::atof(l.c_str() + at + 6));
        }
    }
    return out;
}

// The value below which `share` (0..1) of the values lie.
inline double percentile(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t at = static_cast<size_t>(share * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

}  // namespace launchbench
