/*
 * Saves a set of player prefs to a JSON archive in one data folder and loads it in another. Fill
 * writes the prefs, SaveArchive::Export puts them in a file beside the data folder, and
 * OtherFolder moves the fixture to a second folder with a newly started engine before
 * SaveArchive::Import reads the file back. One test follows a good archive through to the restored
 * values, the other feeds in altered ones and expects the current prefs to stay.
 */
#include "framework/core/SaveArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {
namespace {

class SaveArchiveTest : public HeadlessGame {
protected:
    void TearDown() override
    {
        // The error_code overload reports a failed delete through ec instead of throwing, so the
        // base TearDown still runs.
        std::error_code ec;
        std::filesystem::remove_all(other, ec);
        HeadlessGame::TearDown();
    }
    // The same machine's next data folder.
    void OtherFolder()
    {
        other = dataDir.string() + "-other";
        // dataDir has to change before StartEngine, so that the new engine comes up on the second
        // folder.
        dataDir = other;
        std::filesystem::create_directories(dataDir);
        StartEngine();
    }
    void Fill()
    {
        PlayerPrefsEx::SetInt("Coins", 1234);
        PlayerPrefsEx::SetFloat("BGMVolume", 0.35f);
        PlayerPrefsEx::SetString("UserId", "241224-0300-0742");
        PlayerPrefsEx::SetList<int>("GachaList", {3, 1, 4});
        Frames(1);
    }
    std::filesystem::path other;
};

TEST_F(SaveArchiveTest, AnExportedSaveImportsWholeIntoAnotherDataFolder)
{
    Fill();
    // The path is worked out once, before OtherFolder changes dataDir, so it still names the first
    // folder's export later on.
    const auto file = dataDir.parent_path() / (dataDir.filename().string() + "-save.json");
    ASSERT_TRUE(SaveArchive::Export(file));
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask keeps only the permission bits: the owner may read and write, nobody else has
    // access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    OtherFolder();
    PlayerPrefsEx::SetInt("Coins", 5);
    PlayerPrefsEx::SetInt("OnlyHere", 9);
    EXPECT_GE(SaveArchive::Import(file), 4);
    StartEngine();  // the next start reads the imported save
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), 1234);
    EXPECT_FLOAT_EQ(PlayerPrefsEx::GetFloat("BGMVolume"), 0.35f);
    EXPECT_EQ(PlayerPrefsEx::GetString("UserId"), "241224-0300-0742");
    EXPECT_EQ(PlayerPrefsEx::GetList<int>("GachaList"), (std::vector<int>{3, 1, 4}));
    // Import replaces the prefs and does not merge them: a key missing from the archive is gone
    // afterwards.
    EXPECT_FALSE(PlayerPrefsEx::HasKey("OnlyHere"));
    std::filesystem::remove(file);
}

TEST_F(SaveArchiveTest, AnArchiveThatDoesNotVerifyChangesNothing)
{
    Fill();
    const auto file = dataDir.parent_path() / (dataDir.filename().string() + "-save.json");
    ASSERT_TRUE(SaveArchive::Export(file));
    std::ifstream in(file);
    const auto good = nlohmann::json::parse(in);
    struct Case {
        const char* name;
        std::function<std::string()> text;
    };
    const Case cases[] = {
        {"an edited value", [&] {
             // Each case edits its own copy of the good archive, so one change never carries over
             // into the next case.
             auto j = good;
             for (auto& e : j["entries"])
                 if (e["key"] == "Coins") e["value"] = 999999;
             return j.dump();
         }},
        {"a value without its check", [&] {
             auto j = good;
             j["entries"].push_back({{"key", "Gems"}, {"type", "int"}, {"value", 500}});
             return j.dump();
         }},
        {"a value of the wrong kind", [&] {
             auto j = good;
             for (auto& e : j["entries"])
                 if (e["key"] == "Coins") e["value"] = "1234";
             return j.dump();
         }},
        {"not an archive", [] { return std::string("{\"entries\":[]}"); }},
        {"not JSON", [] { return std::string("PK\x03\x04 zip?"); }},
        {"empty", [] { return std::string(); }},
    };
    OtherFolder();
    PlayerPrefsEx::SetInt("Coins", 5);
    Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Import opens the file.
        std::ofstream(file, std::ios::trunc) << c.text();
        std::string why;
        EXPECT_EQ(SaveArchive::Import(file, &why), -1);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), 5);
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace Client::Framework
