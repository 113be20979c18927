#include "framework/core/Restful.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "engine/core/Time.h"
#include "engine/net/HttpTestServer.h"
#include "framework/HeadlessGame.h"
#include "framework/server/ServerApi.h"

namespace Client::Framework {
namespace {

class RestfulTest : public HeadlessGame {
protected:
    void SetUp() override
    {
        HeadlessGame::SetUp();
#if !LUMIROSE_HAVE_TEST_SERVER
        GTEST_SKIP() << LUMIROSE_NO_TEST_SERVER_REASON;
#else
        auto& s = server.server();
        s.Get("/fast", [this](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            res.set_content("value=12", "text/plain");
        });
        s.Get("/late", [this](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            engine::test::WaitForRelease(release, std::chrono::seconds(10));
            res.set_content("value=late", "text/plain");
        });
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            server.Hit();
            res.set_content(req.body, "text/plain");
        });
        // Sends a byte every 200 ms for 7 s: a server that answers, but too slowly.
        s.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            res.set_chunked_content_provider("text/plain", [this](size_t sent, httplib::DataSink& sink) {
                if (release) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (sent >= 35) {
                    sink.done();
                    return true;
                }
                return sink.write("v", 1);
            });
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            res.set_content("value=slow", "text/plain");
        });
        s.Get("/broken", [this](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        ASSERT_TRUE(server.Start());
#endif
    }
    void TearDown() override
    {
        release = true;
        HeadlessGame::TearDown();
    }
    // Frames at about real speed, so game time and the server's time agree.
    bool Wait(const std::function<bool()>& done, int maxFrames = 900)
    {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    [[nodiscard]] std::vector<std::string> Workers() const
    {
        std::vector<std::string> names;
        for (auto& h : Restful::Instance()->restObjectList) names.push_back(h.get() ? h->cachedSceneObject()->name() : "?");
        return names;
    }

#if LUMIROSE_HAVE_TEST_SERVER
    engine::test::HttpTestServer server;
#endif
    std::atomic<bool> release{false};
};

#if LUMIROSE_HAVE_TEST_SERVER

TEST_F(RestfulTest, WorkersArePooledInCreationOrderAndReusedWhenFree)
{
    auto* restful = Restful::Instance();
    std::vector<std::string> order;
    restful->GET(server.Url("/fast"), [&](const RestRequest& r) { order.push_back("first " + r.text); });
    restful->GET(server.Url("/fast"), [&](const RestRequest& r) { order.push_back("second " + r.text); });
    EXPECT_EQ(Workers(), (std::vector<std::string>{"Rest0", "Rest1"}));
    ASSERT_TRUE(Wait([&] { return order.size() == 2; }));
    Frames(1);
    RestRequest third;
    restful->POST(server.Url("/form"), {{"bundleid", "b"}, {"value", "a b&c"}}, [&](const RestRequest& r) { third = r; });
    // The pool only grows, and the first free worker serves again.
    EXPECT_EQ(Workers(), (std::vector<std::string>{"Rest0", "Rest1"}));
    EXPECT_TRUE(restful->restObjectList[0]->cachedSceneObject()->activeSelf());
    EXPECT_FALSE(restful->restObjectList[1]->cachedSceneObject()->activeSelf());
    ASSERT_TRUE(Wait([&] { return third.finished; }));
    EXPECT_EQ(third.text, "bundleid=b&value=a%20b%26c");
    EXPECT_TRUE(Logged("Post Create:" + server.Url("/form")));
    EXPECT_TRUE(Logged("Rest WaitForRequest : Rest0"));
}

// The time-out is five seconds of the clock on the wall, however fast frames go: these frames are
// stepped back to back, so game time runs far ahead of it. A server that holds its answer and one
// that drips it past the limit both end as an unfinished request, called back once.
TEST_F(RestfulTest, TheTimeOutIsFiveRealSecondsAndALateOrDrippingAnswerEndsUnfinished)
{
    // The HTTP client's own limit is set well past ours, so the time-out seen here is the worker's.
    engine::Settings::Set("http.timeoutMs", 30000);
    StartEngine();
    for (const char* path : {"/late", "/drip"}) {
        SCOPED_TRACE(path);
        log.clear();
        std::optional<RestRequest> seen;
        int calls = 0;
        const auto start = std::chrono::steady_clock::now();
        const double gameStart = engine::Time::time();
        Restful::Instance()->GET(server.Url(path), [&](const RestRequest& r) {
            seen = r;
            ++calls;
        });
        while (!seen && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) Frames(1);
        ASSERT_TRUE(seen.has_value());
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(waited, Rest::TIME_OUT);
        EXPECT_LT(waited, Rest::TIME_OUT + 1.0);
        // Counted on the game clock, it would have given up a second or more before the callback.
        EXPECT_GT(engine::Time::time() - gameStart, Rest::TIME_OUT + 1.0) << "frames were not faster than real time";
        EXPECT_FALSE(seen->finished);
        EXPECT_EQ(seen->error, "");
        EXPECT_EQ(seen->text, "");
        EXPECT_EQ(seen->status, 0);
        EXPECT_TRUE(Logged("TimeOut"));
        // Nothing arrives for it afterwards.
        for (int i = 0; i < 200; ++i) Frames(1);
        EXPECT_EQ(calls, 1);
    }
    release = true;
    engine::Settings::Set("http.timeoutMs", 5000);
}

// Frames stepped back to back, as a scripted headless run steps them: while the game waits for an
// answer, a frame lasts until the transfer moves (half a frame at most), so a server that answers in
// a few milliseconds, or even in 150, answers within a fraction of a second of game time instead of
// after the run's script has long moved on.
TEST_F(RestfulTest, AHeadlessGameClockDoesNotRunFarAheadOfAnAnswerItWaitsFor)
{
    StartEngine();
    for (const char* path : {"/fast", "/slow"}) {
        SCOPED_TRACE(path);
        std::optional<RestRequest> seen;
        const double gameStart = engine::Time::time();
        Restful::Instance()->GET(server.Url(path), [&](const RestRequest& r) { seen = r; });
        const auto start = std::chrono::steady_clock::now();
        while (!seen && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) Frames(1);
        ASSERT_TRUE(seen.has_value());
        EXPECT_TRUE(seen->finished);
        EXPECT_EQ(seen->error, "");
        EXPECT_LT(engine::Time::time() - gameStart, 0.75) << "seconds of game time passed before a quick answer";
    }
}

// Quitting with a request open: the client ends it while the game's objects are still there, and the
// caller hears of it once, as a failed request.
TEST_F(RestfulTest, QuittingCallsAnOpenRequestBackOnceAsAFailure)
{
    std::optional<RestRequest> seen;
    int calls = 0;
    Restful::Instance()->GET(server.Url("/late"), [&](const RestRequest& r) {
        seen = r;
        ++calls;
    });
    ASSERT_TRUE(Wait([&] { return server.hits() >= 1; }));
    eng->RequestQuit();
    eng.reset();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen->finished);
    EXPECT_NE(seen->error, "");
    release = true;
}

