#include "engine/store/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"

namespace engine {

namespace {

// The type column keeps these numbers on disk; never renumber them.
constexpr int kIntCode = 0;
constexpr int kFloatCode = 1;
constexpr int kStringCode = 2;

// Long enough to ride out another connection's checkpoint, short enough that a file held by a
// stuck process does not freeze the start-up.
constexpr int kBusyTimeoutMs = 200;

// What went wrong goes to the game's log (tests listen there too).
void Report(LogLevel level, const std::string& message) { engine::Log::Write(level, message); }

int TypeCode(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return kIntCode;
        case PrefType::Float:
            return kFloatCode;
        case PrefType::String:
            return kStringCode;
    }
    return kIntCode;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

bool IsDamaged(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// "<name>.corrupt-<timestamp>", with a counter when the same second already left one behind.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

}  // namespace

PrefStore::PrefStore(std::filesystem::path dbFile, Mode mode)
    : path_(std::move(dbFile)), readOnly_(mode == Mode::ReadOnly) {
    if (!readOnly_) {
        // The save and the -wal/-shm files SQLite makes beside it (with the main file's mode) are the
        // player's alone.
        if (path_.has_parent_path()) PrivateFiles::MakeFolder(path_.parent_path());
        for (const char* suffix : {"", "-wal", "-shm"}) PrivateFiles::Restrict(path_.string() + suffix);
    }
    Open();
}

PrefStore::~PrefStore() {
    Flush();
    Close();
}

// ---- reads and writes (memory only) ----

void PrefStore::Set(const std::string& key, Value value) {
    // Screens write the same flags again and again; an unchanged value costs no disk write.
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second == value) return;
    entries_.insert_or_assign(key, std::move(value));
    dirtyKeys_.insert(key);
}

const PrefStore::Value* PrefStore::Find(const std::string& key, PrefType type) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.type != type) return nullptr;
    return &it->second;
}

void PrefStore::SetInt(const std::string& key, int v) { Set(key, Value{PrefType::Int, v, 0, {}}); }

int PrefStore::GetInt(const std::string& key, int def) const {
    const Value* value = Find(key, PrefType::Int);
    return value ? value->intValue : def;
}

void PrefStore::SetFloat(const std::string& key, float v) { Set(key, Value{PrefType::Float, 0, v, {}}); }

float PrefStore::GetFloat(const std::string& key, float def) const {
    const Value* value = Find(key, PrefType::Float);
    return value ? value->floatValue : def;
}

void PrefStore::SetString(const std::string& key, const std::string& v) { Set(key, Value{PrefType::String, 0, 0, v}); }

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
    const Value* value = Find(key, PrefType::String);
    return value ? value->stringValue : def;
}

bool PrefStore::HasKey(const std::string& key) const { return entries_.count(key) != 0; }

void PrefStore::DeleteKey(const std::string& key) {
    if (entries_.erase(key) != 0) dirtyKeys_.insert(key);
}

void PrefStore::DeleteAll() {
    entries_.clear();
    dirtyKeys_.clear();
    wipeAll_ = true;
}

std::vector<PrefEntry> PrefStore::Entries() const {
    std::vector<PrefEntry> out;
    out.reserve(entries_.size());
    for (const auto& [key, v] : entries_) {
        out.push_back(PrefEntry{key, v.type, v.intValue, v.floatValue, v.stringValue});
    }
    return out;
}

