/*
 * Helpers for tests that look at a store from outside. LogCapture collects the store's log lines
 * while it lives, RawDb reads and changes the database over its own SQLite connection, and
 * ReadFile and WriteFile handle the save as plain bytes. Failures in RawDb are reported to the
 * running test, so callers need not check them.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/TempDir.h"
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/PrefStore.h"

namespace engine::test {

using TempDir = testsupport::TempDir;

// Captures what the store logs for the duration of a test, and restores stderr afterwards.
class LogCapture {
public:
    struct Line {
        LogLevel level = LogLevel::Info;
        std::string text;
    };
    LogCapture() {
        listener_ = Log::AddListener([this](LogLevel level, std::string_view text) {
            // Only lines that begin with "PrefStore" are kept, so a test can demand an exact
            // number of lines whatever else is logged.
            if (text.rfind("PrefStore", 0) == 0) lines.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { Log::RemoveListener(listener_); }
    // The listener holds this object's address and is removed by its destructor; a copy would
    // remove the same listener a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines;

private:
    int listener_ = 0;
};

// A second, plain SQLite connection to the store's file: sees only what was committed.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        }
        // Waits up to a second for a lock held by the store before giving up with a busy error.
        sqlite3_busy_timeout(db_, 1000);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool Exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << (error ? error : "?");
        // SQLite allocated the message, so SQLite must free it; a null pointer is fine here.
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }

    // The first column of the first row as text, "" when there is none.
    std::string Query(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        // The text pointer is null for an SQL NULL, so "" can mean no row, NULL or empty text. A
        // value with a zero byte is cut there.
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0)) {
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Reads in binary mode, so the bytes can be compared exactly. A file that cannot be opened gives
// an empty string.
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what was there; empty bytes leave a file of length zero.
inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace engine::test
