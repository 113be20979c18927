// Files read at start: whatever a player puts at the path is read whole or refused with a reason,
// never thrown or waited on; the player's settings file cannot change the keys that check the save.
#include "engine/core/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each case builds something at its own path in one shared temp folder, reads it with a limit of
// 64 bytes, then compares status, reason and bytes. SCOPED_TRACE puts the case's name into a
// failure message, because the checks are the same lines for the whole table.
TEST(FileRead, AnythingAtThePathIsReadWholeOrRefusedWithAReason)
{
    testsupport::TempDir dir;
    // `reason` is looked up as a substring, so the empty text in the Ok and Missing rows matches
    // whatever the reader gives.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        FileRead::Status status;
        const char* reason;
    };
    // The zero byte inside "a\0b" shows up a reader that stops at the end of a C string, and 65
    // characters is one more than the limit of 64. Opening a pipe for a plain read waits for a
    // writer, so a reader that opens before it looks would hang here.
    const Case cases[] = {
        {"a file", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string("a\0b", 3); }, FileRead::Status::Ok, ""},
        {"an empty file", [](const fs::path& p) { std::ofstream{p}; }, FileRead::Status::Ok, ""},
        {"nothing", [](const fs::path&) {}, FileRead::Status::Missing, ""},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, FileRead::Status::Refused, "is a folder"},
        {"a pipe with no writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, FileRead::Status::Refused, "not a regular file"},
        {"a file too large", [](const fs::path& p) { std::ofstream(p) << std::string(65, 'x'); }, FileRead::Status::Refused, "larger than 64 bytes"},
        {"a link to a folder", [](const fs::path& p) { fs::create_directories(p.string() + "-target"); fs::create_directory_symlink(p.string() + "-target", p); }, FileRead::Status::Refused, "is a folder"},
        {"below a file", [](const fs::path& p) { std::ofstream(p.parent_path() / "plain"); }, FileRead::Status::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = dir / (std::string(c.name) + ".json");
        // The parent here is the regular file "plain", which `make` creates, so the path can't
        // exist and counts as missing.
        if (std::string(c.name) == "below a file") file = dir / "plain" / "settings.json";
        c.make(file);
        const auto read = FileRead::Read(file, 64);
        EXPECT_EQ(read.status, c.status);
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
        if (read.ok()) EXPECT_EQ(read.bytes, std::string(c.name) == "a file" ? std::string("a\0b", 3) : std::string());
    }
}

TEST(FileRead, ThePlayersSettingsFileCannotSetTheKeysThatCheckTheSave)
{
    testsupport::TempDir dir;
    std::vector<std::string> warnings;
    // The listener holds `warnings` by reference, so it's removed before the test ends.
    const int listener = Log::AddListener([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    Settings::Clear();
    // The keys have to be in place first, since the player's file then tries to blank them with ""
    // and [].
    Settings::MergeJson({{"prefs.privateKey", "iN8ljaTQfMlqcFS0N6af"}, {"prefs.integrityKeys", {"PQ70m", "e3wU5"}}});
    const auto file = dir / "settings.json";
    std::ofstream(file) << R"({"prefs.privateKey": "", "prefs.integrityKeys": [], "slideshowInterval": 5})";
    ASSERT_TRUE(Settings::MergePlayerFile(file));
    EXPECT_EQ(Settings::GetString("prefs.privateKey"), "iN8ljaTQfMlqcFS0N6af");
    EXPECT_EQ(Settings::GetStringList("prefs.integrityKeys").size(), 2u);
    EXPECT_EQ(Settings::GetInt("slideshowInterval"), 5);  // the rest of the file holds
    // One warning covers both refused keys.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("may not set prefs.privateKey, prefs.integrityKeys"), std::string::npos) << warnings[0];

    // A folder where the file should be is one log line and changes nothing.
    warnings.clear();
    // The regular file has to go first, or no folder could be made under its name.
    fs::remove(file);
    fs::create_directories(file);
    EXPECT_FALSE(Settings::MergePlayerFile(file));
    EXPECT_FALSE(Settings::MergeFile(file));
    // Two refused calls, one warning from each.
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(Settings::GetInt("slideshowInterval"), 5);
    Log::RemoveListener(listener);
    // Settings are shared by the whole process, so they're emptied for whichever test comes next.
    Settings::Clear();
}

}  // namespace
}  // namespace engine
