// What a server may make the client do: follow redirects only within limits, and never hand it an
// answer too large for memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpTestServer.h"
#include "engine/net/TestCertificate.h"

namespace engine {
namespace {

#if LUMIROSE_HAVE_TEST_SERVER

// Collects what the client logs while it lives.
struct ClientLog {
    // The listener holds `this`, so the object must stay where it was built and must unregister
    // before it goes; the destructor does that.
    ClientLog() {
        listener = Log::AddListener([this](LogLevel, std::string_view line) {
            // rfind with position 0 tests only the start of the line, so lines from other parts of
            // the engine are dropped. The view is copied because it is kept beyond the call.
            if (line.rfind("HttpClient", 0) == 0) lines.emplace_back(line);
        });
    }
    ~ClientLog() { Log::RemoveListener(listener); }
    [[nodiscard]] bool Has(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
    int listener = 0;
};

TEST(HttpClientRedirects, HttpsStaysOnHttpsAndTheNumberIsCapped) {
    // Used twice: the secure server presents it, and each client gets it as its CA file, without
    // which a self-signed server would fail verification.
    test::SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.ok());
    test::HttpTestServer plain;
    test::HttpTestServer secure(
        std::make_unique<httplib::SSLServer>(certificate.certFile().c_str(), certificate.keyFile().c_str()), "https");
    // The two /tables routes answer with different bodies, "[]" here and "[1]" on the secure
    // server, so the text shows which server a redirect ended at.
    plain.server().Get("/tables", [&](const httplib::Request&, httplib::Response& res) {
        plain.Hit();
        res.set_content("[]", "application/json");
    });
    // /hop/n takes n steps down to /hop/0 and one more to /tables, n + 1 redirects in all. /hop/4
    // therefore needs five, the most allowed, and /hop/5 needs six.
    plain.server().Get(R"(/hop/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.matches[1]);
        res.set_redirect(n == 0 ? "/tables" : "/hop/" + std::to_string(n - 1));
    });
    // The target address is built when the request arrives, by which time both servers have been
    // started.
    plain.server().Get("/up", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(secure.Url("/tables")); });
    secure.server().Get("/tables", [&](const httplib::Request&, httplib::Response& res) {
        secure.Hit();
        res.set_content("[1]", "application/json");
    });
    secure.server().Get("/down", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(plain.Url("/tables")); });
    // A redirect without scheme or host stays on the server that sent it, here HTTPS.
    secure.server().Get("/moved", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("/tables"); });
    ASSERT_TRUE(plain.Start());
    ASSERT_TRUE(secure.Start());

    struct Case {
        const char* name;
        std::string url;
        std::string body;           // on success
        std::string errorContains;  // "" for success
        std::string logContains;    // "" for no line
    };
    const Case cases[] = {
        {"https to http is refused", secure.Url("/down"), "", "redirect away from HTTPS", "HTTPS request was redirected"},
        {"https to https is followed", secure.Url("/moved"), "[1]", "", ""},
        {"http to https is followed", plain.Url("/up"), "[1]", "", ""},
        {"five hops are followed", plain.Url("/hop/4"), "[]", "", ""},
        {"six hops are too many", plain.Url("/hop/5"), "", "more than 5 redirects", "more than 5 redirects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on through all cases, so only its change within one case says anything.
        const int plainHits = plain.hits();
        // Declared before the client so that it is still listening while the client is being
        // destroyed.
        ClientLog log;
        HttpClient client(HttpOptions{.caFile = certificate.certFile()});
        auto request = client.Get(c.url);
        ASSERT_TRUE(client.WaitAll(5000));
        if (c.errorContains.empty()) {
            EXPECT_EQ(request->error(), "");
            EXPECT_EQ(request->text(), c.body);
        } else {
            EXPECT_NE(request->error().find(c.errorContains), std::string::npos) << request->error();
        }
        if (!c.logContains.empty()) EXPECT_TRUE(log.Has(c.logContains));
        // The error text alone would not prove that the plain server was left alone; an unchanged
        // hit count does.
        if (c.url == secure.Url("/down")) EXPECT_EQ(plain.hits(), plainHits) << "nothing may go out over plain HTTP";
    }
}

TEST(HttpClientBodyLimit, AnAnswerPastTheCapFailsTheRequest) {
    // 65536 bytes, the number the error text is expected to quote.
    constexpr long long kCap = 64 * 1024;
    test::HttpTestServer server;
    server.server().Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // The whole body is known up front, so the response announces its length.
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    // No length announced: the cap has to be counted as the body arrives.
    server.server().Get(R"(/streamed/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const size_t total = std::stoul(req.matches[1]);
        // `sent` belongs to this one response and carries over between calls of the provider,
        // hence the mutable lambda. A total of 65536 goes out as 16 chunks of 4096; the last one
        // is cut to what remains.
        res.set_chunked_content_provider("text/plain", [total, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
            const std::string chunk(std::min<size_t>(4096, total - sent), 'y');
            sent += chunk.size();
            // A failed write means the client has hung up, as it may once the cap is passed;
            // returning false ends the transfer.
            if (!sink.write(chunk.data(), chunk.size())) return false;
            if (sent >= total) sink.done();
            return true;
        });
    });
    ASSERT_TRUE(server.Start());

    struct Case {
        std::string path;
        bool fits;
    };
    // The cap is inclusive: 65536 bytes pass and 65537 fail. The streamed body that fails is 20
    // times the cap, so it spans many chunks.
    const Case cases[] = {
        {"/sized/" + std::to_string(kCap), true},
        {"/sized/" + std::to_string(kCap + 1), false},
        {"/streamed/" + std::to_string(kCap), true},
        {"/streamed/" + std::to_string(kCap * 20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ClientLog log;
        HttpClient client(HttpOptions{.maxBodyBytes = kCap});
        auto request = client.Get(server.Url(c.path));
        ASSERT_TRUE(client.WaitAll(5000));
        if (c.fits) {
            EXPECT_EQ(request->error(), "");
            // Checks the full length, so a body silently cut short would not pass as one that
            // fits.
            EXPECT_EQ(request->text().size(), static_cast<size_t>(kCap));
        } else {
            EXPECT_NE(request->error().find("larger than 65536 bytes"), std::string::npos) << request->error();
            EXPECT_EQ(request->text(), "") << "nothing of an oversized answer is handed on";
            EXPECT_TRUE(log.Has("larger than 65536 bytes"));
        }
    }
    // The default, for clients that set no cap of their own.
    EXPECT_EQ(HttpOptions{}.maxBodyBytes, 16LL * 1024 * 1024);
}

#else

// Where no test server can be built, the run still lists a skipped test with its reason, so the
// missing coverage is visible.
TEST(HttpClientLimits, NeedsALoopbackServer) { GTEST_SKIP() << LUMIROSE_NO_TEST_SERVER_REASON; }

#endif  // LUMIROSE_HAVE_TEST_SERVER

}  // namespace
}  // namespace engine
