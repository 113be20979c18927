// One ranking page and one rank count: against the embedded store with 100,000 records, and against a
// local Parse Server (started by scripts/parse-server.sh, 100,000 records put straight into its database)
// through the game's whole client path (Restful, libcurl, JSON reading).
//   make bench ARGS=--benchmark_filter=Ranking
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "framework/ranking/EmbeddedLeaderBoardStore.h"
#include "framework/ranking/ParseLeaderBoardStore.h"

namespace {

using Client::Framework::EmbeddedLeaderBoardStore;
using Client::Framework::LeaderBoardStore;
using Client::Framework::ParseLeaderBoardStore;
using Client::Framework::UserScore;

// Both stores are sized from this count. The embedded page benchmark starts as far in as 99,990
// and wants ten rows, so a smaller count would make that page short.
constexpr int kRows = 100000;

// The process id in the name keeps benchmarks running at the same time apart, and anything left
// under that name is removed first, so the folder starts empty.
std::filesystem::path BenchFolder(const std::string& name)
{
    auto path = std::filesystem::temp_directory_path() / ("lumirose-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

std::vector<UserScore> RandomScores(int n)
{
    // The fixed seed gives every run the same records. Braced initialisation evaluates left to
    // right, so the score is drawn before the three cards, which may repeat within a group.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> score(0, 1500000), card(1001, 1144);
    std::vector<UserScore> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.push_back(UserScore{score(random), "group " + std::to_string(i), {card(random), card(random), card(random), 0, 0}});
    return out;
}

// Built on the first call and shared by both embedded benchmarks. They call it before their timed
// loop, so the filling is not measured.
EmbeddedLeaderBoardStore& Embedded()
{
    static auto folder = BenchFolder("ranking");
    static EmbeddedLeaderBoardStore store = [] {
        EmbeddedLeaderBoardStore s(folder / "ranking.sqlite3", {});
        s.InsertMany(RandomScores(kRows - EmbeddedLeaderBoardStore::SeedGroupCount));
        // Returns a second store opened on the file just filled, constructed straight into the
        // static, so the class need not be movable. The filling store closes only after this one
        // is open.
        return EmbeddedLeaderBoardStore(folder / "ranking.sqlite3", {});
    }();
    return store;
}

void BM_RankingEmbeddedPage(benchmark::State& state)
{
    auto& store = Embedded();
    const int skip = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto page = store.PageNow(skip, 10);
        benchmark::DoNotOptimize(page);
        if (!page || page->size() != 10) state.SkipWithError("short page");
    }
}
BENCHMARK(BM_RankingEmbeddedPage)->Arg(0)->Arg(50000)->Arg(99990)->Unit(benchmark::kMicrosecond);

void BM_RankingEmbeddedRankCount(benchmark::State& state)
{
    auto& store = Embedded();
    // Inserted scores are spread evenly over 0 to 1,500,000, so 1,400,000 has about 7% of them
    // ahead and 750,000 about half.
    const int score = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto count = store.CountGreaterNow(score);
        benchmark::DoNotOptimize(count);
    }
}
// A top player, a middling one, and a beginner (nearly every record is ahead).
BENCHMARK(BM_RankingEmbeddedRankCount)->Arg(1400000)->Arg(750000)->Arg(10)->Unit(benchmark::kMicrosecond);

// ---- Parse Server ----

struct ParseFixture {
    std::filesystem::path dir;
    std::string script;
    std::map<std::string, std::string> settings;
    std::unique_ptr<engine::Engine> eng;
    // Set as the last step of the constructor, so a null store means the setup stopped early and
    // skipReason says why.
    std::unique_ptr<ParseLeaderBoardStore> store;
    std::string skipReason;

