#include "server/ReferenceServer.h"

#include <httplib.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <variant>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumirose::server {
namespace {

constexpr size_t kMaxField = 128;
constexpr size_t kMaxBody = 16 * 1024;
// The game's wallet is a 32-bit count that stops at its limit, so no device can hold more gems.
constexpr int kMaxGems = INT_MAX;
constexpr int kKeyBytes = 24;  // device and redemption keys: 48 hex digits
constexpr int64_t kPurgeEverySeconds = 60;
// A redeemed transfer is kept this long, so the device that redeemed it can close it again when the
// answer to its close was lost on the way (the account's key is in that answer).
constexpr int64_t kRedeemedKeptSeconds = 24 * 3600;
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
    std::string user;  // the user id the call concerned, for the write log (hashed there)
    std::string note;  // what the write log adds (a gem count); never a secret
};

Answer Refuse(const std::string& why) { return {400, "error=" + why, {}, {}}; }

// A key handed to a device goes on a line of its own before the usual answer: a client that reads the
// value as the piece after the first "=" still finds it, and the key itself never holds "=".
std::string KeyLine(const char* name, const std::string& key) { return key.empty() ? "" : std::string(name) + ":" + key + "\n"; }

std::optional<std::string> NewKey()
{
    unsigned char bytes[kKeyBytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
    return Hex(bytes, sizeof bytes);
}

// Files that hold players' data or the hashing key are for the server's own user only.
bool MakePrivate(const std::filesystem::path& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        error = "cannot make " + path.string() + " private";
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool WriteNewFile(const std::filesystem::path& path, const std::string& content, std::string& error)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) error = "cannot write " + path.string();
    return ok;
}

std::optional<std::vector<uint32_t>> VersionNumbers(const std::string& text)
{
    std::vector<uint32_t> out;
    size_t at = 0;
    while (true) {
        const size_t dot = text.find('.', at);
        const std::string piece = text.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        if (piece.empty() || piece.size() > 9 || !std::all_of(piece.begin(), piece.end(), [](unsigned char c) { return std::isdigit(c); })) {
            return std::nullopt;
        }
        out.push_back(static_cast<uint32_t>(std::stoul(piece)));
        if (dot == std::string::npos) return out;
        at = dot + 1;
    }
}

// Failed proofs per address or user id within the current minute.
class FailureCounter {
public:
    explicit FailureCounter(int limit) : limit_(limit) {}
    [[nodiscard]] bool Over(const std::string& who, int64_t now)
    {
        auto it = seen_.find(who);
        return it != seen_.end() && it->second.minute == now / 60 && it->second.count >= limit_;
    }
    void Fail(const std::string& who, int64_t now)
    {
        // Entries of past minutes are dropped before the table grows large.
        if (seen_.size() > 50'000) {
            for (auto it = seen_.begin(); it != seen_.end();) it = it->second.minute == now / 60 ? std::next(it) : seen_.erase(it);
        }
        auto& entry = seen_[who];
        if (entry.minute != now / 60) entry = {now / 60, 0};
        ++entry.count;
    }

private:
    struct Entry {
        int64_t minute = 0;
        int count = 0;
    };
    int limit_;
    std::unordered_map<std::string, Entry> seen_;
};

}  // namespace

// The worker's side of one connection. Every request gets a byte budget (its headers and a form-sized
// body) and a deadline for all of it to arrive, so neither an endless line nor a client that drips its
// request keeps a worker or grows the server; past either, reading fails and the connection is closed.
class GuardedStream : public httplib::Stream {
public:
    GuardedStream(int sock, int readTimeoutMs, int requestTimeoutMs, int writeTimeoutMs)
        : sock_(sock), readTimeoutMs_(readTimeoutMs), requestTimeoutMs_(requestTimeoutMs), writeTimeoutMs_(writeTimeoutMs)
    {
    }
    // Called when the next request's first bytes are there.
    void NewRequest()
    {
        budget_ = kMaxRequestBytes;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(requestTimeoutMs_);
    }
    [[nodiscard]] bool spent() const { return spent_; }
    // Waits up to `ms` for bytes (buffered ones count).
    bool WaitReadable(int ms) const { return begin_ < end_ || Poll(POLLIN, ms); }

