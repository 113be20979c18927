#pragma once

// lumirose-server: the reference server of the maker's API (the eight form-POST endpoints under
// "common/") and of the master-data server (the two GET requests under "master/"), over SQLite.

#include <filesystem>
#include <memory>
#include <string>

namespace lumirose::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port (see ReferenceServer::port())
    // The server's own data: transfers, owed gems and the key the transfer passwords are hashed with.
    std::filesystem::path database = "lumirose-server.sqlite3";
    // The master tables served, RootMaster.json first among them.
    std::filesystem::path masterDir;
    std::string bundleId = "com.brindlework.lumirose";
    // Versions below this one are told to update from storeUrl; empty: every version may play.
    std::string minimumVersion;
    std::string storeUrl;
    int passwordLifetimeHours = 72;
    // The key the passwords and device keys are hashed with, in a file of its own (mode 0600);
    // empty: the database's path followed by ".key".
    std::filesystem::path keyFile;
    // One line per write (time, address, endpoint, hashed user id, result); empty: standard error.
    std::filesystem::path logFile;
    // Workers that serve connections; how long one waits for the next bytes of a request, and for the
    // whole of it: a client that pauses or drips its request loses the connection after these times.
    int threads = 64;
    int readTimeoutMs = 1000;
    int requestTimeoutMs = 3000;
    // Failed proofs (wrong password, device key or redemption key) allowed per minute from one address
    // and against one user id; past them every such request is answered 429 until the minute is over.
    int failuresPerAddress = 30;
    int failuresPerUser = 10;
    // User ids one address may make known per minute (an install makes its own known once).
    int newIdsPerAddress = 30;
};

class ReferenceServer {
public:
    explicit ReferenceServer(ServerOptions options);
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // Opens the database and binds; false with a reason in error().
    bool Open();
    // Serves until Stop() (blocking).
    bool Listen();
    // Serves on a thread of its own; returns once connections are accepted.
    bool Start();
    void Stop();

    [[nodiscard]] int port() const;
    // The API base address, ending in "/": the endpoints' paths ("common/...") follow it directly.
    [[nodiscard]] std::string BaseUrl() const;
    [[nodiscard]] std::string MasterUrl() const;  // the master-data folder, ending in "/"
    [[nodiscard]] const std::string& error() const;

    // Operator's tool: gems owed to a player, handed out by the next compensation check.
    bool SetOwedGems(const std::string& userId, int gems);

    // A version is dotted whole numbers ("1", "1.10", "2.0.3"), each of at most nine digits.
    [[nodiscard]] static bool ReadableVersion(const std::string& version);
    // The version order of two readable versions, number by number ("1.10" > "1.9", "1.0" == "1").
    [[nodiscard]] static int CompareVersions(const std::string& a, const std::string& b);

    // Copies the database into `to` (mode 0600) while a server may be using it; false with a reason.
    static bool Backup(const std::filesystem::path& database, const std::filesystem::path& to, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lumirose::server
