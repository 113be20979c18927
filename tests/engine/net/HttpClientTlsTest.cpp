// TLS is verified by default: a server whose certificate nobody vouches for gets no request, and the
// same server is accepted once its certificate is named as trusted.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpTestServer.h"
#include "engine/net/TestCertificate.h"

namespace engine {
namespace {

#if LUMIROSE_HAVE_TEST_SERVER

// Serves one route over HTTPS on loopback with a freshly made certificate and sends it the same
// GET from two clients that differ only in caFile. Each case checks two sides: what the request
// reports to its caller, and whether the route handler ran. The handler's hit counter tells a
// connection refused during the handshake from a request that was sent and only then turned into
// an error. Where the server library is not linked in, a single skipped test takes the place of
// this fixture.
class HttpClientTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificate.ok());
        server = std::make_unique<test::HttpTestServer>(
            std::make_unique<httplib::SSLServer>(certificate.certFile().c_str(), certificate.keyFile().c_str()),
            "https");
        server->server().Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            server->Hit();
            res.set_content("secure hello", "text/plain");
        });
        ASSERT_TRUE(server->Start());
    }

    // Declared before the server so that it is destroyed after it: the server thread is stopped
    // and joined before the PEM files are removed.
    test::SelfSignedCertificate certificate;
    std::unique_ptr<test::HttpTestServer> server;
};

TEST_F(HttpClientTlsTest, UntrustedCertificateIsRefusedAndTrustedOneAccepted) {
    struct Case {
        const char* name;
        bool trustTheCertificate;
        std::string errorContains;  // "" for success
    };
    const Case cases[] = {
        {"default trust store", false, "SSL certificate problem"},
        {"certificate named in caFile", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one server and its counter, so each compares with the count at its own
        // start: 0 stays 0 when refused, then 0 becomes 1 when accepted.
        const int hitsBefore = server->hits();
        HttpClient client(HttpOptions{.caFile = c.trustTheCertificate ? certificate.certFile() : ""});
        auto request = client.Get(server->Url("/hello"));
        // Fatal on failure, so the checks below never look at a request that may still be running.
        ASSERT_TRUE(client.WaitAll(3000));
        if (c.errorContains.empty()) {
            EXPECT_EQ(request->error(), "");
            EXPECT_EQ(request->text(), "secure hello");
            EXPECT_EQ(server->hits(), hitsBefore + 1);
        } else {
            EXPECT_NE(request->error().find(c.errorContains), std::string::npos) << request->error();
            EXPECT_EQ(request->status(), 0);
            EXPECT_EQ(request->text(), "");
            EXPECT_EQ(server->hits(), hitsBefore) << "nothing may be sent to an unverified server";
        }
    }
}

#else

TEST(HttpClientTlsTest, NeedsALoopbackServer) { GTEST_SKIP() << LUMIROSE_NO_TEST_SERVER_REASON; }

#endif  // LUMIROSE_HAVE_TEST_SERVER

}  // namespace
}  // namespace engine