    bool is_readable() const override { return WaitReadable(ReadWait()); }
    bool is_writable() const override { return Poll(POLLOUT, writeTimeoutMs_); }
    ssize_t read(char* ptr, size_t size) override
    {
        if (budget_ == 0 || std::chrono::steady_clock::now() >= deadline_) {
            spent_ = true;
            return -1;
        }
        if (begin_ == end_) {
            if (!Poll(POLLIN, ReadWait())) {
                spent_ = true;
                return -1;
            }
            const ssize_t n = ::recv(sock_, buffer_, sizeof buffer_, 0);
            if (n <= 0) return n;
            // Acknowledge at once: a client that holds its body back until its headers are acknowledged
            // would otherwise wait out the delayed acknowledgement (some 40 ms) on every request.
            const int on = 1;
            ::setsockopt(sock_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
            begin_ = 0;
            end_ = static_cast<size_t>(n);
        }
        const size_t n = std::min({size, end_ - begin_, budget_});
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        budget_ -= n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable()) return -1;
        return ::send(sock_, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    static constexpr size_t kMaxRequestBytes = 8 * 1024 + kMaxBody;

    [[nodiscard]] int ReadWait() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now()).count();
        return static_cast<int>(std::clamp<int64_t>(left, 0, readTimeoutMs_));
    }
    bool Poll(short events, int ms) const
    {
        pollfd p{sock_, events, 0};
        int rc;
        do rc = ::poll(&p, 1, ms);
        while (rc < 0 && errno == EINTR);
        return rc > 0 && (p.revents & (events | POLLHUP | POLLERR));
    }
    void Address(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        char text[INET6_ADDRSTRLEN] = "";
        if (get(sock_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return;
        if (addr.ss_family == AF_INET) {
            auto* a = reinterpret_cast<sockaddr_in*>(&addr);
            ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
            port = ntohs(a->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
            port = ntohs(a->sin6_port);
        }
        ip = text;
    }

    int sock_;
    int readTimeoutMs_, requestTimeoutMs_, writeTimeoutMs_;
    size_t budget_ = kMaxRequestBytes;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now();
    bool spent_ = false;
    char buffer_[4096];
    size_t begin_ = 0, end_ = 0;
};

// A refusal that leaves the rest of the request unread also ends its connection.
thread_local bool t_closeConnection = false;

class GuardedServer : public httplib::Server {
public:
    int readTimeoutMs = 1000;
    int requestTimeoutMs = 3000;
    int keepAliveMs = 1000;
    int keepAliveRequests = 5;

    // The library listens with a queue of five connections: a burst of clients beyond that waits for
    // retransmissions, seconds each. The kernel takes a longer queue from a second listen().
    void WidenAcceptQueue() { ::listen(svr_sock_, 1024); }

private:
    bool process_and_close_socket(socket_t sock) override
    {
        // Answers go out at once rather than waiting for the acknowledgement of the previous packet.
        const int on = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        GuardedStream stream(sock, readTimeoutMs, requestTimeoutMs, 5000);
        bool ok = false;
        // A new connection gets the request time to send its first request; a kept one the keep-alive time.
        for (int left = keepAliveRequests; left > 0 && svr_sock_ != INVALID_SOCKET &&
                                           stream.WaitReadable(left == keepAliveRequests ? requestTimeoutMs : keepAliveMs);
             --left) {
            stream.NewRequest();
            t_closeConnection = false;
            bool closed = false;
            ok = process_request(stream, left == 1, closed, nullptr);
            if (!ok || closed || stream.spent() || t_closeConnection) break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }
};

struct ReferenceServer::Impl {
    ServerOptions options;
    GuardedServer http;
    sqlite3* db = nullptr;
    std::mutex lock;  // one request at a time reaches the database
    std::string pepper;
    std::string error;
    std::string rootMaster;
    std::set<std::string> masterNames;
    std::thread thread;
    int port = 0;
    FILE* log = stderr;
    std::unique_ptr<FailureCounter> addressFailures, userFailures, registrations;
    int64_t lastPurge = 0;

    ~Impl()
    {
        if (db) sqlite3_close(db);
        if (log && log != stderr) std::fclose(log);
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

    // What an operator can get wrong on the command line is refused before anything is opened.
    bool CheckOptions()
    {
        if (!options.minimumVersion.empty() && !ReadableVersion(options.minimumVersion)) {
            error = "the minimum version \"" + options.minimumVersion + "\" is not dotted whole numbers (like 1.2.0)";
            return false;
        }
        if (!options.minimumVersion.empty() && options.storeUrl.empty()) {
            error = "a minimum version needs a store address";
            return false;
        }
        // The game reads the address up to the next "=", so one with "=" would reach it cut short.
        if (options.storeUrl.find('=') != std::string::npos || !Printable(options.storeUrl) ||
            options.storeUrl.find(' ') != std::string::npos) {
            error = "the store address may hold no \"=\", blank or control character";
            return false;
        }
        if (options.passwordLifetimeHours < 1 || options.passwordLifetimeHours > 24 * 365) {
            error = "a password lives between 1 and 8760 hours";
            return false;
        }
        if (options.threads < 2 || options.readTimeoutMs < 10 || options.requestTimeoutMs < options.readTimeoutMs ||
            options.failuresPerAddress < 1 || options.failuresPerUser < 1 || options.newIdsPerAddress < 1) {
            error = "the worker count, read time-out and failure limits must be positive";
            return false;
        }
        return true;
    }

    bool OpenLog()
    {
        if (options.logFile.empty()) return true;
        std::string why;
        if (!MakePrivate(options.logFile, why)) {
            error = why;
            return false;
        }
        log = std::fopen(options.logFile.c_str(), "a");
        if (!log) {
            log = stderr;
            error = "cannot open the log " + options.logFile.string();
            return false;
        }
        return true;
    }

    // The hashing key lives in its own private file. A database made before that kept it in its meta
    // table: the same key moves to the file (so stored passwords stay valid) and leaves the database.
    bool LoadPepper()
    {
        const auto path = options.keyFile.empty() ? std::filesystem::path(options.database.string() + ".key") : options.keyFile;
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            std::string why;
            if (!MakePrivate(path, why)) {
                error = why;
                return false;
            }
            std::ifstream in(path, std::ios::binary);
            std::getline(in, pepper);
            if (pepper.size() < 32) {
                error = "the key file " + path.string() + " is damaged (no key in it)";
                return false;
            }
            return true;
        }
        bool fromDatabase = false;
        {
            Statement read(db, "SELECT value FROM meta WHERE key = 'pepper'");
            if ((fromDatabase = read.Step())) pepper = read.Text(0);
        }
        if (!fromDatabase) {
            unsigned char bytes[32];
            if (RAND_bytes(bytes, sizeof bytes) != 1) {
                error = "no random source for the password key";
                return false;
            }
            pepper = Hex(bytes, sizeof bytes);
        }
        if (!WriteNewFile(path, pepper + "\n", error)) return false;
        return !fromDatabase || Exec("PRAGMA secure_delete = ON; DELETE FROM meta WHERE key = 'pepper'; VACUUM;");
    }

    bool OpenDatabase()
    {
        // SQLite gives the journal files the database's own mode.
        std::string why;
        if (!MakePrivate(options.database, why)) {
            error = why;
            return false;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ec;
            std::filesystem::permissions(options.database.string() + suffix, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
        }
        if (sqlite3_open(options.database.string().c_str(), &db) != SQLITE_OK) {
            error = "cannot open " + options.database.string() + ": " + sqlite3_errmsg(db);
            return false;
        }
        sqlite3_busy_timeout(db, 2000);
        if (!Exec("PRAGMA journal_mode=WAL;"
                  "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                  "CREATE TABLE IF NOT EXISTS transfers(id INTEGER PRIMARY KEY, password_hash TEXT NOT NULL UNIQUE,"
                  " bundleid TEXT NOT NULL, userid TEXT NOT NULL, gems INTEGER, created INTEGER NOT NULL,"
                  " state TEXT NOT NULL);"
                  "CREATE INDEX IF NOT EXISTS transfers_user ON transfers(bundleid, userid);"
                  "CREATE TABLE IF NOT EXISTS owed_gems(bundleid TEXT NOT NULL, userid TEXT NOT NULL,"
                  " gems INTEGER NOT NULL, PRIMARY KEY(bundleid, userid));"
                  "CREATE TABLE IF NOT EXISTS devices(bundleid TEXT NOT NULL, userid TEXT NOT NULL,"
                  " key_hash TEXT NOT NULL, created INTEGER NOT NULL, PRIMARY KEY(bundleid, userid));")) {
            return false;
        }
        // The device that began a redemption holds its key; databases from before gain the column.
        Statement columns(db, "SELECT 1 FROM pragma_table_info('transfers') WHERE name = 'redeem_hash'");
        if (!columns.Step() && !Exec("ALTER TABLE transfers ADD COLUMN redeem_hash TEXT;"
                                     "ALTER TABLE transfers ADD COLUMN closed INTEGER")) {
            return false;
        }
        return LoadPepper();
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

    [[nodiscard]] std::string Hash(const std::string& secret) const
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        HMAC(EVP_sha256(), pepper.data(), static_cast<int>(pepper.size()),
             reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest, &size);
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

    // Past the limit, a caller is refused before its proof is looked at.
    std::optional<Answer> Throttled(const httplib::Request& req, const std::string& user)
    {
        const int64_t now = NowSeconds();
        if (addressFailures->Over(req.remote_addr, now) || (!user.empty() && userFailures->Over(user, now))) {
            return Answer{429, "error=too_many_attempts", user, {}};
        }
        return std::nullopt;
    }

    void Failed(const httplib::Request& req, const std::string& user)
    {
        const int64_t now = NowSeconds();
        addressFailures->Fail(req.remote_addr, now);
        if (!user.empty()) userFailures->Fail(user, now);
    }

    // A call naming a user id the server has seen must carry the key that id's device was given. The
    // first call for an id the server has not seen makes it known and hands out its key (`issued`).
    std::optional<Answer> ProveDevice(const httplib::Request& req, const std::string& user, std::string& issued)
    {
        if (auto limited = Throttled(req, user)) return limited;
        Statement find(db, "SELECT key_hash FROM devices WHERE bundleid = ? AND userid = ?");
        find.Bind(1, options.bundleId).Bind(2, user);
        if (find.Step()) {
            const auto key = req.get_param_value("devicekey");
            if (!key.empty() && Hash(key) == find.Text(0)) return std::nullopt;
            Failed(req, user);
            return Answer{403, "error=device_key", user, {}};
        }
        // Each install makes its id known once; an address naming new ids by the thousand is filling the table.
        if (registrations->Over(req.remote_addr, NowSeconds())) return Answer{429, "error=too_many_attempts", user, "new id"};
        registrations->Fail(req.remote_addr, NowSeconds());
        const auto key = NewKey();
        if (!key) return Answer{500, "error=no_random", user, {}};
        Statement add(db, "INSERT INTO devices(bundleid, userid, key_hash, created) VALUES(?, ?, ?, ?)");
        if (!add.Bind(1, options.bundleId).Bind(2, user).Bind(3, Hash(*key)).Bind(4, NowSeconds()).Run()) {
            return Answer{500, "error=database", user, {}};
        }
        issued = *key;
        return std::nullopt;
    }

    [[nodiscard]] int64_t OldestLiving() const { return NowSeconds() - int64_t{options.passwordLifetimeHours} * 3600; }

    // Closed transfers, redeemed ones a day after, and those past the password lifetime are of no use
    // to anyone.
    void Purge(bool force)
    {
        const int64_t now = NowSeconds();
        if (!force && now - lastPurge < kPurgeEverySeconds) return;
        lastPurge = now;
        Statement purge(db, "DELETE FROM transfers WHERE state = 'closed' OR (state = 'redeemed' AND closed < ?)"
                            " OR (state IN ('open', 'redeeming') AND created < ?)");
        purge.Bind(1, now - kRedeemedKeptSeconds).Bind(2, OldestLiving()).Run();
    }

    // The transfer a redeeming device works on: its password, the user id step 1 gave it and the key
    // step 1 handed to that device. Nobody else may read its gems or close it.
    std::variant<int64_t, Answer> RedeemingTransfer(const httplib::Request& req, bool orRedeemed = false)
    {
        const auto password = req.get_param_value("password");
        const auto user = UserId(req);
        if (auto limited = Throttled(req, user.value_or(""))) return *limited;
        const auto key = req.get_param_value("redeemkey");
        Statement find(db, "SELECT id, redeem_hash FROM transfers WHERE password_hash = ? AND bundleid = ? AND userid = ?"
                           " AND ((state = 'redeeming' AND created >= ?) OR (state = 'redeemed' AND ?))");
        find.Bind(1, Hash(password)).Bind(2, options.bundleId).Bind(3, user.value_or("")).Bind(4, OldestLiving())
            .Bind(5, int64_t{orRedeemed});
        if (password.empty() || !user || !find.Step() || key.empty() || Hash(key) != find.Text(1)) {
            Failed(req, user.value_or(""));
            return Answer{403, "error=no_transfer", user.value_or(""), {}};
        }
        return find.Int(0);
    }

    Answer Generate(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        const auto user = UserId(req);
        if (!user) return Refuse("bad_userid");
        std::string issued;
        if (auto refused = ProveDevice(req, *user, issued)) return *refused;
        Purge(false);
        const auto password = NewPassword();
        if (!password) return {500, "error=no_random", *user, {}};
        // Only the newest password of a player works.
        Statement close(db, "UPDATE transfers SET state = 'closed' WHERE bundleid = ? AND userid = ? AND state = 'open'");
        close.Bind(1, options.bundleId).Bind(2, *user).Run();
        Statement add(db, "INSERT INTO transfers(password_hash, bundleid, userid, gems, created, state)"
                          " VALUES(?, ?, ?, NULL, ?, 'open')");
        if (!add.Bind(1, Hash(*password)).Bind(2, options.bundleId).Bind(3, *user).Bind(4, NowSeconds()).Run()) {
            return {500, "error=database", *user, {}};
        }
        return {200, KeyLine("devicekey", issued) + "value=" + *password, *user, issued.empty() ? "" : "new device"};
    }

    Answer GemSet(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        const auto user = UserId(req);
        if (!user) return Refuse("bad_userid");
        // The old device says what it holds; the server can only hold it to what a wallet can hold.
        const auto gems = WholeNumber(req.get_param_value("value"), 0, kMaxGems);
        if (!gems) return {400, "error=bad_value", *user, {}};
        std::string issued;
        if (auto refused = ProveDevice(req, *user, issued)) return *refused;
        Statement set(db, "UPDATE transfers SET gems = ? WHERE id = (SELECT id FROM transfers WHERE bundleid = ?"
                          " AND userid = ? AND state = 'open' ORDER BY id DESC LIMIT 1)");
        set.Bind(1, *gems).Bind(2, options.bundleId).Bind(3, *user).Run();
        if (sqlite3_changes(db) != 1) return {400, "error=no_transfer", *user, {}};
        return {200, KeyLine("devicekey", issued) + "ok", *user, "gems=" + std::to_string(*gems)};
    }

    Answer Execute(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        if (auto limited = Throttled(req, "")) return *limited;
        const auto password = req.get_param_value("password");
        Statement find(db, "SELECT id, userid, state, redeem_hash FROM transfers WHERE password_hash = ? AND bundleid = ?"
                           " AND state IN ('open', 'redeeming') AND gems IS NOT NULL AND created >= ?");
        find.Bind(1, Hash(password)).Bind(2, options.bundleId).Bind(3, OldestLiving());
        if (password.empty() || !find.Step()) {
            Failed(req, "");
            return {200, "invalid_password", {}, {}};
        }
        const int64_t id = find.Int(0);
        const std::string user = find.Text(1);
        if (find.Text(2) == "redeeming") {
            // A redemption that broke off is finished by the device that began it, and by no other.
            const auto key = req.get_param_value("redeemkey");
            if (key.empty() || Hash(key) != find.Text(3)) {
                Failed(req, user);
                return {200, "invalid_password", user, "taken by another device"};
            }
            return {200, "value=" + user, user, "resumed"};
        }
        const auto key = NewKey();
        if (!key) return {500, "error=no_random", user, {}};
        Statement mark(db, "UPDATE transfers SET state = 'redeeming', redeem_hash = ? WHERE id = ? AND state = 'open'");
        if (!mark.Bind(1, Hash(*key)).Bind(2, id).Run() || sqlite3_changes(db) != 1) return {500, "error=database", user, {}};
        return {200, KeyLine("redeemkey", *key) + "value=" + user, user, {}};
    }

    Answer GemBalance(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        auto found = RedeemingTransfer(req);
        if (auto* refused = std::get_if<Answer>(&found)) return *refused;
        Statement read(db, "SELECT gems, userid FROM transfers WHERE id = ?");
        read.Bind(1, std::get<int64_t>(found));
        if (!read.Step()) return Refuse("no_transfer");
        return {200, "value=" + std::to_string(read.Int(0)), read.Text(1), "gems=" + std::to_string(read.Int(0))};
    }

    // Closing a transfer hands the account to the redeeming device: the id gets a new device key, and
    // the key of the old device stops working. The same device may close it again (its answer was lost):
    // that hands out another key for the id and nothing else.
    Answer Delete(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        auto found = RedeemingTransfer(req, true);
        if (auto* refused = std::get_if<Answer>(&found)) return *refused;
        const auto user = *UserId(req);
        const auto key = NewKey();
        if (!key) return {500, "error=no_random", user, {}};
        if (!Exec("BEGIN IMMEDIATE")) return {500, "error=database", user, {}};
        Statement close(db, "UPDATE transfers SET state = 'redeemed', closed = ? WHERE id = ?");
        Statement move(db, "INSERT INTO devices(bundleid, userid, key_hash, created) VALUES(?, ?, ?, ?)"
                           " ON CONFLICT(bundleid, userid) DO UPDATE SET key_hash = excluded.key_hash, created = excluded.created");
        const bool ok = close.Bind(1, NowSeconds()).Bind(2, std::get<int64_t>(found)).Run() && sqlite3_changes(db) == 1 &&
                        move.Bind(1, options.bundleId).Bind(2, user).Bind(3, Hash(*key)).Bind(4, NowSeconds()).Run();
        if (!Exec(ok ? "COMMIT" : "ROLLBACK") || !ok) return {500, "error=database", user, {}};
        return {200, KeyLine("devicekey", *key) + "ok", user, "moved"};
    }

    Answer OperationCheck(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, false)) return *bad;
        const auto user = UserId(req);
        if (!user) return Refuse("bad_userid");
        std::string issued;
        if (auto refused = ProveDevice(req, *user, issued)) return *refused;
        Statement read(db, "SELECT gems FROM owed_gems WHERE bundleid = ? AND userid = ?");
        read.Bind(1, options.bundleId).Bind(2, *user);
        const int64_t owed = read.Step() ? read.Int(0) : 0;
        return {200, KeyLine("devicekey", issued) + "value=" + std::to_string(owed), *user, "owed=" + std::to_string(owed)};
    }

    Answer OperationDelete(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, false)) return *bad;
        const auto user = UserId(req);
        if (!user) return Refuse("bad_userid");
        std::string issued;
        if (auto refused = ProveDevice(req, *user, issued)) return *refused;
        Statement clear(db, "DELETE FROM owed_gems WHERE bundleid = ? AND userid = ?");
        clear.Bind(1, options.bundleId).Bind(2, *user).Run();
        return {200, KeyLine("devicekey", issued) + "ok", *user, {}};
    }

    Answer ForceUpdate(const httplib::Request& req)
    {
        if (auto bad = CheckCommon(req, true)) return *bad;
        const auto version = req.get_param_value("current_version");
        if (!ReadableVersion(version)) return Refuse("bad_current_version");
        if (!options.minimumVersion.empty() && CompareVersions(version, options.minimumVersion) < 0) {
            return {200, "url=" + options.storeUrl, {}, {}};
        }
        return {200, "", {}, {}};
    }

    // The write log: the time, the address, the endpoint, the user id hashed and the result. Bodies
    // are never written, since they carry passwords and keys.
    void LogWrite(const httplib::Request& req, const std::string& endpoint, const Answer& answer)
    {
        char when[32];
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
        const std::string user = answer.user.empty() ? "-" : Hash("user:" + answer.user).substr(0, 16);
        std::string result = "ok";
        if (answer.status >= 400 || answer.body == "invalid_password") {
            result = answer.body.rfind("error=", 0) == 0 ? answer.body.substr(6) : answer.body;
        }
        std::fprintf(log, "%s %s %s user=%s %d %s%s%s\n", when, req.remote_addr.c_str(), endpoint.c_str(), user.c_str(),
                     answer.status, result.c_str(), answer.note.empty() ? "" : " ", answer.note.c_str());
        std::fflush(log);
    }

    void Route(const char* path, Answer (Impl::*handler)(const httplib::Request&), bool write = true)
    {
        std::string endpoint = path;
        endpoint = endpoint.substr(endpoint.rfind('/') + 1);
        endpoint = endpoint.substr(0, endpoint.find('.'));
        http.Post(path, [this, handler, endpoint, write](const httplib::Request& req, httplib::Response& res) {
            Answer answer;
            {
                std::lock_guard<std::mutex> guard(lock);
                answer = (this->*handler)(req);
                if (write) LogWrite(req, endpoint, answer);
            }
            res.status = answer.status;
            res.set_content(answer.body, "text/plain; charset=utf-8");
        });
    }

    void Routes()
    {
        addressFailures = std::make_unique<FailureCounter>(options.failuresPerAddress);
        userFailures = std::make_unique<FailureCounter>(options.failuresPerUser);
        registrations = std::make_unique<FailureCounter>(options.newIdsPerAddress);
        Route("/common/forceupdate.php", &Impl::ForceUpdate, false);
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
        // Bodies are small forms. One too large, or one sent in chunks (whose size shows only once it is
        // read), is refused from its headers, before a byte of it is read, and the connection is closed.
        http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
            const auto encoding = req.get_header_value("Transfer-Encoding");
            const bool chunked = !encoding.empty();
            const auto length = req.get_header_value("Content-Length");
            const bool large = !length.empty() && !WholeNumber(length, 0, static_cast<int>(kMaxBody));
            if (!chunked && !large) return httplib::Server::HandlerResponse::Unhandled;
            res.status = chunked ? 411 : 413;
            res.set_header("Connection", "close");
            t_closeConnection = true;
            res.set_content(chunked ? "error=chunked_body" : "error=body_too_large", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        });
        http.set_payload_max_length(kMaxBody);
        // A worker waits this long for a slow client's next bytes and then drops it; many workers keep
        // the server answering while some clients hold theirs.
        const int threads = options.threads;
        http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        http.readTimeoutMs = options.readTimeoutMs;
        http.requestTimeoutMs = options.requestTimeoutMs;
        // Short keep-alive: a stop waits for idle connections to time out.
        http.keepAliveMs = 1000;
        // Answers go out at once rather than waiting for the next request's acknowledgement.
        http.set_tcp_nodelay(true);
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
    if (!impl_->CheckOptions() || !impl_->OpenLog() || !impl_->OpenDatabase() || !impl_->LoadMasters()) return false;
    impl_->Purge(true);
    impl_->Routes();
    if (impl_->options.port == 0) {
        impl_->port = impl_->http.bind_to_any_port(impl_->options.host);
    } else if (impl_->http.bind_to_port(impl_->options.host, impl_->options.port)) {
        impl_->port = impl_->options.port;
    }
    if (impl_->port <= 0) {
        impl_->error = "cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port);
        return false;
    }
    impl_->http.WidenAcceptQueue();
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

bool ReferenceServer::ReadableVersion(const std::string& version) { return VersionNumbers(version).has_value(); }

int ReferenceServer::CompareVersions(const std::string& a, const std::string& b)
{
    auto x = VersionNumbers(a).value_or(std::vector<uint32_t>{}), y = VersionNumbers(b).value_or(std::vector<uint32_t>{});
    const size_t n = std::max(x.size(), y.size());
    x.resize(n, 0);
    y.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

bool ReferenceServer::Backup(const std::filesystem::path& database, const std::filesystem::path& to, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(database, ec)) {
        error = "no database at " + database.string();
        return false;
    }
    if (!MakePrivate(to, error)) return false;
    sqlite3* from = nullptr;
    sqlite3* copy = nullptr;
    bool ok = sqlite3_open_v2(database.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open(to.c_str(), &copy) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(from, 2000);
        // Page by page, so a running server is held up only for short moments.
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", from, "main");
        int rc = backup ? SQLITE_OK : SQLITE_ERROR;
        while (backup && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)) {
            rc = sqlite3_backup_step(backup, 256);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
        }
        if (backup) sqlite3_backup_finish(backup);
        ok = rc == SQLITE_DONE;
    }
    if (!ok) error = std::string("backup failed: ") + sqlite3_errmsg(copy ? copy : from);
    sqlite3_close(from);
    sqlite3_close(copy);
    return ok;
}

}  // namespace lumirose::server
