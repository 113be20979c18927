// The reference server under many device transfers at once, on loopback: 500 old devices each make a
// password and store their gems, and 500 new devices redeem them at the same moment. Every transfer's
// gems must arrive once, at its own new device; a second redemption of any password must fail.
// Counters: transfers_per_s, requests_per_s, p50_ms / p95_ms / p99_ms (one request), lost, doubled.
// A second benchmark times one request on a kept-alive connection.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/server/ServerApi.h"
#include "server/ReferenceServer.h"

namespace {

using Client::Framework::ServerApi;
using Clock = std::chrono::steady_clock;

constexpr const char* kBundle = "com.brindlework.lumirose";
constexpr int kTransfers = 500;

// A server over a database of its own, removed when the benchmark ends.
struct BenchServer {
    BenchServer()
        : dir(std::filesystem::temp_directory_path() / ("lumirose-bench-server-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        lumirose::server::ServerOptions options;
        options.port = 0;
        options.database = dir / "server.sqlite3";
        options.logFile = dir / "writes.log";
        // 500 players from one address, and the benchmark's own check of 500 used passwords that fails
        // from that address on purpose.
        options.failuresPerAddress = 100'000;
        options.newIdsPerAddress = 100'000;
        server = std::make_unique<lumirose::server::ReferenceServer>(options);
        ok = server->Start();
    }
    ~BenchServer()
    {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<lumirose::server::ReferenceServer> server;
    bool ok = false;
};

struct Step {
    bool ok = false;
    std::string body;
};

// One device's connection; every request's time goes into `times` (milliseconds).
class Device {
public:
    Device(int port, std::vector<double>& times, bool nodelay = true) : http_("127.0.0.1", port), times_(times)
    {
        http_.set_keep_alive(true);
        http_.set_tcp_nodelay(nodelay);  // on, as the game's HTTP client has it
        http_.set_read_timeout(30, 0);
        http_.set_connection_timeout(30, 0);
    }
    Step Post(const std::string& endpoint, const httplib::Params& fields)
    {
        const auto start = Clock::now();
        auto res = http_.Post(("/common/" + endpoint + ".php").c_str(), fields);
        times_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return res ? Step{res->status == 200, res->body} : Step{};
    }

private:
    httplib::Client http_;
    std::vector<double>& times_;
};

// The whole transfer of player `n`, whose old device holds n + 1 gems; true when those gems, and no
// others, reached the new device and the account's key moved with them.
bool Transfer(int port, int n, std::vector<double>& times, std::string& passwordOut)
{
    const std::string user = "bench-" + std::to_string(n);
    const std::string gems = std::to_string(n + 1);
    std::string password;
    {
        Device old(port, times);  // the old device is done (and its connection closed) before the new one starts
        const Step made = old.Post("devicechangegenerate", {{"bundleid", kBundle}, {"userid", user}, {"device", "android"}});
        password = ServerApi::ReadValue(made.body).value_or("");
        const std::string deviceKey = ServerApi::ReadKey(made.body, "devicekey");
        if (!made.ok || password.empty() || deviceKey.empty()) return false;
        if (!old.Post("gemset", {{"bundleid", kBundle}, {"userid", user}, {"device", "android"}, {"devicekey", deviceKey}, {"value", gems}}).ok) {
            return false;
        }
    }
    passwordOut = password;

    Device fresh(port, times);
    const Step begun = fresh.Post("devicechangeexecute", {{"bundleid", kBundle}, {"password", password}, {"device", "android"}});
    const std::string redeemKey = ServerApi::ReadKey(begun.body, "redeemkey");
    if (!begun.ok || ServerApi::ReadValue(begun.body).value_or("") != user || redeemKey.empty()) return false;
    const httplib::Params redeem{{"bundleid", kBundle}, {"password", password}, {"device", "android"},
                                 {"pw", ""},           {"userid", user},       {"redeemkey", redeemKey}};
    const Step balance = fresh.Post("getgembalance", redeem);
    if (!balance.ok || ServerApi::ReadValue(balance.body).value_or("") != gems) return false;
    const Step closed = fresh.Post("devciechangedelete", redeem);
    return closed.ok && !ServerApi::ReadKey(closed.body, "devicekey").empty();
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_ConcurrentTransfers(benchmark::State& state)
{
    for (auto _ : state) {
        BenchServer bench;
        if (!bench.ok) {
            state.SkipWithError("the server did not start");
            return;
        }
        const int port = bench.server->port();
        std::vector<std::vector<double>> times(kTransfers);
        std::vector<std::string> passwords(kTransfers);
        std::vector<char> done(kTransfers, 0);
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int n = 0; n < kTransfers; ++n) {
            threads.emplace_back([&, n] {
                ++ready;
                while (!go) std::this_thread::yield();
                done[n] = Transfer(port, n, times[n], passwords[n]) ? 1 : 0;
            });
        }
        while (ready < kTransfers) std::this_thread::yield();
        const auto start = Clock::now();
        go = true;
        for (auto& t : threads) t.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

        // Each used password once more, from a device of its own: none may pay again.
        int doubled = 0;
        std::vector<double> unused;
        Device again(port, unused);
        for (const auto& password : passwords) {
            if (password.empty()) continue;
            const Step r = again.Post("devicechangeexecute", {{"bundleid", kBundle}, {"password", password}, {"device", "android"}});
            if (r.body != "invalid_password") ++doubled;
        }
        std::vector<double> all;
        for (const auto& t : times) all.insert(all.end(), t.begin(), t.end());
        const int lost = kTransfers - static_cast<int>(std::count(done.begin(), done.end(), 1));
        state.SetIterationTime(seconds);
        state.counters["transfers_per_s"] = kTransfers / seconds;
        state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
        state.counters["p50_ms"] = Percentile(all, 0.50);
        state.counters["p95_ms"] = Percentile(all, 0.95);
        state.counters["p99_ms"] = Percentile(all, 0.99);
        state.counters["lost"] = lost;
        state.counters["doubled"] = doubled;
    }
}
BENCHMARK(BM_ConcurrentTransfers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A request that follows another on the same connection, from a client that sends at once (argument 1)
// and from one that holds small writes back until the previous one is acknowledged (argument 0): the
// server sends and acknowledges at once, so neither waits on the other's delayed acknowledgement.
void BM_KeptAliveRequest(benchmark::State& state)
{
    BenchServer bench;
    if (!bench.ok) {
        state.SkipWithError("the server did not start");
        return;
    }
    std::vector<double> times;
    Device device(bench.server->port(), times, state.range(0) != 0);
    const httplib::Params fields{{"bundleid", kBundle}, {"device", "android"}, {"current_version", "1.0"}};
    device.Post("forceupdate", fields);
    for (auto _ : state) {
        if (!device.Post("forceupdate", fields).ok) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_KeptAliveRequest)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
