// The reference server from outside, as a stranger or a careless network would meet it: raw form POSTs
// and raw sockets on loopback against a server the test starts over its own files.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/server/ServerApi.h"
#include "server/ReferenceServer.h"
#include "support/TempDir.h"

namespace {

using lumirose::server::ReferenceServer;
using lumirose::server::ServerOptions;
using Client::Framework::ServerApi;
using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kBundle = "com.brindlework.lumirose";

struct Reply {
    int status = 0;
    std::string body;
    [[nodiscard]] std::string value() const { return ServerApi::ReadValue(body).value_or(""); }
    [[nodiscard]] std::string key(const char* name) const { return ServerApi::ReadKey(body, name); }
};

long StatusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

int Mode(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// A socket to the server that the test writes by hand.
class RawConnection {
public:
    explicit RawConnection(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    [[nodiscard]] bool connected() const { return connected_; }
    // False once the server has closed its side.
    bool Send(const std::string& bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    std::string ReadSome()
    {
        timeval wait{2, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Public, so the tables of cases below can call the helpers.
class ReferenceServerTest : public ::testing::Test {
public:
    void SetUp() override { options.port = 0; }
    void Start()
    {
        options.database = folder.path() / "server.sqlite3";
        options.logFile = folder.path() / "writes.log";
        server = std::make_unique<ReferenceServer>(options);
        ASSERT_TRUE(server->Start()) << server->error();
    }
    Reply Post(const std::string& endpoint, const Fields& fields)
    {
        httplib::Client http("127.0.0.1", server->port());
        http.set_read_timeout(3, 0);
        httplib::Params params;
        for (const auto& [name, value] : fields) params.emplace(name, value);
        auto res = http.Post(("/common/" + endpoint + ".php").c_str(), params);
        return res ? Reply{res->status, res->body} : Reply{};
    }
    // The calls of one player's device: its id and, once the server handed one out, its key.
    Fields Device(const std::string& user, const std::string& key = "")
    {
        Fields f{{"bundleid", kBundle}, {"userid", user}, {"device", "android"}};
        if (!key.empty()) f.emplace_back("devicekey", key);
        return f;
    }
    static Fields With(Fields f, const std::string& name, const std::string& value)
    {
        f.emplace_back(name, value);
        return f;
    }
    // The old device's half: a password with `gems` stored behind it; the device key comes back in `key`.
    std::string MakePassword(const std::string& user, std::string& key, int gems)
    {
        const Reply made = Post("devicechangegenerate", Device(user, key));
        EXPECT_EQ(made.status, 200) << made.body;
        if (key.empty()) key = made.key("devicekey");
        EXPECT_EQ(Post("gemset", With(Device(user, key), "value", std::to_string(gems))).status, 200);
        return made.value();
    }
    static Fields Redeem(const std::string& password, const std::string& user = "", const std::string& redeemKey = "")
    {
        Fields f{{"bundleid", kBundle}, {"password", password}, {"device", "android"}};
        if (!user.empty()) {
            f.emplace_back("pw", "");
            f.emplace_back("userid", user);
        }
        if (!redeemKey.empty()) f.emplace_back("redeemkey", redeemKey);
        return f;
    }
    std::string ReadLog() const
    {
        std::ifstream in(options.logFile);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    testsupport::TempDir folder;
    ServerOptions options;
    std::unique_ptr<ReferenceServer> server;
};

TEST_F(ReferenceServerTest, AKnownUserIdIsAnsweredOnlyWithItsDeviceKey)
{
    Start();
    ASSERT_TRUE(server->SetOwedGems("victim-1", 300));
    // The first call for an id hands out its key; a client that reads only "value=" still reads it.
    const Reply first = Post("operationgemcheck", Device("victim-1"));
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.value(), "300");
    const std::string key = first.key("devicekey");
    ASSERT_EQ(key.size(), 48u);

    struct Case {
        const char* name;
        const char* endpoint;
        std::string key;
        int status;
    };
    const Case cases[] = {
        {"read owed gems, bare", "operationgemcheck", "", 403},
        {"clear owed gems, wrong key", "operationgemdelete", std::string(48, 'a'), 403},
        {"new password, bare", "devicechangegenerate", "", 403},
        {"new password, another id's key", "devicechangegenerate", Post("operationgemcheck", Device("other-2")).key("devicekey"), 403},
        {"read owed gems, own key", "operationgemcheck", key, 200},
        {"new password, own key", "devicechangegenerate", key, 200},
    };
    for (const auto& c : cases) {
        const Reply r = Post(c.endpoint, Device("victim-1", c.key));
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        EXPECT_TRUE(r.key("devicekey").empty()) << c.name << ": a known id is handed no new key";
    }
    EXPECT_EQ(Post("operationgemcheck", Device("victim-1", key)).value(), "300") << "no stranger cleared the debt";

    // The takeover: a stranger stores a fortune behind a password for the victim's id and redeems it.
    EXPECT_EQ(Post("gemset", With(Device("victim-1"), "value", "1000000000")).status, 403);
    const Reply stolen = Post("devicechangegenerate", Device("victim-1"));
    EXPECT_EQ(stolen.status, 403);
    EXPECT_EQ(Post("devicechangeexecute", Redeem(stolen.value())).body, "invalid_password");
}

TEST_F(ReferenceServerTest, OnePasswordsGemsGoToOneDeviceOnce)
{
    options.failuresPerUser = 100;  // the strangers below fail more often than a player may
    Start();
    std::string oldKey;
    const std::string password = MakePassword("old-1", oldKey, 50);

    // Device A begins and breaks off after reading the balance; B and C try the same password.
    const Reply a = Post("devicechangeexecute", Redeem(password));
    ASSERT_EQ(a.value(), "old-1");
    const std::string redeemKey = a.key("redeemkey");
    ASSERT_FALSE(redeemKey.empty());
    int handedOut = 0;
    auto balance = [&](const std::string& key) {
        const Reply r = Post("getgembalance", Redeem(password, "old-1", key));
        if (r.status == 200 && r.value() == "50") ++handedOut;
        return r.status;
    };
    EXPECT_EQ(balance(redeemKey), 200);
    EXPECT_EQ(Post("devicechangeexecute", Redeem(password)).body, "invalid_password") << "device B";
    EXPECT_EQ(Post("devicechangeexecute", Redeem(password, "", std::string(48, 'f'))).body, "invalid_password") << "device C";
    for (const std::string& key : {std::string(), std::string(48, 'f'), oldKey}) {
        EXPECT_EQ(balance(key), 403);
        EXPECT_EQ(Post("devciechangedelete", Redeem(password, "old-1", key)).status, 403);
    }
    EXPECT_EQ(handedOut, 1);

    // A finishes: it takes up its redemption and closes it, and the account's key is its own now.
    EXPECT_EQ(Post("devicechangeexecute", Redeem(password, "", redeemKey)).value(), "old-1");
    const Reply closed = Post("devciechangedelete", Redeem(password, "old-1", redeemKey));
    ASSERT_EQ(closed.status, 200);
    const std::string newKey = closed.key("devicekey");
    ASSERT_FALSE(newKey.empty());
    EXPECT_EQ(balance(redeemKey), 403) << "a closed transfer pays nothing more";
    EXPECT_EQ(Post("devicechangeexecute", Redeem(password, "", redeemKey)).body, "invalid_password");
    EXPECT_EQ(Post("devicechangegenerate", Device("old-1", oldKey)).status, 403) << "the old device lost the account";
    EXPECT_EQ(handedOut, 1);

    // A's close answer was lost on the way: A closes again and gets the key anew; nobody else can.
    EXPECT_EQ(Post("devciechangedelete", Redeem(password, "old-1", std::string(48, 'f'))).status, 403);
    const Reply again = Post("devciechangedelete", Redeem(password, "old-1", redeemKey));
    ASSERT_EQ(again.status, 200);
    const std::string finalKey = again.key("devicekey");
    EXPECT_NE(finalKey, newKey);
    EXPECT_EQ(Post("devicechangegenerate", Device("old-1", newKey)).status, 403);
    EXPECT_EQ(Post("devicechangegenerate", Device("old-1", finalKey)).status, 200);
}

TEST_F(ReferenceServerTest, StoredGemCountsAreCheckedAndEveryWriteIsLoggedWithoutSecrets)
{
    Start();
    std::string key;
    const std::string password = MakePassword("log-1", key, 7);
    struct Case {
        const char* value;
        int status;
    };
    const Case cases[] = {{"2147483647", 200}, {"2147483648", 400}, {"-1", 400}, {"1e3", 400}, {"", 400}, {"0", 200}};
    for (const auto& c : cases) {
        EXPECT_EQ(Post("gemset", With(Device("log-1", key), "value", c.value)).status, c.status) << c.value;
    }
    const std::string log = ReadLog();
    EXPECT_NE(log.find("devicechangegenerate user="), std::string::npos) << log;
    EXPECT_NE(log.find(" gemset user="), std::string::npos);
    EXPECT_NE(log.find("200 ok gems=2147483647"), std::string::npos) << "each stored balance is logged";
    EXPECT_NE(log.find("400 bad_value"), std::string::npos);
    EXPECT_NE(log.find("127.0.0.1"), std::string::npos);
    for (const std::string& secret : {std::string("log-1"), key, password}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds no id, key or password in the clear";
    }
}

TEST_F(ReferenceServerTest, PastTheLimitsAnAddressOrAUserIdIsAnsweredTooManyAttempts)
{
    struct Case {
        const char* name;
        int perAddress, perUser;  // failures allowed (and 5 new ids per address, 2 of them made first)
        int limit;                // tries answered before the 429s
        std::function<Reply(ReferenceServerTest&, int)> attempt;  // the n-th wrong try
        std::function<Reply(ReferenceServerTest&)> right;         // a right one, refused while over the limit
        std::function<Reply(ReferenceServerTest&)> elsewhere;     // answered as usual (nullptr: none)
    };
    std::string key, password;  // a right password and a right key, made before the wrong tries
    const Case cases[] = {
        {"password guesses from one address", 5, 100, 5,
         [](ReferenceServerTest& t, int n) { return t.Post("devicechangeexecute", Redeem("guess" + std::to_string(n))); },
         [&](ReferenceServerTest& t) { return t.Post("devicechangeexecute", Redeem(password)); },
         nullptr},
        {"new user ids from one address", 100, 100, 3,
         [](ReferenceServerTest& t, int n) { return t.Post("operationgemcheck", t.Device("new-" + std::to_string(n))); },
         [](ReferenceServerTest& t) { return t.Post("devicechangegenerate", t.Device("new-last")); },
         [&](ReferenceServerTest& t) { return t.Post("operationgemcheck", t.Device("k-1", key)); }},
        {"wrong device keys for one id", 100, 3, 3,
         [](ReferenceServerTest& t, int n) { return t.Post("operationgemcheck", t.Device("k-1", std::string(48, 'a' + n % 6))); },
         [&](ReferenceServerTest& t) { return t.Post("operationgemcheck", t.Device("k-1", key)); },
         [](ReferenceServerTest& t) { return t.Post("operationgemcheck", t.Device("k-2")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        options.failuresPerAddress = c.perAddress;
        options.failuresPerUser = c.perUser;
        options.newIdsPerAddress = 5;
        Start();
        std::string ownKey;
        password = MakePassword("p-1", ownKey, 1);
        key = Post("operationgemcheck", Device("k-1")).key("devicekey");
        for (int n = 0; n < c.limit; ++n) EXPECT_NE(c.attempt(*this, n).status, 429) << n;
        EXPECT_EQ(c.attempt(*this, c.limit).status, 429);
        const Reply right = c.right(*this);
        EXPECT_EQ(right.status, 429) << right.body;
        EXPECT_EQ(right.body, "error=too_many_attempts");
        if (c.elsewhere) EXPECT_EQ(c.elsewhere(*this).status, 200);
        std::error_code ec;
        std::filesystem::remove(options.database, ec);
    }
}

TEST_F(ReferenceServerTest, AHugeUploadIsRefusedFromItsHeadersWithoutGrowingTheServer)
{
    Start();
    const std::string chunk(1 << 20, 'x');
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    const std::string start = "POST /common/gemset.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    struct Case {
        const char* name;
        std::string head;   // sent once
        std::string piece;  // then sent 64 times, 64 MB in all, unless the server hangs up first
        const char* answer;
    };
    const Case cases[] = {
        {"chunked", start + "Transfer-Encoding: chunked\r\n\r\n", std::string(size) + chunk + "\r\n", "HTTP/1.1 411"},
        {"declared length", start + "Content-Length: 67108864\r\n\r\n", chunk, "HTTP/1.1 413"},
        {"endless header line", start + "X-Long: ", chunk, ""},
        {"endless request line", "POST /common/", chunk, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = StatusKb("VmHWM:");
        RawConnection upload(server->port());
        ASSERT_TRUE(upload.connected());
        upload.Send(c.head);
        int sent = 0;
        while (sent < 64 && upload.Send(c.piece)) ++sent;
        EXPECT_LT(sent, 64) << "the server reads no more than a form's worth";
        EXPECT_NE(upload.ReadSome().find(c.answer), std::string::npos);
        EXPECT_LT(StatusKb("VmHWM:") - before, 32 * 1024) << "peak growth in kB after " << sent << " MB sent";
    }
    EXPECT_EQ(Post("operationgemcheck", Device("after-1")).status, 200);
}

TEST_F(ReferenceServerTest, SlowClientsLeaveOrdinaryRequestsAnswered)
{
    Start();
    // Forty clients that send a header line every second and a half, for four and a half seconds.
    std::atomic<bool> stop{false};
    std::vector<std::thread> slow;
    for (int i = 0; i < 40; ++i) {
        slow.emplace_back([&] {
            RawConnection c(server->port());
            c.Send("POST /common/operationgemcheck.php HTTP/1.1\r\n");
            for (int line = 0; line < 3 && !stop && c.Send("X-Slow-" + std::to_string(line) + ": 1\r\n"); ++line) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            }
        });
    }
    // And one that drips its request a byte at a time, each within the read time-out: the whole request
    // has a deadline too, so the server hangs up on it long before it is done.
    int dripped = 0;
    slow.emplace_back([&] {
        RawConnection c(server->port());
        const std::string request = "POST /common/operationgemcheck.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        while (dripped < static_cast<int>(request.size()) && !stop && c.Send(request.substr(dripped, 1))) {
            ++dripped;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    httplib::Client http("127.0.0.1", server->port());
    http.set_connection_timeout(1, 0);
    http.set_read_timeout(1, 0);
    for (int i = 0; i < 3; ++i) {
        httplib::Params params{{"bundleid", kBundle}, {"device", "android"}, {"current_version", "1.0"}};
        auto res = http.Post("/common/forceupdate.php", params);
        EXPECT_TRUE(res && res->status == 200) << "request " << i << " was not answered within a second";
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    stop = true;
    for (auto& t : slow) t.join();
    EXPECT_LT(dripped, 20) << "the dripping client was served for " << dripped * 300 << " ms";
}

TEST_F(ReferenceServerTest, VersionsAreReadStrictlyAndBadSettingsAreRefusedAtStartUp)
{
    options.minimumVersion = "1.1";
    options.storeUrl = "https://store.example/lumirose";
    Start();
    struct Case {
        const char* version;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"1.0", 200, "url=https://store.example/lumirose"}, {"1.0.9", 200, "url=https://store.example/lumirose"},
        {"1.1", 200, ""}, {"1.1.0", 200, ""}, {"1.10", 200, ""}, {"2", 200, ""},
        {"99999999999999999999", 400, "error=bad_current_version"}, {"a.b", 400, "error=bad_current_version"},
        {"-5", 400, "error=bad_current_version"}, {"1.1.-1", 400, "error=bad_current_version"},
        {"1.1a", 400, "error=bad_current_version"}, {"1..1", 400, "error=bad_current_version"},
        {"", 400, "error=bad_current_version"},
    };
    for (const auto& c : cases) {
        const Reply r = Post("forceupdate", {{"bundleid", kBundle}, {"device", "android"}, {"current_version", c.version}});
        EXPECT_EQ(r.status, c.status) << c.version;
        EXPECT_EQ(r.body, c.body) << c.version;
    }

    struct Bad {
        const char* name;
        std::function<void(ServerOptions&)> change;
        const char* error;  // part of the reason given
    };
    const Bad bad[] = {
        {"unreadable minimum", [](ServerOptions& o) { o.minimumVersion = "1.1a"; }, "minimum version"},
        {"negative minimum", [](ServerOptions& o) { o.minimumVersion = "-5"; }, "minimum version"},
        {"store address with =", [](ServerOptions& o) { o.storeUrl = "https://store.example/app?id=7"; }, "store address"},
        {"negative lifetime", [](ServerOptions& o) { o.passwordLifetimeHours = -5; }, "hours"},
        {"no lifetime", [](ServerOptions& o) { o.passwordLifetimeHours = 0; }, "hours"},
    };
    for (const auto& b : bad) {
        ServerOptions o = options;
        o.database = folder.path() / "refused.sqlite3";
        b.change(o);
        ReferenceServer refused(o);
        EXPECT_FALSE(refused.Open()) << b.name;
        EXPECT_NE(refused.error().find(b.error), std::string::npos) << b.name << ": " << refused.error();
        EXPECT_FALSE(std::filesystem::exists(o.database)) << b.name << ": nothing is made before the check";
    }
}

// Runs one statement on the server's database from outside, as an operator or an older server would.
void Sql(const std::filesystem::path& db, const std::string& sql)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(handle);
}

int64_t Count(const std::filesystem::path& db, const std::string& sql)
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr);
    const int64_t n = stmt && sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return n;
}

TEST_F(ReferenceServerTest, TheFilesArePrivateTheOldKeyMovesOutAndClosedTransfersAreDropped)
{
    // A database an older server left: world-readable, with its hashing key in the meta table.
    const auto db = folder.path() / "server.sqlite3";
    Sql(db, "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "INSERT INTO meta VALUES('pepper', '00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff');");
    ::chmod(db.c_str(), 0644);
    Start();
    std::string key;
    const std::string password = MakePassword("files-1", key, 5);
    const Reply begun = Post("devicechangeexecute", Redeem(password));
    ASSERT_EQ(Post("devciechangedelete", Redeem(password, "files-1", begun.key("redeemkey"))).status, 200);
    std::string otherKey;
    MakePassword("files-2", otherKey, 6);  // left open

    const auto keyFile = folder.path() / "server.sqlite3.key";
    std::ifstream in(keyFile);
    std::string pepper;
    std::getline(in, pepper);
    EXPECT_EQ(pepper, "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff") << "the same key, so old passwords stay valid";
    const auto backup = folder.path() / "backup.sqlite3";
    std::string error;
    ASSERT_TRUE(ReferenceServer::Backup(db, backup, error)) << error;
    for (const auto& file : {db, std::filesystem::path(db.string() + "-wal"), keyFile, options.logFile, backup}) {
        EXPECT_EQ(Mode(file), 0600) << file;
    }
    EXPECT_EQ(Count(backup, "SELECT count(*) FROM devices"), 2) << "the backup holds what the server wrote";
    server.reset();
    EXPECT_EQ(Count(db, "SELECT count(*) FROM meta WHERE key = 'pepper'"), 0);

    // The next start keeps a transfer redeemed within the day (its device may have to close it again)
    // and drops one redeemed longer ago, one past the password lifetime and one a newer password replaced.
    Sql(db, "INSERT INTO transfers(password_hash, bundleid, userid, gems, created, state, closed) VALUES"
            " ('old', 'com.brindlework.lumirose', 'x', 1, 1000, 'open', NULL),"
            " ('replaced', 'com.brindlework.lumirose', 'y', 1, strftime('%s', 'now'), 'closed', NULL),"
            " ('long ago', 'com.brindlework.lumirose', 'z', 1, 1000, 'redeemed', 1000)");
    Start();
    EXPECT_EQ(Count(db, "SELECT count(*) FROM transfers"), 2);
    EXPECT_EQ(Count(db, "SELECT count(*) FROM transfers WHERE state = 'redeemed'"), 1);
    EXPECT_EQ(Post("devicechangeexecute", Redeem(password)).body, "invalid_password");
}

}  // namespace
