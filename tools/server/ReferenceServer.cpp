/*
 * Answers form POSTs that move a player's gems to another device and GETs that hand out JSON
 * tables, keeping its state in SQLite. Open creates the tables, loads the password key and the
 * table names, registers the routes and binds; after that Listen serves on the caller's thread,
 * while Start does all of it with a thread of its own. Each POST goes through Route, which takes
 * the one lock around its handler. A transfer row moves from open (Generate, GemSet) to redeeming
 * (Execute, then GemBalance) to closed (Delete), and every handler relies on the state left by the
 * one before.
 */
#include "server/ReferenceServer.h"

#include <httplib.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumirose::server {
namespace {

constexpr size_t kMaxField = 128;
constexpr size_t kMaxBody = 16 * 1024;
// Upper bound for GemSet; it fits in a 32-bit int, which is what WholeNumber parses into.
constexpr int kMaxGems = 1'000'000'000;
// No 0/O, 1/l/I: a password is read off one screen and typed on another.
constexpr char kPasswordAlphabet[] = "23456789abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr int kPasswordLength = 10;

// Uses the wall clock and not a steady one, because the creation times are stored and compared
// again after a restart.
int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Writes two digits per byte, high half first, so byte 0xaf becomes "af" and 32 bytes become 64
// characters.
std::string Hex(const unsigned char* data, size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Taking each byte as unsigned char makes values from 0x80 up fail the upper bound instead of
// turning negative. Spaces and empty text pass.
bool Printable(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// Accepts neither empty text nor a slash, which is what lets LoadMasters build file names from
// text that passed.
bool IdText(const std::string& text, size_t maxLength)
{
    return !text.empty() && text.size() <= maxLength && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

// Succeeds only when the whole text is one number within low..high, both included. "12a" fails
// because parsing stops before the end, "+5" and " 5" because from_chars takes no plus sign or
// blank, and a number too large for int because it reports an error.
std::optional<int> WholeNumber(const std::string& text, int low, int high)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// One SQLite statement, finalized when it goes out of scope. Every value is bound, never pasted.
class Statement {
public:
    // A failed prepare leaves stmt_ null; Step and Run then return false, so callers see bad SQL
    // as an ordinary failure.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    [[nodiscard]] bool ok() const { return stmt_ != nullptr; }
    Statement& Bind(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary such as the result
        // of Hash may be bound. Indexes start at 1.
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t v)
    {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // True only when a row is ready to read; the end of the results and an error both give false.
    bool Step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    // For statements that return no rows: true only when they ran to completion, so a violated
    // constraint gives false.
    bool Run() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
    [[nodiscard]] int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    [[nodiscard]] bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    [[nodiscard]] std::string Text(int col) const
    {
        auto* p = sqlite3_column_text(stmt_, col);
        // The length is asked for after the text, since fetching the text may convert the column
        // and change its size. A NULL column becomes empty text.
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

struct Answer {
    int status = 200;
    std::string body;
};

// Status 400 is for requests that are malformed or come out of order; a wrong password is answered
// by Execute with status 200.
Answer Refuse(const std::string& why) { return {400, "error=" + why}; }

}  // namespace

// The key and the master tables' names are filled in by Open before any request is served and are
// not changed afterwards, so handlers can read them without further care; the database needs the
// lock.
struct ReferenceServer::Impl {
    ServerOptions options;
    httplib::Server http;
    sqlite3* db = nullptr;
    std::mutex lock;  // one request at a time reaches the database
    std::string pepper;
    std::string error;
    std::string rootMaster;
    std::set<std::string> masterNames;
    std::thread thread;
    int port = 0;

    ~Impl()
    {
        // sqlite3_open can hand back a handle even when it fails, so the handle is tested here and
        // not whether opening succeeded.
        if (db) sqlite3_close(db);
    }

    bool Exec(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        error = std::string("database: ") + (message ? message : "unknown error");
        // SQLite allocates the message, so it must be released with sqlite3_free, and only after
        // error has taken its copy.
        sqlite3_free(message);
        return false;
    }

    bool OpenDatabase()
    {
        if (sqlite3_open(options.database.string().c_str(), &db) != SQLITE_OK) {
            error = "cannot open " + options.database.string() + ": " + sqlite3_errmsg(db);
            return false;
        }
        // Waits up to two seconds when another connection holds the database, instead of failing
        // at once.
        sqlite3_busy_timeout(db, 2000);
        // Every statement can be repeated on an existing database. transfers.gems may be NULL on
        // purpose: that marks a transfer whose gem count has not arrived yet, and Execute refuses
        // it. The UNIQUE hash makes an insert fail rather than let one password name two
        // transfers.
        if (!Exec("PRAGMA journal_mode=WAL;"
                  "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                  "CREATE TABLE IF NOT EXISTS transfers(id INTEGER PRIMARY KEY, password_hash TEXT NOT NULL UNIQUE,"
                  " bundleid TEXT NOT NULL, userid TEXT NOT NULL, gems INTEGER, created INTEGER NOT NULL,"
                  " state TEXT NOT NULL);"
                  "CREATE INDEX IF NOT EXISTS transfers_user ON transfers(bundleid, userid);"
                  "CREATE TABLE IF NOT EXISTS owed_gems(bundleid TEXT NOT NULL, userid TEXT NOT NULL,"
                  " gems INTEGER NOT NULL, PRIMARY KEY(bundleid, userid));")) {
            return false;
        }
        // The key the passwords are hashed with is made once and never leaves the database.
        Statement read(db, "SELECT value FROM meta WHERE key = 'pepper'");
        // An existing key must be reused: with a new one, no stored password hash would match
        // again.
        if (read.Step()) {
            pepper = read.Text(0);
            return true;
        }
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) {
            error = "no random source for the password key";
            return false;
        }
        // The key is kept and used as its 64 hex characters, so a freshly made key and one read
        // back from the table hash alike.
        pepper = Hex(bytes, sizeof bytes);
        Statement write(db, "INSERT INTO meta(key, value) VALUES('pepper', ?)");
        if (!write.Bind(1, pepper).Run()) {
            error = std::string("database: ") + sqlite3_errmsg(db);
            return false;
        }
        return true;
    }

    bool LoadMasters()
    {
        // Running without master tables is allowed; rootMaster then stays empty and both GET
        // routes answer 404.
        if (options.masterDir.empty()) return true;
        std::ifstream in(options.masterDir / "RootMaster.json", std::ios::binary);
        if (!in) {
            error = "no RootMaster.json in " + options.masterDir.string();
            return false;
        }
        rootMaster.assign(std::istreambuf_iterator<char>(in), {});
        // With exceptions turned off, a parse error yields a discarded value, which the array test
        // below also rejects.
        auto rows = nlohmann::json::parse(rootMaster, nullptr, false);
        if (!rows.is_array()) {
            error = "RootMaster.json is not a JSON array";
            return false;
        }
        for (const auto& row : rows) {
            // Rows without a text masterName are skipped and do not stop the start.
            if (row.is_object() && row.contains("masterName") && row["masterName"].is_string()) {
                const std::string name = row["masterName"];
                // Only plain table names become file names.
                if (IdText(name, 64) && name.find('.') == std::string::npos) masterNames.insert(name);
            }
        }
        return true;
    }

    // A keyed hash (HMAC-SHA-256) without a per-row salt: the same password gives the same 64
    // characters each time, which is what allows looking a transfer up by its hash in SQL.
    [[nodiscard]] std::string Hash(const std::string& password) const
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        HMAC(EVP_sha256(), pepper.data(), static_cast<int>(pepper.size()),
             reinterpret_cast<const unsigned char*>(password.data()), password.size(), digest, &size);
        return Hex(digest, size);
    }

    static std::optional<std::string> NewPassword()
    {
        unsigned char bytes[kPasswordLength];
        if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
        std::string out;
        // The size of the array counts the closing NUL, which must not become a password
        // character; that leaves 55. A byte of 200 picks index 200 % 55 = 35, the letter E.
        constexpr size_t alphabet = sizeof kPasswordAlphabet - 1;
        for (unsigned char b : bytes) out += kPasswordAlphabet[b % alphabet];
        return out;
    }

    // The fields every call shares, checked for size and form.
    std::optional<Answer> CheckCommon(const httplib::Request& req, bool needDevice) const
    {
        for (const auto& [name, value] : req.params) {
            // Covers every parameter sent, including ones no handler reads. The name is cut to 32
            // characters to keep the answer short.
            if (value.size() > kMaxField || !Printable(value)) return Refuse("bad_field_" + name.substr(0, 32));
        }
        // A missing parameter reads as empty text, so it is refused here like a wrong one.
        if (req.get_param_value("bundleid") != options.bundleId) return Refuse("unknown_bundleid");
        if (needDevice) {
            const auto device = req.get_param_value("device");
            if (device != "android" && device != "ios") return Refuse("unknown_device");
        }
        return std::nullopt;
    }

    static std::optional<std::string> UserId(const httplib::Request& req)
    {
        auto id = req.get_param_value("userid");
        if (!IdText(id, 64)) return std::nullopt;
        return id;
    }

    // The transfer a redeeming device is entitled to: its password and the user id step 1 gave it.
    std::optional<int64_t> RedeemingTransfer(const httplib::Request& req)
    {
        const auto password = req.get_param_value("password");
        const auto user = UserId(req);
        if (password.empty() || !user) return std::nullopt;
        Statement find(db, "SELECT id FROM transfers WHERE password_hash = ? AND bundleid = ? AND userid = ?"
                           " AND state = 'redeeming'");
        // All three must match: the password alone finds nothing without the user id that Execute
        // returned. Age is not checked, so a redemption begun in time can be finished after the
        // password's lifetime.
        find.Bind(1, Hash(password)).Bind(2, options.bundleId).Bind(3, *user);
        if (!find.Step()) return std::nullopt;
        return find.Int(0);
    }

    Answer Generate(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        const auto user = UserId(req);
        if (!user) return Refuse("bad_userid");
        const auto password = NewPassword();
        if (!password) return {500, "error=no_random"};
        // Only the newest password of a player works.
        Statement close(db, "UPDATE transfers SET state = 'closed' WHERE bundleid = ? AND userid = ? AND state = 'open'");
        // Must come before the insert, or the new transfer would be closed as well. Transfers
        // already being redeemed are left alone.
        close.Bind(1, options.bundleId).Bind(2, *user).Run();
        Statement add(db, "INSERT INTO transfers(password_hash, bundleid, userid, gems, created, state)"
                          " VALUES(?, ?, ?, NULL, ?, 'open')");
        // Only the hash is stored, so the answer below is the one time the password can be read.
        if (!add.Bind(1, Hash(*password)).Bind(2, options.bundleId).Bind(3, *user).Bind(4, NowSeconds()).Run()) {
            return {500, "error=database"};
        }
        return {200, "value=" + *password};
    }

    Answer GemSet(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        const auto user = UserId(req);
        if (!user) return Refuse("bad_userid");
        const auto gems = WholeNumber(req.get_param_value("value"), 0, kMaxGems);
        if (!gems) return Refuse("bad_value");
        // Sets the count on the newest open transfer only. Once Execute has moved it to redeeming,
        // the count can no longer be changed here.
        Statement set(db, "UPDATE transfers SET gems = ? WHERE id = (SELECT id FROM transfers WHERE bundleid = ?"
                          " AND userid = ? AND state = 'open' ORDER BY id DESC LIMIT 1)");
        set.Bind(1, *gems).Bind(2, options.bundleId).Bind(3, *user).Run();
        // An update that matches no row is still a success for SQLite, so the number of changed
        // rows tells whether there was a transfer.
        if (sqlite3_changes(db) != 1) return Refuse("no_transfer");
        return {200, "ok"};
    }

    Answer Execute(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        const auto password = req.get_param_value("password");
        if (password.empty()) return {200, "invalid_password"};
        // Widened to 64 bits before multiplying. With 72 hours the limit lies 259200 seconds back,
        // and a transfer created exactly then still counts.
        const int64_t oldest = NowSeconds() - int64_t{options.passwordLifetimeHours} * 3600;
        // A redemption that broke off after this step may be tried again until it is closed.
        Statement find(db, "SELECT id, userid FROM transfers WHERE password_hash = ? AND bundleid = ?"
                           " AND state IN ('open', 'redeeming') AND gems IS NOT NULL AND created >= ?");
        find.Bind(1, Hash(password)).Bind(2, options.bundleId).Bind(3, oldest);
        // Unknown, closed, expired and not yet filled with gems all get the same answer.
        if (!find.Step()) return {200, "invalid_password"};
        const int64_t id = find.Int(0);
        const std::string user = find.Text(1);
        // From here on Generate no longer closes this transfer and RedeemingTransfer can find it.
        Statement mark(db, "UPDATE transfers SET state = 'redeeming' WHERE id = ?");
        if (!mark.Bind(1, id).Run()) return {500, "error=database"};
        return {200, "value=" + user};
    }

    Answer GemBalance(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        const auto id = RedeemingTransfer(req);
        if (!id) return Refuse("no_transfer");
        Statement read(db, "SELECT gems FROM transfers WHERE id = ?");
        read.Bind(1, *id);
        if (!read.Step()) return Refuse("no_transfer");
        // The count is never NULL here, because Execute only lets transfers with gems reach the
        // redeeming state.
        return {200, "value=" + std::to_string(read.Int(0))};
    }

    Answer Delete(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        const auto id = RedeemingTransfer(req);
        if (!id) return Refuse("no_transfer");
        // The last step: a closed transfer matches neither Execute nor RedeemingTransfer, so the
        // password is spent and a second call gets no_transfer.
        Statement close(db, "UPDATE transfers SET state = 'closed' WHERE id = ?");
        if (!close.Bind(1, *id).Run()) return {500, "error=database"};
        return {200, "ok"};
    }

    Answer OperationCheck(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, false)) return *bad;
        const auto user = UserId(req);
        if (!user) return Refuse("bad_userid");
        Statement read(db, "SELECT gems FROM owed_gems WHERE bundleid = ? AND userid = ?");
        read.Bind(1, options.bundleId).Bind(2, *user);
        // Only reads: the same amount is reported until OperationDelete removes the row. A player
        // without a row is owed 0.
        return {200, "value=" + std::to_string(read.Step() ? read.Int(0) : 0)};
    }

    Answer OperationDelete(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, false)) return *bad;
        const auto user = UserId(req);
        if (!user) return Refuse("bad_userid");
        Statement clear(db, "DELETE FROM owed_gems WHERE bundleid = ? AND userid = ?");
        clear.Bind(1, options.bundleId).Bind(2, *user).Run();
        // Having nothing to delete is also ok, so a client may repeat the call.
        return {200, "ok"};
    }

    Answer ForceUpdate(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        const auto version = req.get_param_value("current_version");
        if (version.empty()) return Refuse("bad_current_version");
        // With a minimum of "1.10", version "1.9" gets the store address and "1.10" gets an empty
        // body, which means no update is needed.
        if (!options.minimumVersion.empty() && CompareVersions(version, options.minimumVersion) < 0) {
            return {200, "url=" + options.storeUrl};
        }
        return {200, ""};
    }

    void Route(const char* path, Answer (Impl::*handler)(const httplib::Request&))
    {
        http.Post(path, [this, handler](const httplib::Request& req, httplib::Response& res) {
            Answer answer;
            {
                // Held for the whole handler, so the several statements of one request are not
                // mixed with those of another, and sqlite3_changes in GemSet counts its own
                // update. The response is filled in after release.
                std::lock_guard<std::mutex> guard(lock);
                answer = (this->*handler)(req);
            }
            res.status = answer.status;
            res.set_content(answer.body, "text/plain; charset=utf-8");
        });
    }

    void Routes()
    {
        Route("/common/forceupdate.php", &Impl::ForceUpdate);
        Route("/common/devicechangegenerate.php", &Impl::Generate);
        Route("/common/gemset.php", &Impl::GemSet);
        Route("/common/devicechangeexecute.php", &Impl::Execute);
        Route("/common/getgembalance.php", &Impl::GemBalance);
        Route("/common/devciechangedelete.php", &Impl::Delete);
        Route("/common/operationgemcheck.php", &Impl::OperationCheck);
        Route("/common/operationgemdelete.php", &Impl::OperationDelete);

        http.Get("/master/get_rootmaster.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (rootMaster.empty() || req.get_param_value("master") != "RootMaster") {
                res.status = 404;
                res.set_content("error=unknown_master", "text/plain");
                return;
            }
            res.set_content(rootMaster, "application/json; charset=utf-8");
        });
        http.Get("/master/get_master.php", [this](const httplib::Request& req, httplib::Response& res) {
            const auto name = req.get_param_value("master");
            std::string body;
            // Only names listed in RootMaster.json reach the file system. The table is read anew
            // for each request, so an edited file is served without a restart, while rootMaster
            // keeps the text loaded at the start.
            if (masterNames.count(name)) {
                std::ifstream in(options.masterDir / (name + ".json"), std::ios::binary);
                body.assign(std::istreambuf_iterator<char>(in), {});
            }
            if (body.empty()) {
                res.status = 404;
                res.set_content("error=unknown_master", "text/plain");
                return;
            }
            res.set_content(body, "application/json; charset=utf-8");
        });
        http.set_payload_max_length(kMaxBody);
        http.set_read_timeout(5, 0);
        http.set_write_timeout(5, 0);
        // Short keep-alive: a stop waits for idle connections to time out.
        http.set_keep_alive_timeout(1);
    }
};

