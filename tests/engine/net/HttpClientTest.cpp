/*
 * Checks the HTTP client from encoding an address to delivering an answer, against a closed port
 * and, where one can be built, a loopback server. Starting a request only returns a shared handle;
 * Poll or WaitAll then drives the transfer, marks the request done and calls its onDone. That
 * order lets a test attach onDone after the call that starts the request. Route handlers run on
 * the server's threads and record what arrived, and the tests read those records once the request
 * has ended.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/HttpTestServer.h"

namespace engine {
namespace {

TEST(HttpClientUrlEncode, EncodesEverythingButUnreservedCharacters) {
    // A space becomes %20 and not "+", and a character outside ASCII is encoded byte by byte,
    // three bytes for the star. The last input is built with an explicit length because it
    // contains a zero byte, at which a plain C string would end.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"&=+?/#%", "%26%3D%2B%3F%2F%23%25"},
        {"星", "%E6%98%9F"},
        {std::string("\n\0\xff", 3), "%0A%00%FF"},
    };
    for (const auto& [plain, encoded] : cases) EXPECT_EQ(HttpClient::UrlEncode(plain), encoded) << plain;
}

// Requests that never reach a server still end with an error text, in the next Poll and not inside
// the call. All of them aim at a closed port: had one been sent, its error would be the refused
// connection instead.
TEST(HttpClientFailures, RequestsThatCannotBeSentEndWithAnErrorText) {
    // The port is picked at run time as one nothing listens on, so the first case is refused at
    // once and needs no server.
    const std::string closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort());
    struct Case {
        const char* name;
        // Receives the client as an argument so that each case can start its request on a fresh
        // one.
        std::function<std::shared_ptr<HttpRequest>(HttpClient&)> start;
        std::string errorContains;
    };
    const Case cases[] = {
        {"connection refused", [&](HttpClient& c) { return c.Get(closed + "/idols"); }, "connect"},
        {"method that would break the request line",
         [&](HttpClient& c) { return c.Send("GET /x HTTP/1.1\r\n", closed + "/idols", {}, ""); },
         "invalid HTTP method"},
        {"header that would inject another",
         [&](HttpClient& c) { return c.Get(closed + "/idols", {{"X-Note", "a\r\nX-Evil: 1"}}); },
         "invalid HTTP header"},
        {"address that is not http", [&](HttpClient& c) { return c.Get("file:///etc/passwd"); }, "file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client;
        auto request = c.start(client);
        int callbacks = 0;
        // Attached after the call and still expected to run, even for a request that was rejected
        // before sending.
        request->onDone = [&callbacks](HttpRequest&) { ++callbacks; };
        EXPECT_FALSE(request->isDone());
        EXPECT_TRUE(client.WaitAll(3000));
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(callbacks, 1);
        EXPECT_NE(request->error().find(c.errorContains), std::string::npos) << request->error();
        // Zero means that no HTTP answer came in, whatever the reason.
        EXPECT_EQ(request->status(), 0);
        EXPECT_EQ(request->text(), "");
    }
}

#if LUMIROSE_HAVE_TEST_SERVER

using test::HttpTestServer;

// A loopback server with the routes the tests need; the slow route waits until the test ends.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handlers below capture `this` and write to the fixture, so the fixture has to
        // outlive every one of them.
        auto& s = server.server();
        s.Get("/idols", [this](const httplib::Request& req, httplib::Response& res) {
            server.Hit();
            userAgent = req.get_header_value("User-Agent");
            res.set_content(R"({"name":"星野 玲奈"})", "application/json");
        });
        s.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            res.status = 404;
            res.set_content("no such idol", "text/plain");
        });
        s.Get("/broken", [this](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            res.status = 500;
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            // Holds the answer until TearDown sets the flag. The five-second limit keeps a handler
            // from blocking the run for good if the flag is never set.
            test::WaitForRelease(releaseSlow, std::chrono::seconds(5));
            res.set_content("late", "text/plain");
        });
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            server.Hit();
            formBody = req.body;
            formType = req.get_header_value("Content-Type");
            formNote = req.get_param_value("note");
            res.set_content("value=12", "text/plain");
        });
        // Sends back what arrived as JSON, so a test can check the method, headers and body as the
        // server saw them. One handler serves all four methods.
        const auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            server.Hit();
            const nlohmann::json answer = {{"method", req.method},
                                           {"contentType", req.get_header_value("Content-Type")},
                                           {"appId", req.get_header_value("X-Parse-Application-Id")},
                                           {"body", req.body}};
            res.set_content(answer.dump(), "application/json");
        };
        s.Get("/classes/Score", echo);
        s.Post("/classes/Score", echo);
        s.Put("/classes/Score", echo);
        s.Delete("/classes/Score", echo);
        ASSERT_TRUE(server.Start());
    }
    // Runs before the members are destroyed, so a handler still waiting in /slow is let go before
    // the server shuts down.
    void TearDown() override { releaseSlow = true; }

    // Runs the client until the request ends; counts onDone calls.
    void Finish(const std::shared_ptr<HttpRequest>& request, HttpClient& c, int maxMs = 3000) {
        // Captures the bare pointer: a shared_ptr stored in the request's own callback would keep
        // the request alive through itself.
        request->onDone = [this, raw = request.get()](HttpRequest& done) {
            ++callbacks;
            EXPECT_EQ(&done, raw);
        };
        EXPECT_FALSE(request->isDone()) << "a request never ends inside the call that started it";
        EXPECT_TRUE(c.WaitAll(maxMs));
        EXPECT_TRUE(request->isDone());
        // The counter belongs to the fixture and is not reset here, so a test that calls this more
        // than once must set it to 0 before each round.
        EXPECT_EQ(callbacks, 1);
    }

    // Atomic because the test's thread sets it while a server thread reads it. Declared before the
    // server, it also outlives the server's handlers.
    std::atomic<bool> releaseSlow{false};
    HttpTestServer server;  // declared before the client: the client closes its connections first
    HttpClient client;
    int callbacks = 0;
    // Filled in by the handlers; meaningful only after the request that reached them has finished.
    std::string userAgent, formBody, formType, formNote;
};

TEST_F(HttpClientTest, GetDeliversTheBody) {
    auto request = client.Get(server.Url("/idols"));
    // A request counts as in flight from the call that starts it, before any Poll.
    EXPECT_EQ(client.inFlight(), 1u);
    Finish(request, client);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), R"({"name":"星野 玲奈"})");
    EXPECT_EQ(request->url(), server.Url("/idols"));
    EXPECT_EQ(userAgent, "lumirose");
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, FormPostKeepsFieldOrderAndEncodesValues) {
    auto request = client.PostForm(server.Url("/form"), {{"userid", "u-1"},
                                                         {"bundleid", "com.brindlework.lumirose"},
                                                         {"device", "android"},
                                                         {"note", "a b&c=d+星"}});
    Finish(request, client);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), "value=12");
    // The reserved characters inside the value are escaped (& as %26, = as %3D, + as %2B), so they
    // cannot split the field or be read as a space. The fields stand in the order they were
    // passed.
    EXPECT_EQ(formBody, "userid=u-1&bundleid=com.brindlework.lumirose&device=android&note=a%20b%26c%3Dd%2B%E6%98%9F");
    EXPECT_EQ(formType, "application/x-www-form-urlencoded");
    EXPECT_EQ(formNote, "a b&c=d+星") << "the server must decode what was sent";
}

// An answer of the server that is an error still ends the request with its text and status.
TEST_F(HttpClientTest, ServerFailuresEndWithAnErrorText) {
    struct Case {
        const char* path;
        std::string errorContains;
        // Stays 0 for the timeout, where no status line was received.
        long status = 0;
        std::string body;
    };
    const Case cases[] = {
        {"/missing", "HTTP 404 Not Found", 404, "no such idol"},
        {"/broken", "HTTP 500 Internal Server Error", 500, ""},
        {"/slow", "timed out", 0, ""},  // answers only after the 300 ms total timeout
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The total timeout is far below the time /slow holds its answer, so that case always ends
        // by the client's own clock.
        HttpClient shortClient(HttpOptions{.connectTimeoutMs = 1000, .totalTimeoutMs = 300});
        callbacks = 0;
        auto request = shortClient.Get(server.Url(c.path));
        Finish(request, shortClient);
        EXPECT_NE(request->error().find(c.errorContains), std::string::npos) << request->error();
        EXPECT_EQ(request->status(), c.status);
        // An error status does not discard the body: the 404 still delivers "no such idol" next to
        // its error text.
        EXPECT_EQ(request->text(), c.body);
    }
}

TEST_F(HttpClientTest, SendCarriesMethodHeadersAndBody) {
    struct Case {
        std::string method;
        std::string body;
    };
    const Case cases[] = {
        {"PUT", R"({"score":1200,"idol_id0":1001})"},
        {"POST", R"({"score":5,"name":""})"},
        {"GET", ""},
        {"DELETE", ""},
    };
    // All four requests go through the same client, so a method or body left over from the PUT or
    // POST would show up in the GET and DELETE that follow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        callbacks = 0;
        auto request = client.Send(c.method, server.Url("/classes/Score"),
                                   {{"X-Parse-Application-Id", "lumirose-app"}, {"Content-Type", "application/json"}},
                                   c.body);
        Finish(request, client);
        // Stops here on failure, because parsing a text that is not JSON would throw and hide the
        // real error.
        ASSERT_EQ(request->error(), "");
        const auto answer = nlohmann::json::parse(request->text());
        EXPECT_EQ(answer["method"], c.method);
        EXPECT_EQ(answer["appId"], "lumirose-app");
        EXPECT_EQ(answer["body"], c.body);
        // The content type is checked only where there is a body for it to describe.
        if (!c.body.empty()) {
            EXPECT_EQ(answer["contentType"], "application/json");
        }
    }
}

TEST(HttpClientConcurrency, TwentyRequestsInFlightAtOnceAllFinish) {
    constexpr int kCount = 20;
    // The handlers use the mutex, condition and counter, so these are declared before the server
    // and outlive it.
    std::mutex mutex;
    std::condition_variable allArrived;
    int arrived = 0;
    HttpTestServer server;
    // Each answer waits for all twenty to arrive, so they can only finish if they truly run together.
    server.server().Get(R"(/together/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex);
        ++arrived;
        allArrived.notify_all();
        // Waiting releases the mutex, which lets the other handlers count themselves in. If the
        // rest do not arrive within three seconds, the answer says "alone" and the text check
        // below fails without the run hanging.
        const bool together = allArrived.wait_for(lock, std::chrono::seconds(3), [&] { return arrived >= kCount; });
        res.set_content(std::string(together ? "together " : "alone ") + req.matches[1].str(), "text/plain");
    });
    ASSERT_TRUE(server.Start());

    HttpClient client;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    int finished = 0;
    for (int i = 0; i < kCount; ++i) {
        requests.push_back(client.Get(server.Url("/together/" + std::to_string(i))));
        requests.back()->onDone = [&finished](HttpRequest&) { ++finished; };
        // The test server accepts connections with a short backlog; twenty connects in the same
        // instant would have some retried a second later. None of them can finish before all arrive.
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // No answer can have been sent unless all twenty arrived, and none is handled after the last
    // Poll, so every request is still open.
    EXPECT_EQ(client.inFlight(), static_cast<size_t>(kCount));
    ASSERT_TRUE(client.WaitAll(5000));
    EXPECT_EQ(finished, kCount);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(requests[i]->error(), "");
        // The number in each answer shows that it was matched with its own request, whatever order
        // the answers came in.
        EXPECT_EQ(requests[i]->text(), "together " + std::to_string(i));
    }
}

TEST_F(HttpClientTest, AbortEndsATransferWithoutItsCallback) {
    auto request = client.Get(server.Url("/slow"));
    request->onDone = [this](HttpRequest&) { ++callbacks; };
    // One Poll puts the transfer under way, so the abort meets a running request and not one
    // merely queued.
    client.Poll();
    request->Abort();
    // The abort takes effect inside the call; no further Poll is needed before the request counts
    // as done.
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "aborted");
    EXPECT_EQ(client.inFlight(), 0u);
    // Nothing is left to wait for, so even this short limit is enough, and the wait gives a stray
    // callback its chance to run.
    EXPECT_TRUE(client.WaitAll(100));
    EXPECT_EQ(callbacks, 0);
}

TEST_F(HttpClientTest, DestroyingTheClientEndsItsRequests) {
    std::shared_ptr<HttpRequest> request;
    {
        // A client of its own, so that it can be destroyed in mid-transfer while the server and
        // the test's handle to the request live on.
        HttpClient doomed;
        request = doomed.Get(server.Url("/slow"));
        // Unlike an abort, closing the client does call back. This runs from within the client's
        // destructor, when the request is already marked done.
        request->onDone = [this](HttpRequest& r) {
            ++callbacks;
            EXPECT_TRUE(r.isDone());
        };
        doomed.Poll();
    }
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "HTTP client closed");
    EXPECT_EQ(callbacks, 1);
    request->Abort();  // harmless once the client is gone
}

TEST_F(HttpClientTest, CallbacksMayStartRequestsAndTheirExceptionsStayInside) {
    std::vector<std::string> logged;
    // The listener writes to a local vector, so it has to be removed before the test returns; that
    // happens ahead of the first ASSERT.
    int listener = Log::AddListener([&logged](LogLevel, std::string_view line) {
        if (line.rfind("HttpClient", 0) == 0) logged.emplace_back(line);
    });
    std::shared_ptr<HttpRequest> second;
    auto first = client.Get(server.Url("/idols"));
    // `second` is declared outside so that the request started here can be examined after the
    // callback has returned.
    first->onDone = [&](HttpRequest&) {
        second = client.Get(server.Url("/missing"));
        second->onDone = [](HttpRequest&) { throw std::runtime_error("screen already closed"); };
    };
    // A single wait has to cover both requests, including the one started while the first was
    // finishing. The exception from the second callback must end up in the log and not come out of
    // this call.
    EXPECT_NO_THROW(EXPECT_TRUE(client.WaitAll(3000)));
    Log::RemoveListener(listener);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->status(), 404);
    // Exactly one line: the 404 itself is not logged, only the exception.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("screen already closed"), std::string::npos);
}

#else

// Can reuse the fixture's name because this branch is compiled only when the fixture class is left
// out.
TEST(HttpClientTest, NeedsALoopbackServer) { GTEST_SKIP() << LUMIROSE_NO_TEST_SERVER_REASON; }

#endif  // LUMIROSE_HAVE_TEST_SERVER

}  // namespace
}  // namespace engine
