/*
 * Checks the typed key-value store for player saves against real database files in a temporary
 * folder. A test usually writes through one PrefStore, then looks at the file through a second
 * store or a raw connection to see what reached the disk. Writes change memory first and leave the
 * store dirty; Flush, a requested flush or the destructor commits them. Other tests cover what
 * must not be written: unchanged rows, changes after a seal, or anything when the folder cannot be
 * made.
 */
#include "engine/store/PrefStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using test::LogCapture;
using test::RawDb;
using test::TempDir;

// Test framework fixtures are built anew for each test, so every test starts with its own folder
// and an empty log.
class PrefStoreTest : public ::testing::Test {
protected:
    [[nodiscard]] std::filesystem::path file() const { return dir / "prefs.db"; }

    TempDir dir;
    LogCapture log;
};

// Compares in order and field by field, including the value fields that an entry's type does not
// use, so those must come back at their defaults. Floats must match exactly, not nearly.
bool SameEntries(const std::vector<PrefEntry>& a, const std::vector<PrefEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].type != b[i].type || a[i].intValue != b[i].intValue ||
            a[i].floatValue != b[i].floatValue || a[i].stringValue != b[i].stringValue) {
            return false;
        }
    }
    return true;
}

// Values a player's save really holds, plus the awkward ones: extremes, empty and non-Latin
// text, embedded zero bytes, and keys that look like SQL.
std::vector<PrefEntry> SampleEntries() {
    // The fields are key, type, int, float and text; those a type does not use stay zero or empty.
    // Text with a zero byte is built with its length (4 + 1 + 4 = 9 for the key), since a plain
    // literal would end at the zero.
    return {
        {"Coins", PrefType::Int, 123456},
        {"Gems", PrefType::Int, INT_MIN},
        {"FreeGems", PrefType::Int, INT_MAX},
        {"SoundBGMVolume", PrefType::Float, 0, 0.75f},
        {"TinyFloat", PrefType::Float, 0, 0.0015f},
        {"NegativeFloat", PrefType::Float, 0, -3.5e12f},
        {"LastLoginBonusDay", PrefType::String, 0, 0, "2024/05/01"},
        {"IdolName1001", PrefType::String, 0, 0, "星野 玲奈"},
        {"Empty", PrefType::String, 0, 0, ""},
        {std::string("Zero\0Byte", 9), PrefType::String, 0, 0, std::string("a\0b", 3)},
        {"'; DROP TABLE prefs; --", PrefType::String, 0, 0, "' OR 1=1 --"},
    };
}

// Uses the setter that fits the entry's type. The value stays in memory until the store is flushed
// or closed.
void Store(PrefStore& store, const PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int: store.SetInt(e.key, e.intValue); break;
        case PrefType::Float: store.SetFloat(e.key, e.floatValue); break;
        case PrefType::String: store.SetString(e.key, e.stringValue); break;
    }
}

// Puts the samples in the order in which Entries lists them. It sorts its own copy, so the
// caller's list stays as it was.
std::vector<PrefEntry> SortedByKey(std::vector<PrefEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return entries;
}