ReferenceServer::ReferenceServer(ServerOptions options) : impl_(std::make_unique<Impl>())
{
    impl_->options = std::move(options);
}

// Stop has to come before impl_ is destroyed: the serving thread uses it, and destroying a
// joinable std::thread ends the program.
ReferenceServer::~ReferenceServer() { Stop(); }

bool ReferenceServer::Open()
{
    if (!impl_->OpenDatabase() || !impl_->LoadMasters()) return false;
    // Routes are registered before binding, so no request can arrive without its handler.
    impl_->Routes();
    if (impl_->options.port == 0) {
        impl_->port = impl_->http.bind_to_any_port(impl_->options.host);
    } else if (impl_->http.bind_to_port(impl_->options.host, impl_->options.port)) {
        impl_->port = impl_->options.port;
    }
    // Covers both ways of binding: port stays 0 when the fixed port fails, and bind_to_any_port
    // returns -1 on failure.
    if (impl_->port <= 0) {
        impl_->error = "cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port);
        return false;
    }
    return true;
}

// Needs a successful Open first; Start calls Open itself, so use one path or the other.
bool ReferenceServer::Listen() { return impl_->http.listen_after_bind(); }

bool ReferenceServer::Start()
{
    if (!Open()) return false;
    impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The thread needs a moment before it accepts connections, so this polls for up to five
    // seconds and returns false if it is still not running.
    while (!impl_->http.is_running() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return impl_->http.is_running();
}

void ReferenceServer::Stop()
{
    if (!impl_) return;
    impl_->http.stop();
    // There is a thread only after Start; with Listen, stopping the server makes the blocked call
    // return instead. A second Stop finds nothing to join.
    if (impl_->thread.joinable()) impl_->thread.join();
}

int ReferenceServer::port() const { return impl_->port; }

// Uses the bound port and not the configured one, so with port 0 it is meaningful only after Open.
std::string ReferenceServer::BaseUrl() const
{
    return "http://" + impl_->options.host + ":" + std::to_string(impl_->port) + "/";
}

std::string ReferenceServer::MasterUrl() const
{
    return "http://" + impl_->options.host + ":" + std::to_string(impl_->port) + "/master/";
}

const std::string& ReferenceServer::error() const { return impl_->error; }

bool ReferenceServer::SetOwedGems(const std::string& userId, int gems)
{
    if (!IdText(userId, 64) || gems < 0) return false;
    // May be called while requests are served, so it takes the same lock as the handlers. The
    // amount replaces the earlier one: 50 and then 30 leaves 30.
    std::lock_guard<std::mutex> guard(impl_->lock);
    Statement set(impl_->db, "INSERT INTO owed_gems(bundleid, userid, gems) VALUES(?, ?, ?)"
                             " ON CONFLICT(bundleid, userid) DO UPDATE SET gems = excluded.gems");
    return set.Bind(1, impl_->options.bundleId).Bind(2, userId).Bind(3, gems).Run();
}

int ReferenceServer::CompareVersions(const std::string& a, const std::string& b)
{
    auto parts = [](const std::string& v) {
        std::vector<long> out;
        std::stringstream in(v);
        std::string piece;
        while (std::getline(in, piece, '.')) {
            long n = 0;
            // A piece that does not start with a digit or minus sign leaves n at 0, and "3b"
            // counts as 3.
            std::from_chars(piece.data(), piece.data() + piece.size(), n);
            out.push_back(n);
        }
        return out;
    };
    auto x = parts(a), y = parts(b);
    const size_t n = std::max(x.size(), y.size());
    // Missing parts count as zero, so "1.2" equals "1.2.0" and is below "1.2.1".
    x.resize(n, 0);
    y.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace lumirose::server
