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

    // The version order: dotted whole numbers, compared number by number ("1.10" > "1.9").
    [[nodiscard]] static int CompareVersions(const std::string& a, const std::string& b);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lumirose::server
