// What the real program leaves on disk and in its log: the player's files are theirs alone, a release
// log holds no raw data or identifiers unless asked for, and a dump of a damaged save changes nothing.
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/HeadlessGame.h"

namespace fs = std::filesystem;

namespace {

// The exit code stays -1 when the pipe can't be opened or the program doesn't exit normally, so a
// check for 0 fails in those cases too.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

// Runs the real binary through the shell and collects its standard output. `args` is pasted in as
// it is, so callers quote their own paths and add `2>&1` when they want the error output as well.
// The dummy SDL drivers let it run without a display or sound device.
ProgramRun Play(const std::string& args) {
    ProgramRun run;
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(LUMIROSE_BINARY) + "' " + args;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return run;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) run.out.append(buf.data(), n);
    // Called only after the output was read to its end, since a child with a full pipe would wait
    // for a reader. `pclose` returns a wait status, not the exit code, so it has to be unpacked
    // first.
    const int status = ::pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The permission bits alone: the mask drops the file type, so a regular file with mode 0100600
// gives 0600. A path that can't be read gives -1, which equals no expected mode.
int Mode(const fs::path& p) {
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class PlayerFilesTest : public HeadlessGame {
protected:
    // A first run to the main screen; the log goes to `log`.
    // A start to "Idle"; a first start answers its three messages on the way, a later one has none.
    ProgramRun FirstRun(const fs::path& game, const fs::path& logFile, const std::string& extra = "",
                        bool firstStart = true) {
        // The stream is a temporary, so the script is written out and closed at the end of this
        // statement, before the program reads it. A later start must use the short script, because
        // the messages that the long one answers don't come up again.
        std::ofstream(dataDir / "idle.script") << (firstStart ? kAnswerFirstRunToIdle : "wait-log Idle 20\n") << "quit\n";
        return Play("--headless --data-dir '" + game.string() + "' --log '" + logFile.string() + "' --script '" +
                    (dataDir / "idle.script").string() + "' " + extra + " 2>&1");
    }
};

TEST_F(PlayerFilesTest, SaveCacheAndLogAreTheOwnersAlone) {
    const auto game = dataDir / "game";
    // The log goes beside the game folder, not into it, so its mode is checked separately from the
    // folder's.
    ASSERT_EQ(FirstRun(game, dataDir / "log.txt").exitCode, 0);
    EXPECT_EQ(Mode(game), 0700);
    EXPECT_EQ(Mode(game / "Master"), 0700);
    EXPECT_EQ(Mode(game / "prefs.sqlite3"), 0600);
    EXPECT_EQ(Mode(dataDir / "log.txt"), 0600);
    int tables = 0;
    for (const auto& entry : fs::directory_iterator(game / "Master")) {
        EXPECT_EQ(Mode(entry.path()), 0600) << entry.path();
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary was left behind";
        ++tables;
    }
    // Without this count, an empty cache folder would pass the loop above without checking a
    // single file.
    EXPECT_GT(tables, 10);
}

TEST_F(PlayerFilesTest, ReleaseLogsAtInfoUnlessDebugIsAskedFor) {
    if (engine::Log::IsDebugBuild()) GTEST_SKIP() << "debug builds log everything";
    struct Case {
        const char* name;
        std::string extra;
        bool debugLines;
    };
    const Case cases[] = {{"release default", "", false}, {"--set log.level=debug", "--set log.level=debug", true}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and log, so debug lines from one can't turn up in the
        // other's check.
        const auto game = dataDir / ("game" + std::to_string(index));
        const auto logFile = dataDir / ("log" + std::to_string(index++) + ".txt");
        ASSERT_EQ(FirstRun(game, logFile, c.extra).exitCode, 0);
        ASSERT_EQ(FirstRun(game, logFile, c.extra, false).exitCode, 0);  // a second start, as every later one
        // Error output is left out on purpose: `out` has to parse as JSON.
        const ProgramRun dump = Play("--dump-prefs --data-dir '" + game.string() + "'");
        ASSERT_EQ(dump.exitCode, 0);
        std::string userId;
        for (const auto& entry : nlohmann::json::parse(dump.out))
            if (entry["key"] == "UserId") userId = entry["value"].get<std::string>();
        // An empty id would be "found" in any text, so the search below means something only once
        // a real id was read.
        ASSERT_GE(userId.size(), 8u);

        const std::string text = ReadAll(logFile);
        // Shows that the log was written at all; otherwise the checks for missing text would pass
        // on an empty file.
        ASSERT_NE(text.find("[I] "), std::string::npos);
        EXPECT_EQ(text.find("[D] ") != std::string::npos, c.debugLines);
        if (!c.debugLines) {
            EXPECT_EQ(text.find("Asset json:"), std::string::npos) << "whole tables are debug lines";
            EXPECT_EQ(text.find("SaveList:"), std::string::npos) << "saved lists are raw data";
        }
        // Works both ways: the id must be absent by default and present once debug is asked for,
        // which also proves that the search can find it.
        EXPECT_EQ(text.find(userId) != std::string::npos, c.debugLines) << "the player's id is an identifier";
    }
}

TEST_F(PlayerFilesTest, DumpOfADamagedSaveReportsAndChangesNothing) {
    const auto game = dataDir / "game";
    fs::create_directories(game);
    // One repeated byte has no SQLite header, so the file can't be opened as a database.
    const std::string garbage(5000, '\x5a');
    std::ofstream(game / "prefs.sqlite3", std::ios::binary) << garbage;
    const ProgramRun dump = Play("--dump-prefs --data-dir '" + game.string() + "' 2>&1");
    EXPECT_NE(dump.exitCode, 0);
    EXPECT_NE(dump.out.find("cannot be read"), std::string::npos) << dump.out;
    EXPECT_EQ(dump.out.find("[]"), std::string::npos) << "a damaged save is not an empty one";
    EXPECT_EQ(ReadAll(game / "prefs.sqlite3"), garbage);
    for (const auto& entry : fs::directory_iterator(game)) {
        // Only the save itself and the lock file may be there. A `-wal` file or a copy set aside
        // would fail here.
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "prefs.sqlite3" || name == ".lock") << "the dump created " << name;
    }

    // A healthy save still dumps, and exits 0.
    const auto healthy = dataDir / "healthy";
    ASSERT_EQ(FirstRun(healthy, dataDir / "log.txt").exitCode, 0);
    // The counterpart to the damaged save: a dump that failed every time would pass the checks
    // above but not this one.
    const ProgramRun ok = Play("--dump-prefs --data-dir '" + healthy.string() + "'");
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_NE(ok.out.find("\"StartUp\""), std::string::npos);
}
