/*
 * Runs the ranking client against a live Parse Server and checks the shared board, the server's
 * rank answers, and what the server refuses. The fixture has a shell script start the server in
 * its own store folder, copies the settings the script wrote into the engine, and stops the server
 * and deletes the folders afterwards. Tests reach the server in two ways: through the game's
 * ranking classes, whose callbacks are awaited by stepping the engine in Pump, or through a plain
 * HttpClient, whose replies are read after WaitAll. The steps inside a test build on one another,
 * because records written early decide the ranks and refusals expected later.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Settings.h"
#include "engine/net/HttpTestServer.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/ranking/LeaderBoardManager.h"
#include "framework/ranking/ParseLeaderBoardStore.h"
#include "framework/ranking/RankingBoard.h"

namespace Client::Framework {
namespace {

// Runs a command and returns its exit status and what it printed.
std::pair<int, std::string> RunCommand(const std::string& command)
{
    std::string out;
    // stderr is merged in so that a failed script's messages can serve as the assertion text. In a
    // list such as "a; b" the redirection binds to the last command only.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, ""};
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = ::pclose(pipe);
    // A shell that did not exit normally gives -1, the same value as a pipe that could not be
    // opened, so callers need only compare against the exit status they expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Frames at real speed (1/60 s of game time each), so the five-second watch is five real seconds.
template <class Pred>
bool Pump(engine::Engine& eng, Pred done, int maxFrames = 1500)
{
    // The condition is tested before a frame is stepped, so one that already holds costs no time.
    // The default cap of 1500 frames at 16 ms or more each gives a wait of at least 24 seconds
    // before giving up.
    for (int i = 0; i < maxFrames && !done(); ++i) {
        eng.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // Asked once more because the last permitted frame may have been the one that fulfilled the
    // condition.
    return done();
}

// A real Parse Server on loopback, started by the repo's script for this test and stopped after it.
class ParseRankingTest : public HeadlessGame {
protected:
    void SetUp() override
    {
        HeadlessGame::SetUp();
        // The store lies beside the data folder, not inside it: ".../x" gives ".../x-parse". It is
        // computed once, so NewInstall can change dataDir later while the server's files stay
        // where they are.
        storeDir = dataDir.parent_path() / (dataDir.filename().string() + "-parse");
        script = std::string(LUMIROSE_SOURCE_DIR) + "/scripts/parse-server.sh";
        auto [status, out] = RunCommand("'" + script + "' start '" + storeDir.string() + "' --throwaway");
        // Exit status 77 means skip, and has to be tested before the assertion below turns every
        // nonzero status into a failure. TearDown still runs after a skip or a failed SetUp.
        if (status == 77) GTEST_SKIP() << out;
        ASSERT_EQ(status, 0) << out;
        // Set only once the script has reported success, so TearDown does not try to stop a server
        // that did not start.
        started = true;
        std::ifstream env(storeDir / "parse.env");
        for (std::string line; std::getline(env, line);) {
            // Splits at the first '=', so a value may itself contain one: "a=b=c" becomes key "a"
            // with value "b=c". Lines without '=' are ignored.
            const auto eq = line.find('=');
            if (eq != std::string::npos) settings[line.substr(0, eq)] = line.substr(eq + 1);
        }
        for (auto& [k, v] : settings) engine::Settings::Set(k, v);
        // The manager is shared by the whole process, so it is reset after the new settings are in
        // place and before a test uses it.
        LeaderBoardManager::Instance()->Reset();
    }
    void TearDown() override
    {
        LeaderBoardManager::Instance()->Reset();
        // Settings outlive the test too. Later tests in this process must not be pointed at a
        // server that is about to stop.
        engine::Settings::Set("ranking.backend", "embedded");
        // The server has to stop before its folder is deleted, or it would be running on files
        // that vanish beneath it.
        if (started) RunCommand("'" + script + "' stop '" + storeDir.string() + "'");
        std::error_code ec;
        // The error_code overload reports trouble without throwing, so a missing or stubborn
        // folder does not break the rest of the cleanup.
        std::filesystem::remove_all(storeDir, ec);
        for (auto& d : installs) std::filesystem::remove_all(d, ec);
        HeadlessGame::TearDown();
    }
    // Another install: its own data folder (its own anonymous user) and a new engine.
    void NewInstall()
    {
        LeaderBoardManager::Instance()->Reset();
        // The name grows from the previous install's: "x" becomes "x-i0", then "x-i0-i1". The
        // list's size is the number, so the folder is added to the list only after its name is
        // built.
        dataDir = dataDir.parent_path() / (dataDir.filename().string() + "-i" + std::to_string(installs.size()));
        installs.push_back(dataDir);
        std::filesystem::create_directories(dataDir);
        StartEngine();
    }
    // Opens the board with a group's score and cards, then waits until rows or a dialog arrive.
    // The dialogs list keeps its entries between calls, so a dialog from an earlier Open would end
    // this wait at once; callers check that it is empty.
    std::vector<RankingBoard::Row> Open(int score, const std::vector<int>& idols)
    {
        RankingBoard board;
        board.engine = eng.get();
        // The optional tells "no answer yet" apart from an answer with no rows.
        std::optional<std::vector<RankingBoard::Row>> rows;
        board.onRows = [&](const std::vector<RankingBoard::Row>& r) { rows = r; };
        board.onOkDialog = [&](const std::string& t, const std::string&) { dialogs.push_back(t); };
        board.Open(score, idols);
        // gtest's ASSERT macros need a void function, so a timeout is recorded with EXPECT and the
        // caller receives an empty list.
        EXPECT_TRUE(Pump(*eng, [&] { return rows.has_value() || !dialogs.empty(); }));
        return rows.value_or(std::vector<RankingBoard::Row>{});
    }
    // Opens the board, waits for its first rows, then presses the AroundMe button and returns the
    // rows that follow. No dialog handler is set, so only rows end either wait.
    std::vector<RankingBoard::Row> AroundMe(int score, const std::vector<int>& idols)
    {
        RankingBoard board;
        board.engine = eng.get();
        std::optional<std::vector<RankingBoard::Row>> rows;
        board.onRows = [&](const std::vector<RankingBoard::Row>& r) { rows = r; };
        board.Open(score, idols);
        EXPECT_TRUE(Pump(*eng, [&] { return rows.has_value(); }));
        // Without this the second wait would be satisfied at once by the rows from opening.
        rows.reset();
        board.OnClickButton(RankingBoard::AroundMe);
        EXPECT_TRUE(Pump(*eng, [&] { return rows.has_value(); }));
        return rows.value_or(std::vector<RankingBoard::Row>{});
    }
    // Asks the server itself for the record's updatedAt, bypassing the game's classes, so tests
    // can tell whether a write really happened. The stamp is only compared for equality.
    std::string UpdatedAt(const std::string& objectId)
    {
        engine::HttpClient http;
        auto r = http.Get(settings["ranking.parse.serverURL"] + "/classes/Score/" + objectId,
                          {{"X-Parse-Application-Id", settings["ranking.parse.appId"]},
                           {"X-Parse-REST-API-Key", settings["ranking.parse.restKey"]}});
        http.WaitAll(3000);
        // With exceptions turned off, unreadable text becomes a discarded value that is not an
        // object, so it gives an empty string just as a reply without updatedAt does.
        auto j = nlohmann::json::parse(r->text(), nullptr, false);
        return j.is_object() && j.contains("updatedAt") ? j["updatedAt"].get<std::string>() : "";
    }

    std::filesystem::path storeDir;
    std::string script;
    bool started = false;
    std::map<std::string, std::string> settings;
    // The folders NewInstall created, kept for TearDown; the count also numbers the next one.
    std::vector<std::filesystem::path> installs;
    std::vector<std::string> dialogs;
};

TEST_F(ParseRankingTest, TwoInstallsShareOneBoardAndNeitherCanWriteTheOthersRecord)
{
    // First install.
    NewInstall();
    auto rows = Open(3000, {1001, 1002, 1003});
    ASSERT_TRUE(dialogs.empty());
    // A single row shows that the store began empty and that opening the board posted this
    // install's record.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[0].idolIds, (std::vector<int>{1001, 1002, 1003}));
    // These values must be read now, because the next NewInstall switches to another data folder
    // with preferences of its own.
    const std::string first = PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId);
    const std::string firstSession = PlayerPrefsEx::GetString(ParseLeaderBoardStore::SessionKey);
    const std::string firstAuth = PlayerPrefsEx::GetString(ParseLeaderBoardStore::AuthIdKey);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(firstSession.empty());
    EXPECT_EQ(firstAuth.size(), 48u) << "a random secret";
    EXPECT_FALSE(Logged(firstSession));
    EXPECT_FALSE(Logged(firstAuth));

    // Opening again with nothing changed posts nothing.
    const std::string stamp = UpdatedAt(first);
    // An empty stamp means the lookup failed, and two failed lookups would compare as equal below.
    ASSERT_FALSE(stamp.empty());
    Open(3000, {1001, 1002, 1003});
    EXPECT_EQ(UpdatedAt(first), stamp);
    // A change is an update of the same record.
    Open(3500, {1001, 1002, 1003, 1004, 1005});
    EXPECT_NE(UpdatedAt(first), stamp);
    // An unchanged object id shows that the record was updated in place, not replaced by a new
    // one.
    EXPECT_EQ(PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId), first);

    // Second install.
    NewInstall();
    rows = Open(5000, {1006});
    ASSERT_TRUE(dialogs.empty());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].score, 5000);
    EXPECT_EQ(rows[1].score, 3500);
    EXPECT_EQ(rows[1].rank, 2);
    const std::string second = PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId);
    EXPECT_NE(second, first);
    EXPECT_NE(PlayerPrefsEx::GetString(ParseLeaderBoardStore::AuthIdKey), firstAuth);

    std::vector<int> ranks;
    // A rank is one more than the number of records with a strictly higher score. With 5000 and
    // 3500 on the board, 9999 and 5000 give 1, 4000 and 3500 give 2, and 1 gives 3. Results are
    // stored as they arrive, so the comparison below also expects the answers in the order of the
    // calls.
    for (int score : {9999, 5000, 4000, 3500, 1}) {
        LeaderBoardManager::Instance()->FetchCurrentRanking(score, [&](int r) { ranks.push_back(r); });
    }
    ASSERT_TRUE(Pump(*eng, [&] { return ranks.size() == 5; }));
    EXPECT_EQ(ranks, (std::vector<int>{1, 1, 2, 2, 3}));
    rows = AroundMe(5000, {1006});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rank, 1);

    // The second install's session cannot touch the first's record.
    const std::string before = UpdatedAt(first);
    std::optional<LeaderBoardStore::UpdateResult> result;
    // Goes directly to the store with the first install's object id while the second install's
    // session is the current one.
    LeaderBoardManager::Instance()->store()->Update(first, UserScore{1, "taken", {}},
                                                    [&](LeaderBoardStore::UpdateResult r, LeaderBoardStore::Error) { result = r; });
    ASSERT_TRUE(Pump(*eng, [&] { return result.has_value(); }));
    // Which kind of refusal comes back is left open; the unchanged stamp on the next line confirms
    // that nothing was written.
    EXPECT_NE(*result, LeaderBoardStore::UpdateResult::Updated);
    EXPECT_EQ(UpdatedAt(first), before);

    // Nor can anyone add a field or write a score no group can reach.
    std::optional<std::optional<std::string>> made;
    LeaderBoardManager::Instance()->store()->Create(UserScore{2000000000, "", {}},
                                                    [&](std::optional<std::string> id, LeaderBoardStore::Error) { made = id; });
    ASSERT_TRUE(Pump(*eng, [&] { return made.has_value(); }));
    EXPECT_FALSE(made->has_value());
    // Cleared so that the next wait is for the second create and not the answer already held.
    made.reset();
    LeaderBoardManager::Instance()->store()->Create(UserScore{10, "", {42}},
                                                    [&](std::optional<std::string> id, LeaderBoardStore::Error) { made = id; });
    ASSERT_TRUE(Pump(*eng, [&] { return made.has_value(); }));
    EXPECT_FALSE(made->has_value()) << "42 is not a card";

    // Straight over HTTP with this install's own session: no new fields, no new classes, no user list.
    engine::HttpClient http;
    const engine::HttpClient::Headers headers{{"X-Parse-Application-Id", settings["ranking.parse.appId"]},
                                              {"X-Parse-REST-API-Key", settings["ranking.parse.restKey"]},
                                              {"X-Parse-Session-Token", PlayerPrefsEx::GetString(ParseLeaderBoardStore::SessionKey)},
                                              {"Content-Type", "application/json"}};
    const std::string base = settings["ranking.parse.serverURL"];
    const std::pair<std::string, std::string> refused[] = {
        {"POST", R"({"score":10,"cheat":1})"}, {"PUT", R"({"score":10,"cheat":1})"}};
    for (const auto& [method, body] : refused) {
        // The PUT goes to this session's own record, so ownership cannot be the reason it is
        // refused.
        auto r = http.Send(method, base + "/classes/Score" + (method == "PUT" ? "/" + second : ""), headers, body);
        http.WaitAll(3000);
        EXPECT_GE(r->status(), 400) << method << " " << r->text();
    }
    // Both requests are started before the one WaitAll, which covers them together.
    auto other = http.Send("POST", base + "/classes/Cheat", headers, R"({"a":1})");
    auto users = http.Get(base + "/users", headers);
    http.WaitAll(3000);
    EXPECT_GE(other->status(), 400) << other->text();
    EXPECT_GE(users->status(), 400) << users->text();
    // The game's settings carry no master key.
    std::ifstream secrets(storeDir / "secrets");
    std::string masterLine;
    std::getline(secrets, masterLine);
    // Makes sure the line really holds the key; otherwise the search below would pass without
    // checking anything.
    ASSERT_EQ(masterLine.rfind("PARSE_MASTER_KEY=", 0), 0u);
    // Looks for each setting's value inside the key line, so a setting that equals the key, or a
    // piece of it, is caught.
    for (auto& [k, v] : settings) EXPECT_EQ(masterLine.find(v), std::string::npos) << k;

    // A session the server forgot is replaced by signing in again with the same anonymous id.
    PlayerPrefsEx::SetString(ParseLeaderBoardStore::SessionKey, "r:not-a-session");
    // The score differs from the 5000 posted before, which forces a write and so puts the bad
    // session to use. An unchanged score would post nothing.
    rows = Open(5100, {1006});
    EXPECT_TRUE(dialogs.empty());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].score, 5100);
    EXPECT_EQ(PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId), second);
}

// The board's counts and deep pages are answered from the server's in-memory ranks; they must be what
// the database itself answers (asked with the master key, which takes the plain path), ties included,
// across creates, updates and deletes.
TEST_F(ParseRankingTest, FastRanksAnswerAsTheDatabaseDoes)
{
    std::ifstream secrets(storeDir / "secrets");
    std::string masterKey;
    for (std::string line; std::getline(secrets, line);)
        if (line.rfind("PARSE_MASTER_KEY=", 0) == 0) masterKey = line.substr(17);
    ASSERT_FALSE(masterKey.empty());
    engine::HttpClient http;
    const std::string base = settings["ranking.parse.serverURL"];
    const engine::HttpClient::Headers player{{"X-Parse-Application-Id", settings["ranking.parse.appId"]},
                                             {"X-Parse-REST-API-Key", settings["ranking.parse.restKey"]}};
    const engine::HttpClient::Headers master{{"X-Parse-Application-Id", settings["ranking.parse.appId"]},
                                             {"X-Parse-Master-Key", masterKey},
                                             {"Content-Type", "application/json"}};
    // Sends one request and waits for its reply, so the steps of this test reach the server
    // strictly one after another.
    auto send = [&](const std::string& method, const std::string& path, const engine::HttpClient::Headers& h,
                    const std::string& body = "") {
        auto r = http.Send(method, base + path, h, body);
        http.WaitAll(10000);
        return nlohmann::json::parse(r->text(), nullptr, false);
    };
    // 400 records on 120 distinct scores: deep pages start inside runs of ties.
    std::vector<std::string> ids;
    for (int chunk = 0; chunk < 8; ++chunk) {
        std::string batch = R"({"requests":[)";
        for (int i = 0; i < 50; ++i) {
            const int n = chunk * 50 + i;
            // 37 and 120 share no factor, so every 120 consecutive n hit each of the scores 0 to
            // 119000, in steps of 1000, exactly once: n = 1 gives 37000, n = 4 gives 148 % 120 =
            // 28, so 28000. Over 400 records, 40 scores occur four times and 80 occur three times.
            batch += std::string(i ? "," : "") + R"({"method":"POST","path":"/parse/classes/Score","body":{"score":)" +
                     std::to_string((n * 37) % 120 * 1000) + R"(,"ACL":{"*":{"read":true}}}})";
        }
        auto made = send("POST", "/batch", master, batch + "]}");
        ASSERT_TRUE(made.is_array()) << made.dump();
        // Parse answers a batch in request order, so ids[n] is the record made from n.
        for (auto& m : made) ids.push_back(m["success"]["objectId"].get<std::string>());
    }
    // Puts the same queries with the player's keys and with the master key and expects equal
    // answers. It runs before and after the changes, so ranks that fail to follow a write show up
    // in the second round.
    auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        // The bounds lie below the lowest score, on a score, between two scores and at the top.
        // Since $gt is strict, at first -1 counts all 400, 0 and 500 both count 396 because four
        // records hold 0, and 119000 counts none.
        for (int score : {-1, 0, 500, 59000, 60000, 118999, 119000}) {
            const std::string q = "/classes/Score?where=" + engine::HttpClient::UrlEncode(R"({"score":{"$gt":)" + std::to_string(score) + "}}") +
                                  "&count=1&limit=0";
            // The two fallbacks differ so that a pair of replies without a count cannot pass as
            // equal.
            EXPECT_EQ(send("GET", q, player).value("count", -1), send("GET", q, master).value("count", -2)) << score;
        }
        // With 400 records, 390 gives the last full page, 396 gives four rows, 399 one, and 400
        // and 450 none. After the two deletes 398 remain, so the same skips also cross the new
        // end.
        for (int skip : {0, 199, 200, 201, 233, 390, 396, 399, 400, 450}) {
            const std::string q = "/classes/Score?order=-score&skip=" + std::to_string(skip) + "&limit=10";
            auto fast = send("GET", q, player), plain = send("GET", q, master);
            ASSERT_TRUE(fast.contains("results")) << fast.dump();
            // Only scores are compared. Sorting by score alone does not fix the order within a
            // tie, so the two paths may return different records there.
            std::vector<int> a, b;
            for (auto& r : fast["results"]) a.push_back(r["score"].get<int>());
            for (auto& r : plain["results"]) b.push_back(r["score"].get<int>());
            EXPECT_EQ(a, b) << "skip " << skip;
        }
    };
    compare("after creates");
    // Moves a record from 0 to 119500, making it the sole leader, and the next line takes one from
    // 37000 to 1, just above the zeros. Both ends of the order and both directions of movement are
    // covered.
    send("PUT", "/classes/Score/" + ids[0], master, R"({"score":119500})");
    send("PUT", "/classes/Score/" + ids[1], master, R"({"score":1})");
    send("DELETE", "/classes/Score/" + ids[2], master);
    send("DELETE", "/classes/Score/" + ids[3], master);
    compare("after updates and deletes");
}

// What a stranger can send over plain HTTP, and what another local user can reach on this machine.
TEST_F(ParseRankingTest, StrangersCannotAbuseTheBoardOrTheDatabase)
{
    engine::HttpClient http;
    const std::string base = settings["ranking.parse.serverURL"];
    const engine::HttpClient::Headers keys{{"X-Parse-Application-Id", settings["ranking.parse.appId"]},
                                           {"X-Parse-REST-API-Key", settings["ranking.parse.restKey"]},
                                           {"Content-Type", "application/json"}};
    auto call = [&](const std::string& method, const std::string& path, const std::string& body,
                    const std::string& session = "") {
        // Copied so that the session token belongs to this call alone. With no session given, the
        // request carries just the application's keys.
        auto headers = keys;
        if (!session.empty()) headers.emplace_back("X-Parse-Session-Token", session);
        auto r = http.Send(method, base + path, headers, body);
        http.WaitAll(5000);
        return std::make_pair(r->status(), r->text());
    };
    // Creates an anonymous user with the given id and returns its session token, or an empty
    // string on any failure.
    auto signUp = [&](const std::string& id) {
        auto [status, text] = call("POST", "/users", R"({"authData":{"anonymous":{"id":")" + id + R"("}}})");
        auto j = nlohmann::json::parse(text, nullptr, false);
        return status < 300 && j.is_object() && j.contains("sessionToken") ? j["sessionToken"].get<std::string>() : "";
    };
    const std::string player = signUp(std::string(48, 'a'));
    ASSERT_FALSE(player.empty());

    // Records no game could send, refused with a 4xx answer (a NUL used to reach the database as a 500).
    const std::pair<const char*, const char*> refused[] = {
        {"empty name", R"({"score":10,"name":""})"},
        {"blank name", R"({"score":10,"name":"\u3000 "})"},
        {"thirteen characters", R"({"score":10,"name":"一二三四五六七八九十一二三"})"},
        {"right-to-left override", R"({"score":10,"name":"abc\u202etxt"})"},
        {"newline", R"({"score":10,"name":"a\nb"})"},
        {"zero-width space", R"({"score":10,"name":"a\u200bb"})"},
        {"NUL", R"({"score":10,"name":"a\u0000b"})"},
        {"five copies of one card", R"({"score":10,"idol_id0":1001,"idol_id1":1001,"idol_id2":1001,"idol_id3":1001,"idol_id4":1001})"},
        {"above every card at the top level", R"({"score":1515801})"},
        {"an owner of its own", R"({"score":10,"owner":"someone"})"},
    };
    for (const auto& [what, body] : refused) {
        auto [status, text] = call("POST", "/classes/Score", body, player);
        EXPECT_GE(status, 400) << what << ": " << text;
        EXPECT_LT(status, 500) << what << ": " << text;
    }
    // The best group there is still counts, and a name as the game allows it.
    auto [made, madeText] = call("POST", "/classes/Score", R"({"score":1515800,"name":"星光 少女","idol_id0":1001,"idol_id1":1002})", player);
    ASSERT_EQ(made, 201) << madeText;
    const std::string record = nlohmann::json::parse(madeText)["objectId"].get<std::string>();

    // One record per player: a second create, alone or in a batch, is refused.
    EXPECT_GE(call("POST", "/classes/Score", R"({"score":20})", player).first, 400);
    std::string batch = R"({"requests":[)";
    for (int i = 0; i < 3; ++i) batch += std::string(i ? "," : "") + R"({"method":"POST","path":"/parse/classes/Score","body":{"score":5}})";
    auto [batched, batchText] = call("POST", "/batch", batch + "]}", player);
    // Parse reports a batch's failures entry by entry inside an otherwise successful reply, so the
    // text is searched and not the status.
    EXPECT_EQ(batchText.find("success"), std::string::npos) << batchText;
    std::string big = R"({"requests":[)";
    // Updates to the player's own record, which are allowed singly, so what is tested here is the
    // size of the batch.
    for (int i = 0; i < 50; ++i) big += std::string(i ? "," : "") + R"({"method":"PUT","path":"/parse/classes/Score/)" + record + R"(","body":{"score":5}})";
    EXPECT_GE(call("POST", "/batch", big + "]}", player).first, 400) << "a batch of 50";
    auto [count, countText] = call("GET", "/classes/Score?count=1&limit=0", "");
    // A count of one shows that none of the refused creates left a row behind.
    EXPECT_EQ(nlohmann::json::parse(countText, nullptr, false).value("count", -1), 1) << countText;
    // Reads that would make the database walk the whole board, whichever way they are sent.
    const std::tuple<const char*, std::string, std::string> heavy[] = {
        {"GET", "/classes/Score?where=" + engine::HttpClient::UrlEncode(R"({"name":{"$regex":"a"}})"), ""},
        {"GET", "/classes/Score?order=score&skip=900000&limit=10", ""},
        {"GET", "/classes/Score?count=1&where=" + engine::HttpClient::UrlEncode(R"({"score":{"$gte":5}})"), ""},
        {"GET", "/classes/Score", R"({"skip":900000})"},
        {"POST", "/classes/Score", R"({"_method":"GET","order":"-score","skip":900000})"},
        {"POST", "/batch", R"({"requests":[{"method":"GET","path":"/parse/classes/Score","body":{"count":1}}]})"},
    };
    for (const auto& [method, path, body] : heavy) EXPECT_EQ(call(method, path, body).first, 400) << method << " " << path << " " << body;
    auto [read, readText] = call("GET", "/classes/Score/" + record, "");
    EXPECT_EQ(readText.find(R"("owner")"), std::string::npos) << "the owner's id stays on the server";

    // Writes from one session and sign-ups from one address hit their limits over loopback too.
    std::vector<long> writes;
    // Stops at the first 429. The check below wants every earlier write to have returned 200: if
    // the 31st were refused, there would be 31 entries and 30 successes.
    for (int i = 0; i < 40 && (writes.empty() || writes.back() != 429); ++i)
        writes.push_back(call("PUT", "/classes/Score/" + record, R"({"score":)" + std::to_string(i) + "}", player).first);
    ASSERT_EQ(writes.back(), 429) << "40 writes in a row were all taken";
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 200L), static_cast<std::ptrdiff_t>(writes.size()) - 1);
    long signUps = 0, last = 0;
    while (signUps < 70 && last != 429) {
        char id[49];
        // The letter and 47 zero-padded digits make 48 characters, which with the terminator fill
        // the buffer exactly. The counter makes each id new, so every request is a sign-up and not
        // a login. This loop has to follow the test's own sign-up, because it uses up the
        // address's allowance.
        std::snprintf(id, sizeof id, "s%047ld", signUps++);
        last = call("POST", "/users", std::string(R"({"authData":{"anonymous":{"id":")") + id + R"("}}})").first;
    }
    EXPECT_EQ(last, 429) << "70 sign-ups in a row were all taken";

    // The keys and the database are the owner's alone, and the database asks everyone for its password.
    auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(storeDir / "secrets"), 0600);
    EXPECT_EQ(mode(storeDir / "pg" / "data"), 0700);
    // 0066 covers reading and writing by group and others but not passing through: 0711 is
    // accepted, while 0755 leaves 0044 and fails.
    EXPECT_EQ(mode(storeDir) & 0066, 0) << "others may not list the store's folder";
    std::ifstream pid(storeDir / "pg" / "data" / "postmaster.pid");
    std::string line, port;
    // The fourth line of PostgreSQL's postmaster.pid is the port, so the loop ends with that line
    // in hand.
    for (int i = 0; i < 4 && std::getline(pid, line); ++i) port = line;
    ASSERT_FALSE(port.empty());
    if (RunCommand("command -v psql").first != 0) GTEST_SKIP() << "no psql to knock with";
    // -w makes psql fail instead of prompting, so a missing password cannot hang the test. The
    // numeric host forces TCP, and -tA prints the bare value, which allows an exact comparison.
    const std::string psql = "psql -w -h 127.0.0.1 -p " + port + " -U postgres -d postgres -tAc 'SHOW fsync'";
    // Removes any password inherited from the developer's environment, which might otherwise let
    // this connection in.
    auto [anonymous, anonymousOut] = RunCommand("env -u PGPASSWORD " + psql);
    EXPECT_NE(anonymous, 0) << anonymousOut;
    auto [withKey, withKeyOut] = RunCommand("set -a; . '" + (storeDir / "secrets").string() + "'; PGPASSWORD=$PARSE_DB_PASSWORD " + psql);
    EXPECT_EQ(withKey, 0) << withKeyOut;
    EXPECT_EQ(withKeyOut, "off\n") << "the tests' throwaway store alone runs without fsync";

    // A player's store, started without --throwaway, keeps fsync on.
    const auto kept = storeDir.string() + "-kept";
    auto [keptStatus, keptOut] = RunCommand("'" + script + "' start '" + kept + "'");
    ASSERT_EQ(keptStatus, 0) << keptOut;
    std::ifstream keptPid(kept + "/pg/data/postmaster.pid");
    std::string keptPort;
    for (int i = 0; i < 4 && std::getline(keptPid, line); ++i) keptPort = line;
    // Has to run while that server is still up; the answer is kept and checked after the cleanup.
    auto [fsyncStatus, fsyncOut] = RunCommand("set -a; . '" + kept + "/secrets'; PGPASSWORD=$PARSE_DB_PASSWORD psql -w -h 127.0.0.1 -p " +
                                              keptPort + " -U postgres -d postgres -tAc 'SHOW fsync'");
    RunCommand("'" + script + "' stop '" + kept + "'");
    std::error_code ec;
    std::filesystem::remove_all(kept, ec);
    EXPECT_EQ(fsyncOut, "on\n");
}

}  // namespace
}  // namespace Client::Framework
