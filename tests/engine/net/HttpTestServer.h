#pragma once

// The system's cpp-httplib is a compiled library (pkg-config "cpp-httplib"), built with TLS, zlib and
// brotli support. Linking its pkg-config target also passes those options to the compiler, and the
// header must see them or its types would not match the library's; so their presence is what tells
// that the test servers can be built. Without them the tests that need a server are skipped.
#if defined(CPPHTTPLIB_OPENSSL_SUPPORT) && defined(CPPHTTPLIB_ZLIB_SUPPORT) && defined(CPPHTTPLIB_BROTLI_SUPPORT)
#define LUMIROSE_HAVE_TEST_SERVER 1
#else
#define LUMIROSE_HAVE_TEST_SERVER 0
#define LUMIROSE_NO_TEST_SERVER_REASON \
    "cpp-httplib is not linked into this test binary (link the pkg-config target cpp-httplib)"
#endif

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::test {

// A port on 127.0.0.1 that nothing listens on: bound once to learn a free number, then closed.
inline int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

}  // namespace engine::test

#if LUMIROSE_HAVE_TEST_SERVER
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace engine::test {

// A real HTTP(S) server on 127.0.0.1 and a free port, run in its own thread for one test.
// Register the routes on server() before Start().
class HttpTestServer {
public:
    HttpTestServer() : HttpTestServer(std::make_unique<httplib::Server>(), "http") {}
    HttpTestServer(std::unique_ptr<httplib::Server> server, std::string scheme)
        : server_(std::move(server)), scheme_(std::move(scheme)) {
        // Enough workers for every request a test keeps in flight at once.
        server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
        server_->set_keep_alive_timeout(1);
        server_->set_tcp_nodelay(true);
    }
    ~HttpTestServer() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    [[nodiscard]] httplib::Server& server() { return *server_; }

    // Returns once the server accepts connections. Waiting for that also matters at the end: a stop
    // that comes before the server loop has begun is ignored and would leave the loop running.
    bool Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_->is_running() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return server_->is_running();
    }

    [[nodiscard]] std::string Url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Counts the requests that reached a handler; call it first in every handler.
    void Hit() { ++hits_; }
    [[nodiscard]] int hits() const { return hits_; }

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> hits_{0};
};

// Waits in a handler until `release` is set or `limit` passes, so a slow answer never holds up the
// end of a test.
inline void WaitForRelease(const std::atomic<bool>& release, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!release && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace engine::test

#endif  // LUMIROSE_HAVE_TEST_SERVER
