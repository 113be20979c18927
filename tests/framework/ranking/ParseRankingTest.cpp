/*
 * Plays two installs against one running Parse Server and checks both the shared board and the
 * server's access rules. SetUp starts the server and copies its generated settings into the
 * engine's, and NewInstall then gives the test a fresh data folder and engine. Open and AroundMe
 * drive a board while Pump steps the engine until the callbacks have answered. Later checks go
 * around the board, through the store or plain HTTP, to try writes the server has to refuse.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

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
    // Error output is folded into the pipe so a failed start can show its reason. The command goes
    // through a shell, which is why callers quote their paths.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, ""};
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, so it has to be decoded. A command ended by
    // a signal gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Frames at real speed (1/60 s of game time each), so the five-second watch is five real seconds.
template <class Pred>
bool Pump(engine::Engine& eng, Pred done, int maxFrames = 1500)
{
    // The condition is tested before each step, so one that already holds costs no frame. The
    // default of 1500 frames at 16 ms or more gives up after at least 24 seconds.
    for (int i = 0; i < maxFrames && !done(); ++i) {
        eng.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // Asked once more, so success on the very last frame still counts.
    return done();
}

// A real Parse Server on loopback, started by the repo's script for this test and stopped after it.
class ParseRankingTest : public HeadlessGame {
protected:
    void SetUp() override
    {
        HeadlessGame::SetUp();
        // A sibling of the data folder, so the server's files stay apart from those of the
        // installs.
        storeDir = dataDir.parent_path() / (dataDir.filename().string() + "-parse");
        script = std::string(LUMIROSE_SOURCE_DIR) + "/scripts/parse-server.sh";
        auto [status, out] = RunCommand("'" + script + "' start '" + storeDir.string() + "'");
        // The script reports with 77 that the test cannot run here, and its output becomes the
        // skip message. This has to precede the assertion on 0.
        if (status == 77) GTEST_SKIP() << out;
        ASSERT_EQ(status, 0) << out;
        // Set only after a successful start, so TearDown does not try to stop a server that never
        // ran.
        started = true;
        std::ifstream env(storeDir / "parse.env");
        for (std::string line; std::getline(env, line);) {
            // Splits at the first '=' only, so a=b=c gives key a and value b=c. Lines without one
            // are ignored.
            const auto eq = line.find('=');
            if (eq != std::string::npos) settings[line.substr(0, eq)] = line.substr(eq + 1);
        }
        for (auto& [k, v] : settings) engine::Settings::Set(k, v);
        // Done after the settings are in place, so the manager does not go on with a store set up
        // under the old ones.
        LeaderBoardManager::Instance()->Reset();
    }
    void TearDown() override
    {
        LeaderBoardManager::Instance()->Reset();
        // Engine settings are global to the process, so the backend is put back for the tests that
        // follow.
        engine::Settings::Set("ranking.backend", "embedded");
        if (started) RunCommand("'" + script + "' stop '" + storeDir.string() + "'");
        // The error_code form keeps a failed removal from throwing during teardown.
        std::error_code ec;
        std::filesystem::remove_all(storeDir, ec);
        for (auto& d : installs) std::filesystem::remove_all(d, ec);
        HeadlessGame::TearDown();
    }
    // Another install: its own data folder (its own anonymous user) and a new engine.
    void NewInstall()
    {
        LeaderBoardManager::Instance()->Reset();
        // The suffix is added to the current folder name, so names grow: x-i0, then x-i0-i1.
        dataDir = dataDir.parent_path() / (dataDir.filename().string() + "-i" + std::to_string(installs.size()));
        installs.push_back(dataDir);
        // The folder must exist before the engine starts on it.
        std::filesystem::create_directories(dataDir);
        StartEngine();
    }
    std::vector<RankingBoard::Row> Open(int score, const std::vector<int>& idols)
    {
        RankingBoard board;
        board.engine = eng.get();
        std::optional<std::vector<RankingBoard::Row>> rows;
        board.onRows = [&](const std::vector<RankingBoard::Row>& r) { rows = r; };
        board.onOkDialog = [&](const std::string& t, const std::string&) { dialogs.push_back(t); };
        board.Open(score, idols);
        // Ends on rows or on a dialog. The dialogs list is kept across calls, so an old entry
        // would end the wait at once, which is why the test asserts that it is empty.
        EXPECT_TRUE(Pump(*eng, [&] { return rows.has_value() || !dialogs.empty(); }));
        return rows.value_or(std::vector<RankingBoard::Row>{});
    }
    std::vector<RankingBoard::Row> AroundMe(int score, const std::vector<int>& idols)
    {
        RankingBoard board;
        board.engine = eng.get();
        std::optional<std::vector<RankingBoard::Row>> rows;
        board.onRows = [&](const std::vector<RankingBoard::Row>& r) { rows = r; };
        board.Open(score, idols);
        EXPECT_TRUE(Pump(*eng, [&] { return rows.has_value(); }));
        // Without clearing the first page here, the next wait would succeed at once on the old
        // rows.
        rows.reset();
        board.OnClickButton(RankingBoard::AroundMe);
        EXPECT_TRUE(Pump(*eng, [&] { return rows.has_value(); }));
        return rows.value_or(std::vector<RankingBoard::Row>{});
    }
    std::string UpdatedAt(const std::string& objectId)
    {
        engine::HttpClient http;
        // Asks the server directly instead of the game. The update time serves as proof of whether
        // a write took place.
        auto r = http.Get(settings["ranking.parse.serverURL"] + "/classes/Score/" + objectId,
                          {{"X-Parse-Application-Id", settings["ranking.parse.appId"]},
                           {"X-Parse-REST-API-Key", settings["ranking.parse.restKey"]}});
        http.WaitAll(3000);
        // Parsing without exceptions: a broken body gives a value that is not an object, and so an
        // empty string.
        auto j = nlohmann::json::parse(r->text(), nullptr, false);
        return j.is_object() && j.contains("updatedAt") ? j["updatedAt"].get<std::string>() : "";
    }

    std::filesystem::path storeDir;
    std::string script;
    bool started = false;
    std::map<std::string, std::string> settings;
    std::vector<std::filesystem::path> installs;
    std::vector<std::string> dialogs;
};

TEST_F(ParseRankingTest, TwoInstallsShareOneBoardAndNeitherCanWriteTheOthersRecord)
{
    // First install.
    NewInstall();
    auto rows = Open(3000, {1001, 1002, 1003});
    ASSERT_TRUE(dialogs.empty());
    // Unlike the embedded store, this board starts without rivals, so the player is alone on it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[0].idolIds, (std::vector<int>{1001, 1002, 1003}));
    const std::string first = PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId);
    const std::string firstSession = PlayerPrefsEx::GetString(ParseLeaderBoardStore::SessionKey);
    const std::string firstAuth = PlayerPrefsEx::GetString(ParseLeaderBoardStore::AuthIdKey);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(firstSession.empty());
    EXPECT_EQ(firstAuth.size(), 48u) << "a random secret";
    // The session token and the anonymous id are credentials and must not appear in the log.
    EXPECT_FALSE(Logged(firstSession));
    EXPECT_FALSE(Logged(firstAuth));

    // Opening again with nothing changed posts nothing.
    const std::string stamp = UpdatedAt(first);
    // An empty stamp on both sides would make the comparison below pass without proving anything.
    ASSERT_FALSE(stamp.empty());
    Open(3000, {1001, 1002, 1003});
    EXPECT_EQ(UpdatedAt(first), stamp);
    // A change is an update of the same record.
    Open(3500, {1001, 1002, 1003, 1004, 1005});
    // The server renews the time on a write, and the unchanged id shows that it was the same
    // record.
    EXPECT_NE(UpdatedAt(first), stamp);
    EXPECT_EQ(PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId), first);

    // Second install.
    NewInstall();
    // The new folder holds no record id, so this creates a second record next to the first
    // install's 3500.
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
    // The board holds 5000 and 3500. For 4000 one score is greater, giving rank 2, for 3500 also
    // one, and for 1 both are, giving 3.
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
    // Goes to the store itself with the other install's id, since the manager works with the id of
    // its own record.
    LeaderBoardManager::Instance()->store()->Update(first, UserScore{1, "taken", {}},
                                                    [&](LeaderBoardStore::UpdateResult r, LeaderBoardStore::Error) { result = r; });
    ASSERT_TRUE(Pump(*eng, [&] { return result.has_value(); }));
    // Failed and NotFound are both accepted as a refusal. The unchanged time below confirms that
    // nothing was written.
    EXPECT_NE(*result, LeaderBoardStore::UpdateResult::Updated);
    EXPECT_EQ(UpdatedAt(first), before);

    // Nor can anyone add a field or write a score no group can reach.
    std::optional<std::optional<std::string>> made;
    // The outer optional tells whether an answer came, the inner one whether it carried an id. A
    // refusal is therefore a filled outer and an empty inner value.
    LeaderBoardManager::Instance()->store()->Create(UserScore{2000000000, "", {}},
                                                    [&](std::optional<std::string> id, LeaderBoardStore::Error) { made = id; });
    ASSERT_TRUE(Pump(*eng, [&] { return made.has_value(); }));
    EXPECT_FALSE(made->has_value());
    made.reset();
    // The score is valid this time, so the refusal can only come from the idol id.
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
        // The PUT aims at this install's own record, so ownership cannot be the reason for the
        // refusal and the extra field must be.
        auto r = http.Send(method, base + "/classes/Score" + (method == "PUT" ? "/" + second : ""), headers, body);
        http.WaitAll(3000);
        EXPECT_GE(r->status(), 400) << method << " " << r->text();
    }
    auto other = http.Send("POST", base + "/classes/Cheat", headers, R"({"a":1})");
    auto users = http.Get(base + "/users", headers);
    http.WaitAll(3000);
    EXPECT_GE(other->status(), 400) << other->text();
    EXPECT_GE(users->status(), 400) << users->text();
    // The game's settings carry no master key.
    std::ifstream secrets(storeDir / "secrets");
    std::string masterLine;
    std::getline(secrets, masterLine);
    // Tests that the line starts with this prefix. If the file were missing or empty, the loop
    // below would search an empty line and prove nothing.
    ASSERT_EQ(masterLine.rfind("PARSE_MASTER_KEY=", 0), 0u);
    // Searches for each settings value inside the master key line, so a key copied under any
    // setting name is caught.
    for (auto& [k, v] : settings) EXPECT_EQ(masterLine.find(v), std::string::npos) << k;

    // A session the server forgot is replaced by signing in again with the same anonymous id.
    PlayerPrefsEx::SetString(ParseLeaderBoardStore::SessionKey, "r:not-a-session");
    // The score differs from the last post, so a write is needed and runs into the invalid
    // session.
    rows = Open(5100, {1006});
    EXPECT_TRUE(dialogs.empty());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].score, 5100);
    // Keeping the record id shows that the new session belongs to the same user, as another user
    // could not have updated this record.
    EXPECT_EQ(PlayerPrefsEx::GetString(LeaderBoardManager::ObjectLocalId), second);
}

}  // namespace
}  // namespace Client::Framework
