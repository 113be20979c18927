/*
 * Keeps the ranking in a local SQLite file, with an ascending copy of the scores in memory. The
 * reading and writing methods go through Open, which opens and checks the file, moves a damaged
 * one aside, creates the table, loads the scores and fills an empty board with invented rivals.
 * Counting uses the memory copy alone, and paging uses it to find where to start in the table, so
 * a write has to change both. The methods with callbacks do their work at once and hand the result
 * over through DeferredCall.
 */
#include "framework/ranking/EmbeddedLeaderBoardStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "framework/core/DeferredCall.h"

namespace Client::Framework {
namespace {

// SQL cannot bind a table name, so it is pasted into the statements and must pass this test first:
// 1 to 64 letters, digits or underscores, not starting with a digit. The unsigned char matters
// because the character functions are undefined for negative values.
bool PlainIdentifier(const std::string& name) {
    if (name.empty() || name.size() > 64 || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::string NewObjectId() {
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    struct IdRandom {
        std::mt19937_64 random{std::random_device{}()};
    };
    auto& random = engine::Process().value_or<IdRandom>().random;
    // The bounds are inclusive and sizeof counts the closing zero: 62 characters give a size of
    // 63, so the last index is 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    std::string id(10, '0');
    for (auto& c : id) c = alphabet[pick(random)];
    return id;
}

// Owns one prepared statement and finalizes it at the end of the scope. Copying is barred because
// two owners would finalize the same statement. A failed prepare leaves the pointer null, so ok()
// has to be asked before the results mean anything.
class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr); }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    [[nodiscard]] bool ok() const { return s_ != nullptr; }
    sqlite3_stmt* get() { return s_; }
    void Text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as a fresh object id
        // may be bound.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void Int(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); }
    // Fills consecutive parameters from first on: name, score, then the idol ids. The statements
    // have five idol columns, so UserScore::IdolSlots must agree with them; an update that starts
    // at 1 then has its objectId at 8.
    void BindScore(int first, const UserScore& s) {
        Text(first, s.name);
        Int(first + 1, s.score);
        for (int i = 0; i < UserScore::IdolSlots; ++i) Int(first + 2 + i, s.IdolId(i));
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

}  // namespace

// A negative reachable score becomes 0, which Seed reads as unknown.
EmbeddedLeaderBoardStore::EmbeddedLeaderBoardStore(std::filesystem::path file, std::vector<int> seedCardIds,
                                                   int reachableScore)
    : file_(std::move(file)), seedCardIds_(std::move(seedCardIds)), reachableScore_(std::max(reachableScore, 0)) {}

EmbeddedLeaderBoardStore::~EmbeddedLeaderBoardStore() { Close(); }

// Clearing ready_ as well makes the next Open go through the file check and the table setup again.
// Statements must be finalized before this, or SQLite refuses to close the connection.
void EmbeddedLeaderBoardStore::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    ready_ = false;
}

std::vector<std::string> EmbeddedLeaderBoardStore::RivalNames() {
    static const char* first[] = {"星光", "月影", "樱花", "晨曦", "流星", "彩虹", "蔷薇", "白鸟", "琉璃", "极光"};
    static const char* second[] = {"少女团", "偶像部", "合唱团", "之翼", "物语"};
    std::vector<std::string> names;
    // The ending is the outer loop, so the first ten names share one ending and differ in their
    // beginning; 5 endings times 10 beginnings give 50 names.
    for (const char* b : second) {
        for (const char* a : first) names.push_back(std::string(a) + b);
    }
    return names;
}

LeaderBoardStore::Error EmbeddedLeaderBoardStore::Fail(const std::string& what) {
    // SQLite keeps only the latest error of a connection, so this must be called before a close, a
    // rollback or another statement replaces it.
    Error e{db_ ? sqlite3_errcode(db_) : -1, what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database")};
    return e;
}

void EmbeddedLeaderBoardStore::Configure(const std::string& className, const std::string& scoreKey) {
    if (PlainIdentifier(className))
        table_ = className;
    else
        engine::Log::Warning("[Ranking] refused the class name '" + className + "'; using Score");
    if (scoreKey != "score") engine::Log::Warning("[Ranking] the local store orders by \"score\" only");
    // The connection stays open; the next Open only creates and loads the table now chosen.
    ready_ = false;
}

// Returns the cause of damage, or an empty text. The text is also empty when SQLite cannot open
// the file, so the caller must look at db_ too.
std::string EmbeddedLeaderBoardStore::OpenChecked() {
    std::error_code ec;
    const auto status = std::filesystem::status(file_, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return "it is not a file";
    // SQLite would accept an empty file as a new database, so the loss has to be noticed before
    // opening it. A file that does not exist passes both tests and is created.
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(file_, ec) == 0 && !ec)
        return "it is empty";
    if (sqlite3_open(file_.string().c_str(), &db_) != SQLITE_OK) {
        engine::Log::Warning("[Ranking] cannot open " + file_.string() + ": " + sqlite3_errmsg(db_));
        Close();
        return "";
    }
    // Waits up to a second for another connection's lock before giving up.
    sqlite3_busy_timeout(db_, 1000);
    // A quick check reads every page once: a cut-off, overwritten or foreign file fails here. A file
    // that is only locked or unreadable is not damaged and is left alone.
    std::string verdict = "ok";
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    // A row carries the check's own verdict, "ok" when sound. Otherwise the low byte is the
    // primary result code, so extended variants of the two damage codes match as well, and other
    // errors leave the verdict at "ok".
    if (rc == SQLITE_ROW) {
        auto* text = sqlite3_column_text(check, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    } else if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
        verdict = sqlite3_errmsg(db_);
    }
    // Finalized before returning, so that MoveAside can close the connection.
    sqlite3_finalize(check);
    return verdict == "ok" ? "" : verdict;
}

bool EmbeddedLeaderBoardStore::MoveAside(const std::string& cause) {
    // The connection must let go of the file before it is renamed.
    Close();
    // The damaged file is kept next to the new one for whoever wants to look at it.
    const auto stamp = std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    auto aside = file_;
    aside += ".damaged-" + stamp;
    // A second damaged file within the same second gets "-1", then "-2" and so on. symlink_status
    // looks at the name itself, so a link that leads nowhere also counts as taken.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside)); ++n) {
        aside = file_;
        aside += ".damaged-" + stamp + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        engine::Log::Error("[Ranking] the local ranking " + file_.string() + " is damaged (" + cause +
                           ") and cannot be moved aside: " + ec.message());
        return false;
    }
    // The write-ahead log and its shared-memory index belong to the old file, so they move with it
    // and cannot be taken for the new database's. Either may be absent, so errors here are
    // ignored.
    for (const char* suffix : {"-wal", "-shm"}) {
        auto side = file_;
        side += suffix;
        auto sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ec);
    }
    engine::Log::Warning("[Ranking] the local ranking was damaged (" + cause + "); moved it to " + aside.string() +
                         " and made a new board");
    recovery_.damaged = true;
    return true;
}

