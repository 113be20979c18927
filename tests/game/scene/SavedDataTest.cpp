// What a first run leaves in the save file: every entry verifies by the check-value rule with the
// configured keys, and a value changed behind the game's back reads as the default.
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include <openssl/evp.h>

#include "engine/core/Settings.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"

namespace {
std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    std::string out;
    char buf[3];
    for (unsigned i = 0; i < len; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        out += buf;
    }
    return out;
}
std::string run(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) { status = -1; return out; }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    status = ::pclose(p);
    return out;
}
}  // namespace

class SavedDataTest : public HeadlessGame {};

TEST_F(SavedDataTest, FirstRunEntriesVerifyAndTamperedOnesReadAsDefault) {
    // A real first run of the game, to "Idle": the welcome and the two bonus messages are answered
    // with Return.
    auto gameDir = dataDir / "game";
    std::ofstream(dataDir / "idle.script") << kAnswerFirstRunToIdle << "quit\n";
    std::string bin = LUMIROSE_BINARY;
    int status = 0;
    run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + bin + "' --headless --data-dir '" + gameDir.string() +
            "' --script '" + (dataDir / "idle.script").string() + "' >/dev/null 2>&1",
        status);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::string dump = run("'" + bin + "' --dump-prefs --data-dir '" + gameDir.string() + "'", status);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto entries = nlohmann::json::parse(dump);
    ASSERT_TRUE(entries.is_array());

    std::map<std::string, nlohmann::json> raw;
    for (auto& e : entries) raw[e["key"]] = e;
    auto privateKey = engine::Settings::GetString("prefs.privateKey");
    auto keys = engine::Settings::GetStringList("prefs.integrityKeys");
    ASSERT_EQ(privateKey.size(), 20u);
    ASSERT_EQ(keys.size(), 5u);

    int verified = 0;
    for (auto& [key, e] : raw) {
        if (!raw.count(key + "_encryption_check") || !raw.count(key + "_used_key")) continue;
        std::string type = e["type"];
        std::string value;
        if (type == "int") value = std::to_string(e["value"].get<int>());
        else if (type == "string") value = e["value"].get<std::string>();
        else continue;  // floats are covered by the preference tests
        int index = raw[key + "_used_key"]["value"];
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 5);
        std::string expected = md5Hex(key + "_" + type + "_" + privateKey + "_" + keys[static_cast<size_t>(index)] + "_" + value);
        EXPECT_EQ(raw[key + "_encryption_check"]["value"], expected) << key;
        ++verified;
    }
    for (const char* must : {"StartUp", "MaterForceUpdated", "UserId", "ItemMasterVersion", "StartCount"})
        EXPECT_TRUE(raw.count(must)) << must;
    EXPECT_GE(verified, 5);
    EXPECT_EQ(raw["StartUp"]["value"], 2);
    // The sound settings of a first launch: every volume at one half, not muted.
    for (const char* volume : {"SoundBGMVolume", "SoundSEVolume", "SoundVoiceVolume"}) EXPECT_EQ(raw[volume]["value"], 50) << volume;
    EXPECT_EQ(raw["SoundMute"]["value"], 0);

    // Change StartUp behind the game's back.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((gameDir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 99 WHERE key = 'StartUp'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    eng.reset();
    dataDir = gameDir;
    StartEngine();
    EXPECT_EQ(Client::Framework::PlayerPrefsEx::GetInt("StartUp", -1), -1);
    EXPECT_EQ(Client::Framework::PlayerPrefsEx::GetInt("MaterForceUpdated", -1), 1);
}
