// A save file the store cannot use must never stop the game: it is moved aside for a later look,
// an empty store takes its place, and values still in memory are not lost.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "engine/store/PrefStore.h"
#include "engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using test::LogCapture;
using test::RawDb;
using test::TempDir;

// The default page size of SQLite. The damage below is placed in multiples of it, to hit whole
// pages and spare the first one where needed.
constexpr size_t kPage = 4096;

// The same seed gives the same bytes on each run, so a failing case can be repeated.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A healthy store of `count` entries, closed, so everything is in the main file.
void MakeStore(const std::filesystem::path& file, int count) {
    // There is no Flush here: the destructor saves the entries. Each value is one letter repeated
    // 100 times (idol27 holds 'b'), so 2000 entries make about 200 KB and spread over many pages.
    PrefStore store(file);
    for (int i = 0; i < count; ++i) store.SetString("idol" + std::to_string(i), std::string(100, 'a' + i % 26));
}

void Overwrite(const std::filesystem::path& file, size_t offset, const std::string& bytes) {
    // Opening for both reading and writing keeps the rest of the file; an output stream alone
    // would truncate it. The file must already exist.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lists the main files that were moved aside. Their -wal and -shm companions share the prefix and
// are skipped, so one rescue counts as one file.
std::vector<std::filesystem::path> AsideFiles(const TempDir& dir) {
    std::vector<std::filesystem::path> mains;
    for (const auto& f : dir.FilesStartingWith("prefs.db.corrupt-")) {
        const std::string name = f.filename().string();
        if (!name.ends_with("-wal") && !name.ends_with("-shm")) mains.push_back(f);
    }
    return mains;
}

// One way to make a save unusable. The name becomes the suffix of the generated test, so it must
// be unique and made of letters, digits or underscores.
struct DamageCase {
    const char* name;
    // Spoils the file; may hand back a connection that must stay open while the store opens.
    std::function<std::unique_ptr<RawDb>(const std::filesystem::path&)> damage;
};

class PrefStoreRecoveryTest : public ::testing::TestWithParam<DamageCase> {
protected:
    TempDir dir;
    // Built from dir, so it has to stay declared after it.
    std::filesystem::path file = dir / "prefs.db";
};

TEST_P(PrefStoreRecoveryTest, UnusableFileIsMovedAsideAndAFreshStoreWorks) {
    // Null for most cases. In the locked case this connection holds the lock, so it has to live
    // until the store has opened and saved.
    std::unique_ptr<RawDb> holder = GetParam().damage(file);
    const std::string damagedBytes = test::ReadFile(file);
    {
        // Declared before the store, so it is still listening when the store closes.
        LogCapture log;
        PrefStore store(file);
        EXPECT_TRUE(store.Entries().empty());
        ASSERT_EQ(log.lines.size(), 1u) << "one clear line, not a cascade";
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        EXPECT_NE(log.lines[0].text.find("moved it aside"), std::string::npos) << log.lines[0].text;

        const auto aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(test::ReadFile(aside[0]) == damagedBytes) << "the bad file is kept as it was";
        EXPECT_NE(log.lines[0].text.find(aside[0].string()), std::string::npos);

        store.SetInt("Coins", 42);
        EXPECT_TRUE(store.Flush());
    }
    // Drops the lock, if there was one, before the reopen. The second capture then sees only what
    // the reopen logs.
    holder.reset();
    LogCapture log;
    PrefStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Coins"), 42);
    EXPECT_TRUE(log.lines.empty());
}

TEST_P(PrefStoreRecoveryTest, ReadOnlyOpenReportsTheDamageAndChangesNothing) {
    std::unique_ptr<RawDb> holder = GetParam().damage(file);
    // The prefix also matches -wal, -shm and "prefs.db.corrupt-" names, so a file moved aside or
    // newly created would change this list.
    const auto before = dir.FilesStartingWith("prefs.db");
    const std::string damagedBytes = test::ReadFile(file);
    {
        LogCapture log;
        PrefStore store(file, PrefStore::Mode::ReadOnly);
        EXPECT_FALSE(store.damage().empty());
        EXPECT_TRUE(store.Entries().empty());
        // The write is accepted in memory, which gives Flush something to refuse. The file is
        // compared after the block, so a write by the destructor would show too.
        store.SetInt("Coins", 1);
        EXPECT_FALSE(store.Flush()) << "a read-only store never writes";
    }
    EXPECT_TRUE(test::ReadFile(file) == damagedBytes);
    EXPECT_EQ(dir.FilesStartingWith("prefs.db"), before) << "nothing moved aside, nothing created";
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PrefStoreRecoveryTest,
    ::testing::Values(
        // A save that lost its content must not pass for a new player.
        DamageCase{"EmptyFile",
                   [](const std::filesystem::path& f) {
                       test::WriteFile(f, "");
                       return nullptr;
                   }},
        DamageCase{"GarbageBytes",
                   [](const std::filesystem::path& f) {
                       test::WriteFile(f, RandomBytes(2 * kPage, 7));
                       return nullptr;
                   }},
        DamageCase{"PlainText",
                   [](const std::filesystem::path& f) {
                       test::WriteFile(f, "Coins=100\nGems=5\n");
                       return nullptr;
                   }},
        DamageCase{"TruncatedDatabase",
                   [](const std::filesystem::path& f) {
                       MakeStore(f, 2000);
                       // Keeps two fifths: a file of 100 pages is left with 40, while the header
                       // on its first page stays intact.
                       std::filesystem::resize_file(f, std::filesystem::file_size(f) * 2 / 5);
                       return nullptr;
                   }},
        DamageCase{"PagesOverwritten",
                   [](const std::filesystem::path& f) {
                       MakeStore(f, 2000);
                       // Replaces bytes 12288 to 45055, the fourth to the eleventh page. The
                       // header survives, so the file still looks like a database and the damage
                       // lies further in.
                       Overwrite(f, 3 * kPage, RandomBytes(8 * kPage, 11));
                       return nullptr;
                   }},
        DamageCase{"DatabaseOfAnotherProgram",
                   [](const std::filesystem::path& f) {
                       // A valid database with a table of the expected name but other columns
                       // (name and score, not key and value), so finding a prefs table is not
                       // enough. The connection closes on return.
                       auto other = std::make_unique<RawDb>(f);
                       other->Exec("CREATE TABLE prefs (name TEXT, score INTEGER); INSERT INTO prefs VALUES ('x', 1)");
                       return nullptr;
                   }},
        DamageCase{"LockedByAnotherConnection",
                   [](const std::filesystem::path& f) {
                       MakeStore(f, 10);
                       auto holder = std::make_unique<RawDb>(f);
                       // In WAL mode BEGIN EXCLUSIVE alone still lets others read, so exclusive
                       // locking mode is set as well. The transaction is left open, and returning
                       // the connection keeps the lock.
                       holder->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                    "UPDATE prefs SET value = 'held' WHERE key = 'idol0'");
                       return holder;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefStoreDamageWhileOpen, SaveAfterTheFileWentBadKeepsEveryValue) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    LogCapture log;
    PrefStore store(file);
    for (int i = 0; i < 2000; ++i) store.SetInt("card" + std::to_string(i), i);
    ASSERT_TRUE(store.Flush());

    {
        RawDb other(file);
        // Moves the log into the main file and empties it. Pages still in the log would be read
        // from there, and the overwritten ones would go unnoticed.
        other.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        // Starts at the second page and spoils 16 of them, bytes 4096 to 69631; the header page
        // stays readable.
        Overwrite(file, kPage, RandomBytes(16 * kPage, 3));
        // A commit by another connection makes the store drop its page cache and read the damage.
        other.Exec("PRAGMA user_version = 7");
    }
    // Only one key changes, yet the new file must receive all 2000 values: a flush of the changed
    // row alone would lose the other 1999.
    store.SetInt("card5", -5);
    EXPECT_TRUE(store.Flush());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines[0].text.find("moved it aside"), std::string::npos) << log.lines[0].text;
    EXPECT_EQ(AsideFiles(dir).size(), 1u);

    // The first store is still open here, so this one reads what the flush committed, not what a
    // destructor saved later.
    PrefStore reopened(file);
    ASSERT_EQ(reopened.Entries().size(), 2000u);
    EXPECT_EQ(reopened.GetInt("card5"), -5);
    EXPECT_EQ(reopened.GetInt("card1999"), 1999);
}

}  // namespace
}  // namespace engine