// Works in two stages: db_ means the file is open, ready_ that the table exists and its scores are
// loaded. If the table cannot be created the connection is kept, and the next call tries only the
// second stage.
bool EmbeddedLeaderBoardStore::Open(Error* error) {
    if (ready_) return true;
    if (!db_) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        std::string damage = OpenChecked();
        if (!damage.empty()) {
            if (!MoveAside(damage)) {
                if (error) *error = Error{SQLITE_CORRUPT, "the local ranking is damaged: " + damage};
                return false;
            }
            // The path is free now, so this creates a new database. It is the only retry; a second
            // verdict of damage ends in an error.
            damage = OpenChecked();
        }
        if (!db_ || !damage.empty()) {
            // The error is taken before Close, which drops the connection that holds it.
            auto e = Fail("cannot open " + file_.string() + (damage.empty() ? "" : " (" + damage + ")"));
            Close();
            if (error) *error = e;
            return false;
        }
        // A negative cache_size counts KiB, so -32768 is 32 MiB; the mapped part is up to 64 MiB.
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     // A whole board of 100,000 records stays in memory: pages and counts walk the index.
                     " PRAGMA cache_size=-32768; PRAGMA mmap_size=67108864;",
                     nullptr, nullptr, nullptr);
    }
    // The table name is a checked identifier; every value below is bound.
    const std::string q = "\"" + table_ + "\"";
    // Harmless to run on an existing board, as both parts apply only when absent. The score index
    // serves the ordering in PageNow.
    const std::string schema = "CREATE TABLE IF NOT EXISTS " + q +
                               "(objectId TEXT PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
                               " idol_id0 INTEGER NOT NULL, idol_id1 INTEGER NOT NULL, idol_id2 INTEGER NOT NULL,"
                               " idol_id3 INTEGER NOT NULL, idol_id4 INTEGER NOT NULL);"
                               "CREATE INDEX IF NOT EXISTS \"" +
                               table_ + "_score\" ON " + q + "(score DESC);";
    if (sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        auto e = Fail("cannot create the ranking table");
        if (error) *error = e;
        return false;
    }
    // Must be set before Seed, because InsertMany calls Open again and would otherwise come back
    // here without end.
    ready_ = true;
    LoadScores();
    if (sorted_.empty()) {
        // A new board: whatever record the player had in it is gone.
        recovery_.lost = true;
        Seed();
    }
    return true;
}

