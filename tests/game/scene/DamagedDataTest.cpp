// Damaged saved data and caches, as bad luck or an edited install leaves them. Each case starts the real
// game on the damaged folder: it must reach the main screen, say what it found in one clear line, and
// lose nothing that was intact.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/core/Process.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/TextEnvelope.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"
#include "framework/scene/Boot.h"
#include "framework/scene/SceneBase.h"
#include "game/model/master/GachaLotMaster.h"
#include "game/model/master/GachaMaster.h"
#include "game/model/master/ItemMaster.h"

using namespace Client::Framework;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Garbage(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// Sets one raw entry behind the game's back, as an editor would.
void RawSet(const fs::path& db, const std::string& key, int value) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    const std::string sql = "UPDATE prefs SET value = " + std::to_string(value) + " WHERE key = '" + key + "'";
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
}

struct Folder {
    fs::path data;
    fs::path store() const { return data / "prefs.sqlite3"; }
    fs::path wal() const { return data / "prefs.sqlite3-wal"; }
    fs::path shm() const { return data / "prefs.sqlite3-shm"; }
    fs::path cache(const std::string& table) const { return data / "Master" / table; }
};

struct DamageCase {
    const char* name;
    std::function<void(const Folder&)> damage;
    std::string logContains;
    // What must have survived: the coins (checkpointed in the main file) and the late entry (only in
    // the -wal file of a game that was killed).
    bool coinsKept = true;
    bool lateEntryKept = true;
    fs::path overlay = {};  // a resource folder searched first, for packaged data cases
};

bool StoreMovedAside(const DamageCase& c) { return !c.coinsKept && std::string(c.name).rfind("store ", 0) == 0; }

}  // namespace

class DamagedDataTest : public HeadlessGame {
protected:
    // The game closed (when it ran) and a new process.
    void ResetProcess() {
        eng.reset();
        engine::ResetProcess();
    }
    bool RunToIdle() {
        for (int i = 0; i < 900; ++i) {
            eng->Step();
            if (LogIndex("DungeonScene.Initalize") >= 0 && std::find(log.begin(), log.end(), "Idle") != log.end()) return true;
        }
        return false;
    }
    // A first launch, coins saved and checkpointed, then a second run that saves a late entry and is
    // "killed": its files are copied while it still runs, -wal and -shm included.
    void PrepareFolder(const Folder& folder) {
        const fs::path live = folder.data.string() + "-live";
        dataDir = live;
        ResetProcess();
        log.clear();
        StartEngine();
        ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
        ASSERT_TRUE(RunToIdle());
        PlayerPrefsEx::SetInt("Coins", 4321);
        ASSERT_TRUE(eng->prefs().Flush());
        eng.reset();  // closes the store: everything is checkpointed into the main file
        ResetProcess();
        log.clear();
        StartEngine();
        ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
        ASSERT_TRUE(RunToIdle());
        PlayerPrefsEx::SetString("LateEntry", "kept");
        ASSERT_TRUE(eng->prefs().Flush());
        fs::copy(live, folder.data, fs::copy_options::recursive);
        eng.reset();
        fs::remove_all(live);
    }
};