TEST_F(PrefStoreTest, ValuesSurviveReopenWhetherFlushedOrClosed) {
    for (const bool explicitFlush : {true, false}) {
        SCOPED_TRACE(explicitFlush ? "explicit flush" : "flushed by the destructor");
        // Starts the second round without a file, so it cannot pass on the values the first round
        // saved.
        std::filesystem::remove(file());
        {
            PrefStore store(file());
            for (const auto& e : SampleEntries()) Store(store, e);
            if (explicitFlush) {
                EXPECT_TRUE(store.Flush());
            }
        }
        // The first store has ended by now; in the round without Flush, its destructor is what
        // saved the values.
        PrefStore reopened(file());
        EXPECT_TRUE(SameEntries(reopened.Entries(), SortedByKey(SampleEntries())));
        EXPECT_EQ(reopened.GetInt("Coins"), 123456);
        EXPECT_FLOAT_EQ(reopened.GetFloat("TinyFloat"), 0.0015f);
        EXPECT_EQ(reopened.GetString("IdolName1001"), "星野 玲奈");
        EXPECT_EQ(reopened.GetString(std::string("Zero\0Byte", 9)), std::string("a\0b", 3));
    }
    // Saving and reading back must not log anything, even for the keys that look like SQL.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefStoreTest, WrongGetterAnswersTheDefault) {
    PrefStore store(file());
    store.SetInt("int", 5);
    store.SetFloat("float", 2.5f);
    store.SetString("text", "7");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asText;
    };
    // Types are not converted: the text "7" is no int, and the int 5 is no float. A wrong type
    // gives the caller's default, just as a missing key does.
    const Case cases[] = {
        {"int", 5, -1.f, "def"},
        {"float", -1, 2.5f, "def"},
        {"text", -1, -1.f, "7"},
        {"missing", -1, -1.f, "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "def"), c.asText);
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST_F(PrefStoreTest, RewritingAKeyWithAnotherTypeReplacesItsType) {
    {
        PrefStore store(file());
        store.SetInt("RankingScore", 3);
        ASSERT_TRUE(store.Flush());
        // The int row is already on disk, so this write has to replace it rather than add a second
        // row. The destructor saves it.
        store.SetString("RankingScore", "{\"score\":3}");
    }
    PrefStore store(file());
    EXPECT_EQ(store.GetInt("RankingScore", -1), -1);
    EXPECT_EQ(store.GetString("RankingScore"), "{\"score\":3}");
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.Entries()[0].type, PrefType::String);
}

TEST_F(PrefStoreTest, DeletionsArePersisted) {
    {
        PrefStore store(file());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        // Saves "b" first, so that the deletion has to remove a row from the file and not merely
        // cancel an unsaved write.
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("b");
        // Deleting an unknown key is allowed and changes nothing.
        store.DeleteKey("never-there");
        EXPECT_FALSE(store.HasKey("b"));
    }
    {
        PrefStore store(file());
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        // DeleteAll followed by new writes in the same frame: only the new writes remain.
        store.DeleteAll();
        store.SetString("d", "after wipe");
        ASSERT_TRUE(store.Flush());
    }
    PrefStore store(file());
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.GetString("d"), "after wipe");
}

TEST_F(PrefStoreTest, WritesReachTheFileOnlyAtTheRequestedFlush) {
    PrefStore store(file());
    // A separate connection sees committed data only, so it shows what is in the file and not what
    // the store holds in memory. Here an empty answer means there is no such row.
    RawDb raw(file());
    const auto onDisk = [&raw] { return raw.Query("SELECT value FROM prefs WHERE key = 'Coins'"); };

    EXPECT_FALSE(store.FlushIfRequested()) << "nothing was requested";
    store.SetInt("Coins", 100);
    store.RequestFlush();
    EXPECT_EQ(onDisk(), "") << "a request alone must wait for the end of the frame";
    EXPECT_TRUE(store.dirty());
    // The request and the flush are two steps, so several writes of one frame can share a single
    // commit.
    EXPECT_TRUE(store.FlushIfRequested());
    EXPECT_EQ(onDisk(), "100");
    EXPECT_FALSE(store.dirty());
    EXPECT_FALSE(store.FlushIfRequested()) << "a request is used up by its flush";
}

TEST_F(PrefStoreTest, FlushWritesOnlyTheChangedRows) {
    PrefStore store(file());
    for (int i = 0; i < 200; ++i) store.SetInt("key" + std::to_string(i), i);
    ASSERT_TRUE(store.Flush());

    RawDb raw(file());
    // SQLite changes this number on a connection when another connection commits, but not for that
    // connection's own commits. Read through `raw`, it shows whether the store has committed.
    const auto version = [&raw] { return raw.Query("PRAGMA data_version"); };
    // Another program edits a row the store has not touched since; a flush that rewrote the whole
    // table would put the old value back.
    raw.Exec("UPDATE prefs SET value = 999 WHERE key = 'key5'");
    // Taken after the edit, so that any later difference comes from the store.
    const std::string before = version();

    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(version(), before) << "a flush with nothing dirty must not commit";

    store.SetInt("key7", -7);
    store.SetInt("key8", 8);  // unchanged value: not dirty
    EXPECT_TRUE(store.Flush());
    EXPECT_NE(version(), before);
    EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'key7'"), "-7");
    // The store still holds 5 for this key in memory; the 999 survives because the key was not
    // dirty and its row was left out of the flush.
    EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'key5'"), "999");
    EXPECT_EQ(raw.Query("SELECT count(*) FROM prefs"), "200");
}

TEST_F(PrefStoreTest, FolderThatCannotBeCreatedKeepsTheStoreInMemory) {
    // A plain file stands where the folder should be, so creating the folder fails whatever rights
    // the user running the test has.
    test::WriteFile(dir / "not-a-folder", "x");
    PrefStore store(dir / "not-a-folder" / "prefs.db");
    store.SetInt("Coins", 5);
    EXPECT_EQ(store.GetInt("Coins"), 5);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.dirty()) << "unsaved changes must not be dropped";
    // Must hold before the next line, because back() on an empty list is undefined.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().level, LogLevel::Error);
    EXPECT_NE(log.lines.back().text.find("memory only"), std::string::npos) << log.lines.back().text;
}