LeaderBoardStore::Recovery EmbeddedLeaderBoardStore::TakeRecovery() {
    // Recovery is noted while opening, so the board is opened first. The exchange empties the
    // note, and a second call reports nothing unless something new happened.
    Open(nullptr);
    return std::exchange(recovery_, Recovery{});
}

void EmbeddedLeaderBoardStore::LoadScores() {
    sorted_.clear();
    Stmt all(db_, "SELECT score FROM \"" + table_ + "\"");
    while (all.ok() && sqlite3_step(all.get()) == SQLITE_ROW) sorted_.push_back(sqlite3_column_int(all.get(), 0));
    // The searches in AddScore, RemoveScore, CountGreaterNow and PageNow rely on this ascending
    // order.
    std::sort(sorted_.begin(), sorted_.end());
}

void EmbeddedLeaderBoardStore::AddScore(int score) {
    // Inserts behind equal scores, which keeps the order without sorting again.
    sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), score), score);
}

void EmbeddedLeaderBoardStore::RemoveScore(int score) {
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), score);
    // Removes a single entry, so other records with the same score stay counted.
    if (it != sorted_.end() && *it == score) sorted_.erase(it);
}

void EmbeddedLeaderBoardStore::Seed() {
    // Invented rivals: scores spread evenly on a log scale from a beginner's group to one just below the
    // strongest the game allows, always the same for a given set of cards.
    std::mt19937 random(20240621);
    std::vector<UserScore> rivals;
    const auto names = RivalNames();
    const int n = std::min<int>(SeedGroupCount, static_cast<int>(names.size()));
    // The strongest rival aims at 95% of the reachable score but not below 150, the starting
    // value, so the scale never falls.
    const double top = reachableScore_ > 0 ? std::max(0.95 * reachableScore_, 150.0) : DefaultTopScore;
    for (int i = 0; i < n; ++i) {
        UserScore s;
        s.name = names[i];
        // Runs from 0 for the first group to 1 for the last; a lone group gets 0 and avoids
        // dividing by zero.
        const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
        // Equal steps of t multiply the score by equal factors: with top at 15000, t = 0.5 gives
        // 1500. Up to 49 points are added, so the cap matters on small boards: a reachable score
        // of 500 gives a top of 475, and 475 + 49 is cut to 500.
        s.score =
            std::min(static_cast<int>(std::lround(150.0 * std::pow(top / 150.0, t))) + static_cast<int>(random() % 50),
                     reachableScore_ > 0 ? reachableScore_ : std::numeric_limits<int>::max());
        // Five different cards, as a player's group has (fewer when there are fewer cards).
        auto cards = seedCardIds_;
        // A partial shuffle of the copied list: the slot takes a random card from itself onward,
        // so a card already dealt cannot be drawn again.
        for (int slot = 0; slot < UserScore::IdolSlots && slot < static_cast<int>(cards.size()); ++slot) {
            std::swap(cards[slot], cards[slot + random() % (cards.size() - slot)]);
            s.idolIdList.push_back(cards[slot]);
        }
        rivals.push_back(std::move(s));
    }
    if (InsertMany(rivals))
        engine::Log::Info("[Ranking] seeded the local ranking with " + std::to_string(n) + " groups");
}