std::string PrefStore::DumpJson() const {
    auto out = nlohmann::json::array();
    for (const auto& [key, v] : entries_) {
        nlohmann::json item = {{"key", key}};
        switch (v.type) {
            case PrefType::Int:
                item["type"] = "int";
                item["value"] = v.intValue;
                break;
            case PrefType::Float:
                item["type"] = "float";
                item["value"] = v.floatValue;
                break;
            case PrefType::String:
                item["type"] = "string";
                item["value"] = v.stringValue;
                break;
        }
        out.push_back(std::move(item));
    }
    // Saved texts may hold bytes that are not UTF-8; a debug dump must not throw over them.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const std::filesystem::path& PrefStore::path() const { return path_; }

bool PrefStore::dirty() const { return wipeAll_ || !dirtyKeys_.empty(); }

// ---- flushing ----

void PrefStore::RequestFlush() { flushRequested_ = true; }

bool PrefStore::FlushIfRequested() {
    if (!flushRequested_) return false;
    // A refused commit is not retried every frame: the keys stay dirty and go with the next flush.
    flushRequested_ = false;
    return Flush();
}

bool PrefStore::Flush() {
    flushRequested_ = false;
    if (!dirty()) return true;
    if (readOnly_) return false;
    if (sealed_) {
        if (!sealedReported_) {
            sealedReported_ = true;
            Report(LogLevel::Warning,
                   "PrefStore: " + path_.string() + " was replaced; nothing more is saved until the game starts again");
        }
        dirtyKeys_.clear();
        wipeAll_ = false;
        return true;
    }
    return Commit();
}

bool PrefStore::Seal() {
    const bool saved = Flush();
    sealed_ = true;
    return saved;
}

bool PrefStore::Commit() {
    if (!db_) return false;
    if (WriteDirty()) return true;
    if (IsDamaged(lastError_)) {
        // The file went bad under us. Memory still holds every value, so a fresh file gets all of them.
        MoveAside(lastMessage_);
        if (!OpenFresh()) return false;
        MarkEverythingDirty();
        if (WriteDirty()) return true;
    }
    Report(LogLevel::Warning, "PrefStore: saving to " + path_.string() + " failed (" + lastMessage_ +
                                  "); the changes stay in memory and go with the next save");
    return false;
}

bool PrefStore::WriteDirty() {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool ok = !wipeAll_ || Step(eraseAll_);
    for (auto it = dirtyKeys_.begin(); ok && it != dirtyKeys_.end(); ++it) {
        const std::string& key = *it;
        auto entry = entries_.find(key);
        if (entry == entries_.end()) {
            sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = Step(erase_);
            continue;
        }
        const Value& v = entry->second;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, TypeCode(v.type));
        switch (v.type) {
            case PrefType::Int:
                sqlite3_bind_int(upsert_, 3, v.intValue);
                break;
            case PrefType::Float:
                sqlite3_bind_double(upsert_, 3, v.floatValue);
                break;
            case PrefType::String:
                sqlite3_bind_text(upsert_, 3, v.stringValue.data(), static_cast<int>(v.stringValue.size()),
                                  SQLITE_STATIC);
                break;
        }
        ok = Step(upsert_);
    }
    if (ok) ok = Exec("COMMIT");
    if (!ok) {
        const int cause = lastError_;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        lastError_ = cause;
        return false;
    }
    dirtyKeys_.clear();
    wipeAll_ = false;
    return true;
}

void PrefStore::MarkEverythingDirty() {
    dirtyKeys_.clear();
    for (const auto& [key, value] : entries_) dirtyKeys_.insert(key);
    wipeAll_ = false;
}

// ---- opening, closing, recovering ----

bool PrefStore::Open() {
    // SQLite takes an empty file for an empty database; a save that lost its content (a full disk,
    // a crash while it was copied) must not pass for a new player without a word.
    std::error_code ec;
    const bool emptyFile = std::filesystem::is_regular_file(path_, ec) && std::filesystem::file_size(path_, ec) == 0 &&
                           !ec &&
                           !(std::filesystem::exists(path_.string() + "-wal", ec) &&
                             std::filesystem::file_size(path_.string() + "-wal", ec) > 0);
    std::map<std::string, Value> loaded;
    if (!emptyFile && ConfigureAndLoad(loaded)) {
        entries_ = std::move(loaded);
        return true;
    }
    if (emptyFile) lastMessage_ = "the file is empty (0 bytes)";
    damage_ = lastMessage_;
    if (readOnly_) {
        Close();
        return false;
    }
    MoveAside(lastMessage_);
    return OpenFresh();
}

// A fresh file holds nothing, so memory is left as it is: after a file went bad while the game ran,
// memory is all that is left of the player's values.
bool PrefStore::OpenFresh() {
    std::map<std::string, Value> nothing;
    if (ConfigureAndLoad(nothing)) return true;
    Close();
    Report(LogLevel::Error, "PrefStore: cannot create " + path_.string() + " (" + lastMessage_ +
                                "); preferences are kept in memory only this session");
    return false;
}