    ParseFixture()
    {
        dir = BenchFolder("parse");
        script = std::string(LUMIROSE_TEST_DIR) + "/../scripts/parse-server.sh";
        if (!Start()) return;
        // The records go straight into the database: the store's own write limits keep a client from this.
        std::ifstream pid(dir / "pg/data/postmaster.pid");
        std::string line, port;
        for (int i = 0; i < 4 && std::getline(pid, line); ++i) port = line;
        const std::string sql =
            "INSERT INTO \"Score\"(\"objectId\", \"createdAt\", \"updatedAt\", \"_rperm\", \"_wperm\", name, score, "
            "idol_id0, idol_id1, idol_id2, idol_id3, idol_id4) SELECT 'b' || g, now(), now(), '{*}', '{}', 'group ' || g, "
            "(g * 7919) % 1500000, 1001, 1002, 1003, 0, 0 FROM generate_series(1, " + std::to_string(kRows) + ") g;\nVACUUM ANALYZE \"Score\";";
        std::ofstream(dir / "fill.sql") << sql;
        // The database's password is in the store's secrets file.
        const std::string psql = "set -a; . '" + (dir / "secrets").string() + "'; PGPASSWORD=$PARSE_DB_PASSWORD psql -q -h 127.0.0.1 -p " +
                                 port + " -U postgres -d postgres -f '" + (dir / "fill.sql").string() + "' > /dev/null";
        if (std::system(("PATH=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1):$PATH; " + psql).c_str()) != 0) {
            skipReason = "could not fill the ranking store";
            return;
        }
        // The server reads its ranks when it starts: start it again to see the rows.
        if (!Start()) return;
        engine::EngineOptions o;
        o.headless = true;
        o.dataDir = dir / "game";
        eng = std::make_unique<engine::Engine>(o);
        eng->Init();
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        // Headless frames are 1/60 s of game time however fast they run; a bench steps them as fast as it
        // can, so game time is slowed down to keep the five-second watch out of the figures.
        engine::Time::setTimeScale(0.001f);
        store = std::make_unique<ParseLeaderBoardStore>(ParseLeaderBoardStore::Config{
            settings["ranking.parse.serverURL"], settings["ranking.parse.appId"], settings["ranking.parse.restKey"]});
    }
    ~ParseFixture()
    {
        store.reset();
        eng.reset();
        std::system(("'" + script + "' stop '" + dir.string() + "' > /dev/null 2>&1").c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Starts (or starts again) the throwaway store and reads the settings it prints.
    bool Start()
    {
        const int status = std::system(("'" + script + "' start '" + dir.string() + "' --throwaway > '" + (dir / "start.out").string() + "' 2>&1").c_str());
        if (status != 0) {
            std::ifstream out(dir / "start.out");
            std::getline(out, skipReason);
            if (skipReason.empty()) skipReason = "the ranking store did not start";
            return false;
        }
        std::ifstream env(dir / "parse.env");
        for (std::string line; std::getline(env, line);) {
            const auto eq = line.find('=');
            if (eq != std::string::npos) settings[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return true;
    }
    template <class Pred>
    void RunUntil(Pred done)
    {
        while (!done()) eng->Step();
    }
};

// Built once for both Parse benchmarks; a failed setup is kept as well, so the second skips with
// the same reason instead of trying again.
ParseFixture& Parse()
{
    static ParseFixture fixture;
    return fixture;
}

void BM_RankingParsePage(benchmark::State& state)
{
    auto& f = Parse();
    if (!f.store) {
        state.SkipWithError(f.skipReason.c_str());
        return;
    }
    const int skip = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The outer optional tells that the callback has run, the inner one whether it brought a
        // page. A failed request thus ends the wait and is reported below. The callback writes to
        // this local, so the wait must finish before the iteration does.
        std::optional<std::optional<std::vector<LeaderBoardStore::Record>>> page;
        f.store->Page(skip, 10, [&](auto p, LeaderBoardStore::Error) { page = std::move(p); });
        f.RunUntil([&] { return page.has_value(); });
        if (!*page || (*page)->size() != 10) state.SkipWithError("short page");
    }
}
BENCHMARK(BM_RankingParsePage)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_RankingParseRankCount(benchmark::State& state)
{
    auto& f = Parse();
    if (!f.store) {
        state.SkipWithError(f.skipReason.c_str());
        return;
    }
    for (auto _ : state) {
        // Two levels again: a callback without a count still sets the outer optional and stops the
        // stepping.
        std::optional<std::optional<int>> count;
        f.store->CountGreater(static_cast<int>(state.range(0)), [&](std::optional<int> c, LeaderBoardStore::Error) { count = c; });
        f.RunUntil([&] { return count.has_value(); });
        if (!*count) state.SkipWithError("no count");
    }
}
BENCHMARK(BM_RankingParseRankCount)->Arg(1400000)->Arg(750000)->Unit(benchmark::kMillisecond);

}  // namespace