// Inserts the rows in one transaction, so a failure at one row leaves none of them behind.
bool EmbeddedLeaderBoardStore::InsertMany(const std::vector<UserScore>& scores) {
    if (!Open(nullptr)) return false;
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    Stmt insert(db_, "INSERT INTO \"" + table_ +
                         "\"(objectId, name, score, idol_id0, idol_id1, idol_id2, idol_id3, idol_id4)"
                         " VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    bool ok = insert.ok();
    for (size_t i = 0; ok && i < scores.size(); ++i) {
        insert.Text(1, NewObjectId());
        insert.BindScore(2, scores[i]);
        ok = sqlite3_step(insert.get()) == SQLITE_DONE;
        // Readies the statement for the next row, whose values then replace the bound ones.
        sqlite3_reset(insert.get());
    }
    if (!ok) {
        // The message is read before the rollback, which would replace it.
        engine::Log::Warning("[Ranking] " + Fail("cannot insert ranking rows").message);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    const bool committed = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Reads the whole list back from the table instead of adding the scores one by one.
    LoadScores();
    return committed;
}

std::optional<std::string> EmbeddedLeaderBoardStore::CreateNow(const UserScore& score, Error* error) {
    if (!Open(error)) return std::nullopt;
    Stmt insert(db_, "INSERT INTO \"" + table_ +
                         "\"(objectId, name, score, idol_id0, idol_id1, idol_id2, idol_id3, idol_id4)"
                         " VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    const std::string id = NewObjectId();
    insert.Text(1, id);
    insert.BindScore(2, score);
    if (!insert.ok() || sqlite3_step(insert.get()) != SQLITE_DONE) {
        auto e = Fail("cannot save the record");
        if (error) *error = e;
        return std::nullopt;
    }
    // Added only after the row is stored, so a failed insert leaves the list matching the table.
    AddScore(score.score);
    return id;
}

LeaderBoardStore::UpdateResult EmbeddedLeaderBoardStore::UpdateNow(const std::string& objectId, const UserScore& score,
                                                                   Error* error) {
    if (!Open(error)) return UpdateResult::Failed;
    // The previous score is needed to take the right entry out of the sorted list. The inner scope
    // finalizes the query before the update runs.
    std::optional<int> old;
    {
        Stmt find(db_, "SELECT score FROM \"" + table_ + "\" WHERE objectId = ?");
        find.Text(1, objectId);
        if (find.ok() && sqlite3_step(find.get()) == SQLITE_ROW) old = sqlite3_column_int(find.get(), 0);
    }
    if (!old) return UpdateResult::NotFound;
    Stmt update(db_, "UPDATE \"" + table_ +
                         "\" SET name = ?, score = ?, idol_id0 = ?, idol_id1 = ?, idol_id2 = ?,"
                         " idol_id3 = ?, idol_id4 = ? WHERE objectId = ?");
    update.BindScore(1, score);
    update.Text(8, objectId);
    if (!update.ok() || sqlite3_step(update.get()) != SQLITE_DONE) {
        auto e = Fail("cannot update the record");
        if (error) *error = e;
        return UpdateResult::Failed;
    }
    // The row can vanish between the query and the update if another connection deletes it; the
    // list is then left alone.
    if (sqlite3_changes(db_) != 1) return UpdateResult::NotFound;
    RemoveScore(*old);
    AddScore(score.score);
    return UpdateResult::Updated;
}

std::optional<int> EmbeddedLeaderBoardStore::CountGreaterNow(int score, Error* error) {
    if (!Open(error)) return std::nullopt;
    // Counts strictly higher scores, so ties share a place: with 100, 200, 200, 300 the answer for
    // 200 is 1.
    return static_cast<int>(sorted_.end() - std::upper_bound(sorted_.begin(), sorted_.end(), score));
}

std::optional<std::vector<LeaderBoardStore::Record>> EmbeddedLeaderBoardStore::PageNow(int skip, int limit,
                                                                                       Error* error) {
    if (!Open(error)) return std::nullopt;
    skip = std::max(skip, 0);
    limit = std::max(limit, 0);
    const int total = static_cast<int>(sorted_.size());
    // A page past the end is an empty list, while nullopt is kept for errors.
    if (skip >= total || limit == 0) return std::vector<Record>{};
    // Start at the score found at the offset; only the records tied with it are skipped by walking.
    const int boundary = sorted_[total - 1 - skip];
    const int ahead = static_cast<int>(sorted_.end() - std::upper_bound(sorted_.begin(), sorted_.end(), boundary));
    // rowid settles the order among equal scores, so successive pages of an unchanged board
    // neither repeat nor miss a record.
    Stmt page(db_, "SELECT objectId, name, score, idol_id0, idol_id1, idol_id2, idol_id3, idol_id4 FROM \"" + table_ +
                       "\" WHERE score <= ? ORDER BY score DESC, rowid LIMIT ? OFFSET ?");
    page.Int(1, boundary);
    page.Int(2, limit);
    page.Int(3, skip - ahead);
    if (!page.ok()) {
        auto e = Fail("cannot read the ranking");
        if (error) *error = e;
        return std::nullopt;
    }
    std::vector<Record> out;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(page.get())) == SQLITE_ROW) {
        Record r;
        auto text = [&](int c) {
            auto* p = sqlite3_column_text(page.get(), c);
            return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
        };
        r.objectId = text(0);
        r.score.name = text(1);
        r.score.score = sqlite3_column_int(page.get(), 2);
        for (int i = 0; i < UserScore::IdolSlots; ++i)
            r.score.idolIdList.push_back(sqlite3_column_int(page.get(), 3 + i));
        out.push_back(std::move(r));
    }
    // Reading has to end with SQLITE_DONE; after any other code the rows gathered so far are
    // discarded.
    if (rc != SQLITE_DONE) {
        auto e = Fail("cannot read the ranking");
        if (error) *error = e;
        return std::nullopt;
    }
    return out;
}

// The record is stored before this returns, and only the callback comes later. The closure holds
// copies and not the store itself, so it does not depend on the store still existing.
void EmbeddedLeaderBoardStore::Create(const UserScore& score,
                                      std::function<void(std::optional<std::string>, Error)> onDone) {
    Error e;
    auto id = CreateNow(score, &e);
    DeferredCall::CallWaitForOneFrame([onDone, id, e] { onDone(id, e); });
}

void EmbeddedLeaderBoardStore::Update(const std::string& objectId, const UserScore& score,
                                      std::function<void(UpdateResult, Error)> onDone) {
    Error e;
    auto result = UpdateNow(objectId, score, &e);
    DeferredCall::CallWaitForOneFrame([onDone, result, e] { onDone(result, e); });
}

// The count is taken now, so changes made before the callback runs are not in it.
void EmbeddedLeaderBoardStore::CountGreater(int score, std::function<void(std::optional<int>, Error)> onDone) {
    Error e;
    auto count = CountGreaterNow(score, &e);
    DeferredCall::CallWaitForOneFrame([onDone, count, e] { onDone(count, e); });
}

void EmbeddedLeaderBoardStore::Page(int skip, int limit,
                                    std::function<void(std::optional<std::vector<Record>>, Error)> onDone) {
    Error e;
    auto page = PageNow(skip, limit, &e);
    // The records are moved into the closure, which spares one copy of the page.
    DeferredCall::CallWaitForOneFrame([onDone, page = std::move(page), e] { onDone(page, e); });
}

}  // namespace Client::Framework
