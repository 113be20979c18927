/*
 * Moves saved preferences from one data folder to another through an archive file, and checks that
 * a bad archive leaves the target save as it was. Each test fills the preferences, exports to a
 * path beside the data folder, switches the engine to a second folder and works on the archive
 * there. Check and Import both take the keys that must be present and answer a count, or -1 with a
 * reason. A successful import is read back after one more StartEngine. The export path is worked
 * out before the switch, because OtherFolder changes dataDir.
 */
#include "framework/core/SaveArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/TextRules.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {
namespace {

class SaveArchiveTest : public HeadlessGame {
protected:
    void TearDown() override
    {
        // Failure is reported through ec instead of thrown, so the base TearDown still runs. If
        // OtherFolder was not called, the path is empty and nothing is removed.
        std::error_code ec;
        std::filesystem::remove_all(other, ec);
        HeadlessGame::TearDown();
    }
    // The same machine's next data folder.
    void OtherFolder()
    {
        // dataDir changes before StartEngine so that the new engine comes up on the sibling
        // folder. A second call would append the suffix again.
        other = dataDir.string() + "-other";
        dataDir = other;
        std::filesystem::create_directories(dataDir);
        StartEngine();
    }
    void Fill()
    {
        // Four values of four kinds, which is where the lower bound of 4 in the import tests comes
        // from. They cover every key in whole.
        PlayerPrefsEx::SetInt("Coins", 1234);
        PlayerPrefsEx::SetFloat("BGMVolume", 0.35f);
        PlayerPrefsEx::SetString("UserId", "241224-0300-0742");
        PlayerPrefsEx::SetList<int>("GachaList", {3, 1, 4});
        Frames(1);
    }
    std::filesystem::path other;
    // What this fixture's game always has; the game names its own list.
    const std::vector<std::string> whole = {"Coins", "UserId", "GachaList"};
};

TEST_F(SaveArchiveTest, AnExportedSaveImportsWholeIntoAnotherDataFolder)
{
    Fill();
    const auto file = dataDir.parent_path() / (dataDir.filename().string() + "-save.json");
    ASSERT_TRUE(SaveArchive::Export(file));
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits; 0600 lets only the owner read or write the exported save.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    OtherFolder();
    // One key clashes with the archive and one is absent from it. Afterwards Coins is 1234 and
    // OnlyHere is gone, so an import replaces the save and does not merge into it.
    PlayerPrefsEx::SetInt("Coins", 5);
    PlayerPrefsEx::SetInt("OnlyHere", 9);
    EXPECT_GE(SaveArchive::Check(file, whole), 4);
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), 5);  // a check changes nothing
    EXPECT_GE(SaveArchive::Import(file, whole), 4);
    StartEngine();  // the next start reads the imported save
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), 1234);
    EXPECT_FLOAT_EQ(PlayerPrefsEx::GetFloat("BGMVolume"), 0.35f);
    EXPECT_EQ(PlayerPrefsEx::GetString("UserId"), "241224-0300-0742");
    EXPECT_EQ(PlayerPrefsEx::GetList<int>("GachaList"), (std::vector<int>{3, 1, 4}));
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
    // Each lambda that edits the archive works on its own copy of good, so no case sees another's
    // change.
    const Case cases[] = {
        {"an edited value", [&] {
             auto j = good;
             // Only the number changes; the rest of the entry stays as it was exported for 1234.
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
             // The digits are the same, but a JSON string stands where the export wrote a number.
             for (auto& e : j["entries"])
                 if (e["key"] == "Coins") e["value"] = "1234";
             return j.dump();
         }},
        {"not an archive", [] { return std::string("{\"entries\":[]}"); }},
        {"an archive without entries", [] { return std::string(R"({"format":"lumirose-save","version":1,"entries":[]})"); }},
        {"only the Coins entries", [&] {
             auto j = good;
             j["entries"] = nlohmann::json::array();
             // These entries are copied unaltered, so none of them is wrong in itself; UserId and
             // GachaList are what the archive lacks.
             for (const auto& e : good["entries"])
                 if (e["key"].get<std::string>().rfind("Coins", 0) == 0) j["entries"].push_back(e);
             return j.dump();
         }},
        {"the first half of the entries", [&] {
             auto j = good;
             auto& list = j["entries"];
             // Integer division gives an odd entry to the other half: of 5 entries, 2 stay here
             // and the next case keeps the last 3.
             list.erase(list.begin() + static_cast<std::ptrdiff_t>(list.size() / 2), list.end());
             return j.dump();
         }},
        {"the second half of the entries", [&] {
             auto j = good;
             auto& list = j["entries"];
             list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() / 2));
             return j.dump();
         }},
        {"not JSON", [] { return std::string("PK\x03\x04 zip?"); }},
        {"empty", [] { return std::string(); }},
    };
    OtherFolder();
    PlayerPrefsEx::SetInt("Coins", 5);
    Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Check opens the file.
        std::ofstream(file, std::ios::trunc) << c.text();
        std::string why;
        EXPECT_EQ(SaveArchive::Check(file, whole, &why), -1);
        EXPECT_EQ(SaveArchive::Import(file, whole, &why), -1);
        EXPECT_FALSE(why.empty());
        // Coins keeps this folder's value and UserId, set only in the first folder, stays empty,
        // so not even part of the archive was applied.
        EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), 5);
        EXPECT_EQ(PlayerPrefsEx::GetString("UserId"), "");
    }
    std::filesystem::remove(file);
}

