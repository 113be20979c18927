// A player action writes several related keys and asks for one save. If the game is killed at any
// moment, the next start must see each action whole or not at all: never a counter that disagrees
// with its text, or two markers at once.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/store/PrefStore.h"
#include "engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using test::TempDir;

// Action n: counter n, its text, half of it as a float, and a marker key moved from n-1 to n.
void RunAction(PrefStore& store, int n) {
    store.SetInt("counter", n);
    store.SetString("counterText", std::to_string(n));
    store.SetFloat("counterHalf", static_cast<float>(n) * 0.5f);
    store.DeleteKey("marker" + std::to_string(n - 1));
    store.SetInt("marker" + std::to_string(n), n);
    store.RequestFlush();
    store.FlushIfRequested();
}

// The child plays actions until it is killed; it says when the first one is on disk, and gives up
// by itself after a while so a broken parent never leaves it behind.
[[noreturn]] void PlayUntilKilled(const std::filesystem::path& file, int readyFd) {
    Log::SetConsoleEnabled(false);
    PrefStore store(file);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int n = store.GetInt("counter") + 1; std::chrono::steady_clock::now() < giveUp; ++n) {
        RunAction(store, n);
        if (readyFd >= 0) {
            const char byte = static_cast<char>(store.GetInt("counter") == n ? 1 : 0);
            (void)!write(readyFd, &byte, 1);
            close(readyFd);
            readyFd = -1;
        }
    }
    _exit(0);
}

bool WaitForReady(int fd) {
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    return poll(&p, 1, 5000) == 1 && read(fd, &byte, 1) == 1 && byte == 1;
}

// What survives a kill must be one whole action: returns the action number, or fails.
int CheckWholeAction(const std::filesystem::path& file) {
    PrefStore store(file);
    const int n = store.GetInt("counter", -1);
    EXPECT_GT(n, 0);
    EXPECT_EQ(store.GetString("counterText"), std::to_string(n));
    EXPECT_EQ(store.GetFloat("counterHalf", -1.f), static_cast<float>(n) * 0.5f);
    int markers = 0;
    for (const auto& e : store.Entries()) {
        if (e.key.rfind("marker", 0) == 0) {
            ++markers;
            EXPECT_EQ(e.key, "marker" + std::to_string(n));
        }
    }
    EXPECT_EQ(markers, 1);
    return n;
}

TEST(PrefStoreCrashTest, KilledMidActionLeavesEachActionWholeOrAbsent) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    std::mt19937 rng(20240501);
    int lastSeen = 0;
    for (const int delayMs : {0, 1, 3, 8, 20, 45}) {
        SCOPED_TRACE("kill after " + std::to_string(delayMs) + " ms");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            PlayUntilKilled(file, pipeFds[1]);
        }
        close(pipeFds[1]);
        const bool ready = WaitForReady(pipeFds[0]);
        close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs) +
                                    std::chrono::microseconds(rng() % 1000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(ready) << "the child never saved its first action";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before the kill";

        const int n = CheckWholeAction(file);
        EXPECT_GT(n, lastSeen) << "an action that was reported saved went missing";
        lastSeen = n;
        EXPECT_TRUE(dir.FilesStartingWith("prefs.db.corrupt-").empty()) << "a kill must not damage the file";
    }
}

}  // namespace
}  // namespace engine