TEST_F(RestfulTest, AStatusOf400OrMoreIsATransportErrorWithTheBodyKept)
{
    std::optional<RestRequest> seen;
    Restful::Instance()->GET(server.Url("/broken"), [&](const RestRequest& r) { seen = r; });
    ASSERT_TRUE(Wait([&] { return seen.has_value(); }));
    EXPECT_TRUE(seen->finished);
    EXPECT_NE(seen->error, "");
    EXPECT_EQ(seen->status, 500);
    EXPECT_EQ(seen->text, "oops");
}

#endif

TEST(ServerApiValueRule, TheValueIsTheSecondPieceOfTheBodySplitAtEveryEqualsSign)
{
    const std::pair<std::string, std::optional<std::string>> values[] = {
        {"value=12", "12"}, {"value=a=b", "a"}, {"value=", ""}, {"value= 7\n", " 7\n"},
        {"ok", std::nullopt}, {"", std::nullopt}, {"x=1&value=3", "1&value"},
        // A piece the game would store or show must be readable text.
        {"value=ab\xED\xA0\x80", std::nullopt}, {"value=\xF4\x90\x80\x80", std::nullopt},
        {"value=id\x1b[2J", std::nullopt}, {"value=u\xE2\x80\xAEr", std::nullopt},
        {"value=" + std::string(ServerApi::MaxPieceBytes + 1, '7'), std::nullopt}, {"value=星光", "星光"},
    };
    for (const auto& [body, value] : values) EXPECT_EQ(ServerApi::ReadValue(body), value) << body;
    EXPECT_EQ(ServerApi::ReadUrl("url=https://store.example/app"), "https://store.example/app");
    EXPECT_EQ(ServerApi::ReadUrl("url=https://store.example/app?id=3"), "https://store.example/app?id");
    EXPECT_EQ(ServerApi::ReadUrl("value=3"), std::nullopt);
}

TEST(ServerApiValueRule, AKeyLineBeforeTheAnswerLeavesTheValueAsItWas)
{
    struct Case {
        std::string body;
        std::string key;                    // what ReadKey(body, "devicekey") finds
        std::optional<std::string> value;  // what the value rule finds
    };
    const Case cases[] = {
        {"devicekey:0a1b\nvalue=PW7x", "0a1b", "PW7x"},
        {"redeemkey:ff\ndevicekey:12\nok", "12", std::nullopt},
        {"value=12", "", "12"},
        {"devicekey:\nvalue=1", "", "1"},
        {"devicekey:AB\nvalue=1", "", "1"},        // not lower-case hex
        {"devicekey:a=b\nvalue=1", "", "b\nvalue"},  // no key holds "=": it would shift the value
        {"xdevicekey:ab\nvalue=1", "", "1"},       // only at the start of a line
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerApi::ReadKey(c.body, "devicekey"), c.key) << c.body;
        EXPECT_EQ(ServerApi::ReadValue(c.body), c.value) << c.body;
    }
}

}  // namespace
}  // namespace Client::Framework
