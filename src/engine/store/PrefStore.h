#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefType { Int, Float, String };

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// The player's saved preferences: a flat map of typed entries kept in memory and written to a
// SQLite file. Reads never touch the disk. Writes only mark keys dirty; a flush commits exactly the
// changed and deleted keys in one transaction, so one player action is saved whole or not at all and
// a save costs the size of the change, not of the store.
//
// A file that cannot be used (locked, not a database, corrupt) is moved aside as
// "<name>.corrupt-<timestamp>" and a fresh store takes its place, so the game keeps running.
class PrefStore {
public:
    // ReadOnly looks without touching: nothing is created, moved aside or written, and a file that
    // cannot be read is only reported through damage().
    enum class Mode { ReadWrite, ReadOnly };

    explicit PrefStore(std::filesystem::path dbFile, Mode mode = Mode::ReadWrite);
    ~PrefStore();

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    void SetInt(const std::string& key, int v);
    [[nodiscard]] int GetInt(const std::string& key, int def = 0) const;
    void SetFloat(const std::string& key, float v);
    [[nodiscard]] float GetFloat(const std::string& key, float def = 0) const;
    void SetString(const std::string& key, const std::string& v);
    [[nodiscard]] std::string GetString(const std::string& key, const std::string& def = "") const;

    [[nodiscard]] bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // The game's "save now": the commit happens at the end of the current frame, so several
    // writes of one action land in the same transaction.
    void RequestFlush();
    // Called by the engine once at the end of every frame; true when nothing is left unsaved.
    bool FlushIfRequested();
    // Commits every dirty entry now (pause, quit, destructor). False when the disk refused; the
    // changes then stay dirty and are tried again at the next flush.
    bool Flush();

    // Commits what is dirty, then writes nothing more for the rest of the process: the file was
    // replaced (a save imported), and the game still running on the state it loaded before must not
    // write that old state over it. Changes after this stay in memory and go nowhere (logged once).
    bool Seal();
    [[nodiscard]] bool sealed() const { return sealed_; }

    [[nodiscard]] std::vector<PrefEntry> Entries() const;
    [[nodiscard]] std::string DumpJson() const;
    [[nodiscard]] const std::filesystem::path& path() const;
    [[nodiscard]] bool dirty() const;
    // Why the file could not be used as it was found ("" when it could): in ReadWrite mode it was then
    // moved aside; in ReadOnly mode it was left alone and nothing was loaded.
    [[nodiscard]] const std::string& damage() const { return damage_; }

private:
    bool sealed_ = false;
    bool sealedReported_ = false;
    struct Value {
        PrefType type = PrefType::Int;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
        bool operator==(const Value&) const = default;
    };

    void Set(const std::string& key, Value value);
    [[nodiscard]] const Value* Find(const std::string& key, PrefType type) const;

    bool Open();
    bool OpenFresh();
    bool ConfigureAndLoad(std::map<std::string, Value>& loaded);
    bool CheckIntegrity();
    bool LoadAll(std::map<std::string, Value>& loaded);
    bool PrepareStatements();
    void Close();
    void MoveAside(const std::string& reason);
    void MarkEverythingDirty();
    bool Commit();
    bool WriteDirty();
    bool Step(sqlite3_stmt* stmt);
    bool Exec(const char* sql);
    void Fail(const char* what);

    std::filesystem::path path_;
    std::map<std::string, Value> entries_;
    std::set<std::string> dirtyKeys_;  // changed or deleted since the last commit
    bool wipeAll_ = false;             // DeleteAll since the last commit
    bool flushRequested_ = false;
    int lastError_ = 0;        // SQLite's code for the last failed call
    std::string lastMessage_;  // and what it said
    bool readOnly_ = false;
    std::string damage_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
};

}  // namespace engine