bool PrefStore::ConfigureAndLoad(std::map<std::string, Value>& loaded) {
    Close();
    lastError_ = 0;
    if (!readOnly_) {
        // Made here rather than by SQLite, whose files are world-readable; -wal and -shm follow its mode.
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec)) {
            const int fd = PrivateFiles::OpenForWriting(path_, true);
            if (fd >= 0) ::close(fd);
        }
    }
    int flags = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = path_.string();
    std::error_code ec;
    if (readOnly_ && !std::filesystem::exists(path_.string() + "-wal", ec)) {
        // With no -wal file everything is in the main file; opened as immutable, SQLite creates no
        // -wal or -shm beside it either.
        std::string uri = "file:";
        for (const char c : name) {
            if (c == '%' || c == '?' || c == '#') {
                static constexpr char kHex[] = "0123456789ABCDEF";
                uri += '%';
                uri += kHex[static_cast<unsigned char>(c) >> 4];
                uri += kHex[static_cast<unsigned char>(c) & 0x0f];
            } else {
                uri += c;
            }
        }
        name = uri + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        Fail("opening");
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Everything is read and checked before the journal mode is switched, so a file that turns out
    // not to be ours is moved aside exactly as it was found.
    // WAL keeps a commit atomic through a killed process; NORMAL skips the per-commit fsync,
    // which is what makes a save cheap enough to do after every player action.
    const bool ok = readOnly_ ? CheckIntegrity() && LoadAll(loaded)
                              : CheckIntegrity() &&
                                    Exec(
                                        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                                        "type INTEGER NOT NULL, value) WITHOUT ROWID") &&
                                    PrepareStatements() && LoadAll(loaded) && Exec("PRAGMA journal_mode=WAL") &&
                                    Exec("PRAGMA synchronous=NORMAL");
    if (!ok) {
        loaded.clear();
        Close();
    }
    return ok;
}

bool PrefStore::CheckIntegrity() {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        Fail("integrity check");
        return false;
    }
    const int rc = sqlite3_step(check);
    const std::string verdict = rc == SQLITE_ROW ? ColumnText(check, 0) : "";
    if (rc != SQLITE_ROW) {
        Fail("integrity check");
    } else if (verdict != "ok") {
        lastError_ = SQLITE_CORRUPT;
        lastMessage_ = "integrity check: " + verdict;
    }
    sqlite3_finalize(check);
    return verdict == "ok";
}

bool PrefStore::LoadAll(std::map<std::string, Value>& loaded) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) {
        Fail("reading preferences");
        return false;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = ColumnText(select, 0);
        Value v;
        switch (sqlite3_column_int(select, 1)) {
            case kIntCode:
                v.type = PrefType::Int;
                v.intValue = sqlite3_column_int(select, 2);
                break;
            case kFloatCode:
                v.type = PrefType::Float;
                v.floatValue = static_cast<float>(sqlite3_column_double(select, 2));
                break;
            case kStringCode:
                v.type = PrefType::String;
                v.stringValue = ColumnText(select, 2);
                break;
            default:
                Report(LogLevel::Warning,
                       "PrefStore: skipping entry \"" + key + "\" of unknown type in " + path_.string());
                continue;
        }
        loaded.insert_or_assign(std::move(key), std::move(v));
    }
    if (rc != SQLITE_DONE) Fail("reading preferences");
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

bool PrefStore::PrepareStatements() {
    const auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK) return true;
        Fail("preparing statements");
        return false;
    };
    return prepare(
               "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
               &upsert_) &&
           prepare("DELETE FROM prefs WHERE key = ?1", &erase_) && prepare("DELETE FROM prefs", &eraseAll_);
}

void PrefStore::Close() {
    for (sqlite3_stmt** stmt : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefStore::MoveAside(const std::string& reason) {
    Close();
    const std::filesystem::path aside = AsideName(path_);
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    std::string moved;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = path_.string() + suffix;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, aside.string() + suffix, ec);
        if (ec) {
            moved += std::string(moved.empty() ? "" : ", ") + "could not move " + from.string() + ": " + ec.message();
        }
    }
    Report(LogLevel::Error, "PrefStore: " + path_.string() + " is unusable (" + reason + "); moved it aside to " +
                                aside.string() + " and started an empty store" +
                                (moved.empty() ? "" : " (" + moved + ")"));
}

bool PrefStore::Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    Fail("saving preferences");
    return false;
}

bool PrefStore::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Fail(sql);
    return false;
}

// Only remembers the cause: the caller decides whether it is worth a log line, so one mishap gives
// one line.
void PrefStore::Fail(const char* what) {
    lastError_ = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_CANTOPEN;
    lastMessage_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "no connection");
}

}  // namespace engine