TEST_F(DamagedDataTest, EveryCaseReachesTheMainScreenWithALineAndKeepsWhatWasIntact) {
    const fs::path base = dataDir;
    const fs::path overlay = base / "overlay";
    fs::create_directories(overlay / "Texts/Master");
    {
        // A root master naming tables with path characters, beside the real ones.
        auto rows = nlohmann::json::parse(ReadAll(fs::path(LUMIROSE_TEST_DIR) / "../resources/Texts/Master/RootMaster.json"));
        int id = 900;
        for (const char* name : {"../../escaped", "Master/../../escaped", "/tmp/escaped", "Item Master", "a\\b"})
            rows.push_back({{"id", id++}, {"masterName", name}, {"version", 1}});
        WriteAll(overlay / "Texts/Master/RootMaster.json", rows.dump());
    }
    const DamageCase cases[] = {
        {"store truncated", [](const Folder& f) { fs::resize_file(f.store(), fs::file_size(f.store()) / 3); fs::remove(f.wal()); fs::remove(f.shm()); },
         "moved it aside", false, false},
        {"store zeroed", [](const Folder& f) { WriteAll(f.store(), std::string(fs::file_size(f.store()), '\0')); fs::remove(f.wal()); fs::remove(f.shm()); },
         "moved it aside", false, false},
        {"store empty", [](const Folder& f) { WriteAll(f.store(), ""); fs::remove(f.wal()); fs::remove(f.shm()); },
         "the file is empty", false, false},
        {"store garbage", [](const Folder& f) { WriteAll(f.store(), Garbage(8192, 3)); fs::remove(f.wal()); fs::remove(f.shm()); },
         "moved it aside", false, false},
        // A damaged -wal file costs the commits in it, never what the main file holds.
        {"wal truncated", [](const Folder& f) { fs::resize_file(f.wal(), 100); }, "", true, false},
        {"wal zeroed", [](const Folder& f) { WriteAll(f.wal(), std::string(fs::file_size(f.wal()), '\0')); }, "", true, false},
        {"wal garbage", [](const Folder& f) { WriteAll(f.wal(), Garbage(fs::file_size(f.wal()), 5)); }, "", true, false},
        // The -shm file is only an index of the -wal file and is rebuilt.
        {"shm truncated", [](const Folder& f) { fs::resize_file(f.shm(), 10); }, "", true, true},
        {"shm zeroed", [](const Folder& f) { WriteAll(f.shm(), std::string(fs::file_size(f.shm()), '\0')); }, "", true, true},
        {"shm garbage", [](const Folder& f) { WriteAll(f.shm(), Garbage(fs::file_size(f.shm()), 9)); }, "", true, true},
        // One edited value costs only itself.
        {"value tampered", [](const Folder& f) { RawSet(f.store(), "StartUp", 99999999); }, "\"StartUp\" fails its check"},
        {"cache truncated",
         [](const Folder& f) { fs::resize_file(f.cache("GachaLotMaster"), fs::file_size(f.cache("GachaLotMaster")) / 2); },
         "Master[GachaLotMaster] local copy is damaged"},
        {"cache tables swapped",
         [](const Folder& f) {
             const std::string gacha = ReadAll(f.cache("GachaMaster"));
             WriteAll(f.cache("GachaMaster"), ReadAll(f.cache("GachaLotMaster")));
             WriteAll(f.cache("GachaLotMaster"), gacha);
         },
         "Master[GachaMaster] cached copy fails its checks"},
        {"cache huge", [](const Folder& f) { WriteAll(f.cache("ItemMaster"), std::string(24 * 1024 * 1024, 'A')); },
         "Master[ItemMaster] local copy is damaged"},
        {"cache holding an error object",
         [](const Folder& f) { WriteAll(f.cache("ItemMaster"), TextEnvelope::Wrap(R"({"error":"maintenance"})")); },
         "Master[ItemMaster] cached copy fails its checks"},
        {"root master names with path characters", [](const Folder&) {}, "refused the table name '../../escaped'", true, true,
         overlay},
    };
    const auto packaged = [](const std::string& table) {
        return nlohmann::json::parse(ReadAll(fs::path(LUMIROSE_TEST_DIR) / ("../resources/Texts/Master/" + table + ".json"))).size();
    };
    const auto defaultRoots = engine::Resources::Roots();
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Folder folder{base / ("case" + std::to_string(index++))};
        engine::Resources::SetRoots(defaultRoots);
        PrepareFolder(folder);
        if (HasFatalFailure()) return;
        c.damage(folder);
        const std::string damagedStore = ReadAll(folder.store());

        dataDir = folder.data;
        ResetProcess();
        log.clear();
        StartEngine();
        auto roots = defaultRoots;
        if (!c.overlay.empty()) roots.insert(roots.begin(), c.overlay);
        engine::Resources::SetRoots(roots);
        ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
        ASSERT_TRUE(RunToIdle()) << "the main screen was not reached";
        if (!c.logContains.empty()) EXPECT_TRUE(Logged(c.logContains)) << "no clear line";

        if (c.coinsKept) EXPECT_EQ(PlayerPrefsEx::GetInt("Coins", -1), 4321);
        if (c.lateEntryKept) EXPECT_EQ(PlayerPrefsEx::GetString("LateEntry", ""), "kept");
        if (StoreMovedAside(c)) {
            // A store the game could not use is kept aside exactly as it was found.
            bool keptAside = false;
            for (const auto& entry : fs::directory_iterator(folder.data)) {
                const auto name = entry.path().filename().string();
                if (name.rfind("prefs.sqlite3.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
                    keptAside = keptAside || ReadAll(entry.path()) == damagedStore;
            }
            EXPECT_TRUE(keptAside);
        }
        // Every table is whole after the start, whatever its cached copy looked like.
        for (const auto& [table, rows] : {std::pair<std::string, size_t>{"ItemMaster", packaged("ItemMaster")},
                                          {"GachaMaster", packaged("GachaMaster")},
                                          {"GachaLotMaster", packaged("GachaLotMaster")}}) {
            auto* built = Heap::Instance().Get(table);
            ASSERT_NE(built, nullptr) << table;
            EXPECT_EQ(built->Count(), rows) << table;
        }
        EXPECT_FALSE(fs::exists(base / "escaped"));
        EXPECT_FALSE(fs::exists("/tmp/escaped"));
        eng.reset();
    }
}