// Names as a player could type or paste them, through the name rule and then out to a file and back.
// A legacy save could also hold the raw bytes (written before the rule): those that are not UTF-8
// stay out of the file, and the file still imports.
TEST_F(SaveArchiveTest, HostileNamesSurviveTheRoundTripOrAreRefusedBeforeTheSave)
{
    struct Case {
        const char* name;
        std::string typed;
        bool accepted;
    };
    // Accepted does not mean unchanged: control characters are dropped from a name that is
    // otherwise fine. The first literal is split because a hex escape would swallow the following
    // b as another digit.
    const Case cases[] = {
        {"a surrogate half", "a\xED\xA0\x80" "b", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"a lone continuation byte", "x\x80", false},
        {"cut in the middle", "\xE5\xB0", false},
        {"only zero-width spaces", "\u200B\u200B\uFEFF", false},
        {"only a soft hyphen and a word joiner", "\u00AD\u2060", false},
        {"a right-to-left override", "abc\u202Edef", false},
        {"a direction isolate", "\u2067x\u2069", false},
        {"controls inside", "星\x01光\x1b[31m", true},
        {"a line break inside", "a\nb", true},
        {"emoji with joiners", "\U0001F469\u200D\U0001F4BB", true},
        {"the largest code point", "z\U0010FFFD", true},
        {"quotes and a backslash", "\"a\\b\"", true},
        {"twelve wide characters", "一二三四五六七八九十一二", true},
    };
    std::map<std::string, std::string> stored;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto check = engine::TextRules::CheckName(cases[i].typed, 12);
        EXPECT_EQ(check.problem == engine::TextRules::NameCheck::Problem::None, cases[i].accepted) << cases[i].name;
        if (check.problem != engine::TextRules::NameCheck::Problem::None) continue;
        EXPECT_TRUE(engine::TextRules::IsStrictUtf8(check.cleaned)) << cases[i].name;
        // Keys follow the case index, so the control character case at index 9 is stored as
        // IdolName1010.
        const std::string key = "IdolName" + std::to_string(1001 + i);
        PlayerPrefsEx::SetString(key, check.cleaned);
        stored[key] = check.cleaned;
    }
    EXPECT_EQ(stored["IdolName1010"], "星光[31m");
    // The raw bytes go in without the name rule, refused names included.
    for (size_t i = 0; i < std::size(cases); ++i) PlayerPrefsEx::SetString("Legacy" + std::to_string(i), cases[i].typed);
    Fill();
    const auto file = dataDir.parent_path() / (dataDir.filename().string() + "-names.json");
    ASSERT_TRUE(SaveArchive::Export(file));

    OtherFolder();
    std::string why;
    ASSERT_GE(SaveArchive::Import(file, whole, &why), 4) << why;
    StartEngine();
    for (const auto& [key, name] : stored) EXPECT_EQ(PlayerPrefsEx::GetString(key), name) << key;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "Legacy" + std::to_string(i);
        // The branch asks about the encoding, not the accepted flag, since a name refused for its
        // characters can still be well-formed UTF-8 and must then come back.
        if (engine::TextRules::IsStrictUtf8(cases[i].typed)) EXPECT_EQ(PlayerPrefsEx::GetString(key), cases[i].typed) << key;
        else EXPECT_FALSE(PlayerPrefsEx::HasKey(key)) << key;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace Client::Framework
