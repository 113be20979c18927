/*
 * Points the Parse store at a local server that sends broken, failing or very slow answers, and
 * checks that the manager turns them into an empty page or rank 0 with one log line per request.
 * Each case gets a fresh engine, log, server and store, then asks for a page and for a rank while
 * stepping the engine. Both requests reach the same handler, so one body holds the answer to
 * either. The last test checks how a query condition is encoded.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/net/HttpTestServer.h"
#include "framework/HeadlessGame.h"
#include "framework/ranking/LeaderBoardManager.h"
#include "framework/ranking/ParseLeaderBoardStore.h"

namespace Client::Framework {
namespace {

#if LUMIROSE_HAVE_TEST_SERVER

// A server that looks like the ranking store from afar and answers garbage.
class RankingAnswersTest : public HeadlessGame {
protected:
    void TearDown() override
    {
        release = true;
        LeaderBoardManager::Instance()->Reset();
        HeadlessGame::TearDown();
    }
    int RankingWarnings() const
    {
        int n = 0;
        // The log is not cleared between the two requests of a case, so this count adds up over
        // both.
        for (auto& line : log) n += line.find("[Ranking]") != std::string::npos ? 1 : 0;
        return n;
    }
    // Atomic because the server's thread reads it while the test's thread sets it. True ends a
    // dripping answer early.
    std::atomic<bool> release{false};
};

TEST_F(RankingAnswersTest, EveryGarbageAnswerEndsAsAnEmptyPageOrRankZeroWithOneLogLine)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool drip = false;
        bool tls = false;
        // Also picks the expected rank: 0 after a failure, 1 on an empty board.
        int warnings = 1;  // for the page; the count behaves alike
    };
    const Case cases[] = {
        {"not JSON", 200, "<html>hello</html>"},
        {"wrong types", 200, R"({"results":[{"objectId":"a1","score":"high","name":"x"}],"count":"3"})"},
        {"a field of the wrong kind", 200, R"({"results":[{"objectId":"a1","score":5,"idol_id0":"card"}],"count":-2})"},
        {"missing fields", 200, R"({"result":[],"cnt":1})"},
        {"a record without a score", 200, R"({"results":[{"objectId":"a1"}]})"},
        {"a score past 32 bits", 200, R"({"results":[{"objectId":"a1","score":99999999999}],"count":99999999999})"},
        {"huge", 200, std::string(8 * 1024 * 1024, 'x')},
        {"500", 500, R"({"code":1,"error":"Internal server error."})"},
        {"500 with no body", 500, ""},
        {"slow drip past the time-out", 200, "", true},
        {"TLS failure", 200, "{}", false, true},
        // A class nobody has written to yet: an empty board, not a failure.
        {"class missing", 400, R"({"code":119,"error":"Permission denied"})", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Left true by the case before, which would cut the drip short at once.
        release = false;
        StartEngine();
        LeaderBoardManager::Instance()->Reset();
        // Cleared after the engine start and the manager reset, so only lines from this case's
        // requests are counted.
        log.clear();
        engine::test::HttpTestServer fake;
        fake.server().Get("/parse/classes/Score", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            if (c.drip) {
                res.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
                    // One space every 100 ms until 201 bytes are sent takes over 20 seconds,
                    // longer than the 15 the test waits. Because bytes keep coming, a limit on
                    // silence alone would not end the request. Returning false stops the answer.
                    if (release || offset > 200) return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    sink.write(" ", 1);
                    return true;
                });
                return;
            }
            res.set_content(c.body, "application/json");
        });
        ASSERT_TRUE(fake.Start());
        std::string url = fake.Url("/parse");
        // Changes http to https while the server still speaks plain HTTP, so the handshake fails.
        if (c.tls) url.replace(0, 4, "https");
        LeaderBoardManager::Instance()->SetStore(std::make_unique<ParseLeaderBoardStore>(
            ParseLeaderBoardStore::Config{url, "lumirose", "rest"}));
        LeaderBoardManager::Instance()->Initialize(eng.get());

        std::optional<std::vector<UserScore>> page;
        LeaderBoardManager::Instance()->FetchRanking(0, 10, [&](std::vector<UserScore> l) { page = std::move(l); });
        // The limit is in real time, since network time-outs do not follow game frames.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
             !page && std::chrono::steady_clock::now() < until;) {
            eng->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(page.has_value());
        EXPECT_TRUE(page->empty());
        EXPECT_EQ(RankingWarnings(), c.warnings);

        std::optional<int> rank;
        LeaderBoardManager::Instance()->FetchCurrentRanking(100, [&](int r) { rank = r; });
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
             !rank && std::chrono::steady_clock::now() < until;) {
            eng->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(rank.has_value());
        // Rank 0 marks a failure, since real ranks start at 1. With the class missing, no score is
        // greater, so the rank is 1.
        EXPECT_EQ(*rank, c.warnings ? 0 : 1);
        EXPECT_EQ(RankingWarnings(), 2 * c.warnings);
        // Lets a handler that is still dripping finish before the server is destroyed at the end
        // of this round.
        release = true;
    }
}

TEST_F(RankingAnswersTest, AWhereBuiltFromDataIsEncodedNeverPasted)
{
    // The quote in the value is first escaped for JSON, giving %5C%22, and then the whole text is
    // percent-encoded. The ampersand becomes %26, so the rest cannot turn into a second query
    // parameter.
    const std::string where = ParseLeaderBoardStore::WhereParam({{"objectId", "a\"}&order=x"}});
    EXPECT_EQ(where, "%7B%22objectId%22%3A%22a%5C%22%7D%26order%3Dx%22%7D");
}

#endif

}  // namespace
}  // namespace Client::Framework