TEST_F(PrefStoreTest, SaveFilesAreTheOwnersAloneAndReadOnlyReadsTheLiveLog) {
    const auto folder = dir / "player";
    const auto db = folder / "prefs.db";
    const auto mode = [](const std::filesystem::path& p) {
        // Keeps the nine permission bits and drops the file type. A missing file gives -1, which
        // matches no expected mode, so the checks below also prove that the files exist.
        struct stat info {};
        return ::stat(p.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    };
    PrefStore store(db);
    store.SetInt("Coins", 5);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(mode(folder), 0700);
    // The two side files of the write-ahead log hold save data too and need the same rights. They
    // are checked while the store is open, when they are in use.
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(mode(db.string() + suffix), 0600) << suffix;

    // The game still runs (its last commit is in the -wal file): a read-only look sees it and writes nothing.
    PrefStore look(db, PrefStore::Mode::ReadOnly);
    EXPECT_TRUE(look.damage().empty()) << look.damage();
    EXPECT_EQ(look.GetInt("Coins"), 5);

    // A store made before this rule is tightened when opened.
    const auto old = dir / "old.db";
    { PrefStore first(old); }
    ::chmod(old.c_str(), 0644);
    // Opening an existing store narrows its rights from 0644 to 0600.
    PrefStore reopened(old);
    EXPECT_EQ(mode(old), 0600);
}

TEST_F(PrefStoreTest, DumpJsonListsEveryEntryByKey) {
    PrefStore store(file());
    store.SetString("b", "星");
    store.SetInt("a", 3);
    store.SetFloat("c", 0.5f);
    // The JSON library throws by default when it has to write text that is not UTF-8, so the dump
    // must deal with such values itself.
    store.SetString("d", "\xff\xfe");  // not UTF-8: must not throw

    const auto dump = nlohmann::json::parse(store.DumpJson());
    ASSERT_TRUE(dump.is_array());
    ASSERT_EQ(dump.size(), 4u);
    // "b" was stored before "a", so this order comes from sorting by key and not from the order of
    // writing.
    EXPECT_EQ(dump[0], nlohmann::json({{"key", "a"}, {"type", "int"}, {"value", 3}}));
    EXPECT_EQ(dump[1], nlohmann::json({{"key", "b"}, {"type", "string"}, {"value", "星"}}));
    // 0.5 has an exact binary form, so the float compares equal to the double in the expected
    // JSON.
    EXPECT_EQ(dump[2], nlohmann::json({{"key", "c"}, {"type", "float"}, {"value", 0.5}}));
    // Checks the type alone; how the unreadable bytes are written is left open.
    EXPECT_EQ(dump[3]["type"], "string");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// After a save is imported the game still runs on the state it loaded: a sealed store writes none of it
// over the imported file, and says so once.
TEST_F(PrefStoreTest, ASealedStoreWritesNothingMoreOverTheFile) {
    {
        PrefStore store(file());
        store.SetInt("Coins", 1500);
        store.SetString("UserId", "imported");
        // Seal first saves what is waiting, then shuts the file to later writes. So 1500 and
        // "imported" reach the disk, while 1400, 1300 and the deletion stay in memory.
        EXPECT_TRUE(store.Seal()) << "what was dirty before the seal is saved";
        store.SetInt("Coins", 1400);
        store.DeleteKey("UserId");
        // A flush on a sealed store reports success although it writes nothing, so the running
        // game does not take it for a failed save.
        EXPECT_TRUE(store.Flush());
        store.SetInt("Coins", 1300);
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(store.GetInt("Coins"), 1300) << "the running game still reads its own values";
        EXPECT_TRUE(store.sealed());
    }
    // The sealed store has been destroyed by now, so this also shows that its destructor did not
    // save the later values.
    PrefStore again(file());
    EXPECT_EQ(again.GetInt("Coins"), 1500);
    EXPECT_EQ(again.GetString("UserId"), "imported");
    // The seal belongs to the store object and is not kept in the file.
    EXPECT_FALSE(again.sealed()) << "the next start saves again";
    size_t told = 0;
    for (const auto& line : log.lines) told += line.text.find("nothing more is saved until the game starts again") != std::string::npos;
    // One message for two flushes and the destructor, not one for each attempt.
    EXPECT_EQ(told, 1u);
}

}  // namespace
}  // namespace engine
