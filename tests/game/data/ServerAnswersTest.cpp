// What a master-data server may answer, against real loopback servers: each bad answer to a table is
// refused with a clear line, neither it nor its version is kept, the intact cached copy stays in use,
// and the next healthy answer is taken as usual.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/net/HttpTestServer.h"
#include "engine/net/TestCertificate.h"
#include "MasterBoot.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"
#include "game/model/master/ItemMaster.h"

using namespace Client::Framework;

#if LUMIROSE_HAVE_TEST_SERVER

namespace {

// The cap the tests put into http.maxBodyBytes. It is 1048576, the number the "huge body" case
// expects in its log line, so the two must change together.
constexpr long long kBodyCap = 1024 * 1024;

// Builds a valid ItemMaster body with ids from 100 up. The comma goes before each row but the
// first, so 0 rows give "[]" and 2 rows give ids 100 and 101. The tests compare this text with the
// cached file byte for byte, and the row count shows which answer was kept.
std::string ItemTable(int rows) {
    std::string text = "[";
    for (int i = 0; i < rows; ++i) {
        if (i) text += ',';
        text += R"({"id":)" + std::to_string(100 + i) + R"(,"type":"Coin","name":"金币)" + std::to_string(i) + R"("})";
    }
    return text + "]";
}

enum class Transport { Plain, Tls };

// One way for a table answer to go wrong. An empty answer means the handler serves a healthy table
// even in the bad phase, so the failure has to come from the connection itself.
struct AnswerCase {
    const char* name;
    Transport transport;
    // Serves the bad answer to the table request.
    std::function<void(httplib::Response&, const std::string& plainUrl)> answer;
    // Text that the refusal must leave in the log.
    std::string logContains;
    bool untrustedCertificate = false;  // the bad phase runs without trusting the server's certificate
};

}  // namespace

class ServerAnswersTest : public MasterBootGame {
protected:
    // The settings outlive a single test, so the small body cap, the short time-out and the test
    // certificate are replaced here before the base class cleans up.
    void TearDown() override {
        engine::Settings::Set("http.caFile", "");
        engine::Settings::Set("http.timeoutMs", 5000);
        engine::Settings::Set("http.maxBodyBytes", static_cast<int>(16 * 1024 * 1024));
        MasterBootGame::TearDown();
    }

    // A start-up as the boot runs it, on a fresh engine (whose HTTP client reads the settings).
    bool Boot(bool& rootOk) {
        // What the previous start held in memory goes before the new engine starts. The cached
        // files and the saved versions stay, and the later phases depend on them.
        Client::Framework::Heap::Instance().AllClear();
        StartEngine();
        // This method hides the base class's Boot, so the call has to be qualified.
        return MasterBootGame::Boot(rootOk, false, 15.0);
    }

    // Gives the cached table as stored. A missing file and an empty one both read as "", so a
    // comparison with "" means that no table text was kept.
    [[nodiscard]] std::string Cached() const {
        std::string text;
        return IDaoLoader::ReadFile(dataDir / "Master" / "ItemMaster.json", text) ? text : "";
    }
};

// Each case starts the game three times on the same cache and prefs: a healthy answer, the bad
// one, then a healthy one again. The server offers a higher version every time. The first case
// runs through versions 1, 2 and 3 and the second through 4, 5 and 6.
TEST_F(ServerAnswersTest, BadAnswersAreRefusedAndNeverStick) {
    engine::test::SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.ok());
    const AnswerCase cases[] = {
        {"not JSON", Transport::Plain,
         [](httplib::Response& res, const std::string&) { res.set_content("<html>maintenance</html>", "text/html"); },
         "malformed JSON"},
        {"wrong types", Transport::Plain,
         [](httplib::Response& res, const std::string&) {
             // All three columns have the wrong type, but the expected line names "id".
             res.set_content(R"([{"id":"two","type":5,"name":[]}])", "application/json");
         },
         "column \"id\" expects an integer"},
        {"error object with 200", Transport::Plain,
         [](httplib::Response& res, const std::string&) { res.set_content(R"({"error":"maintenance"})", "application/json"); },
         "not a JSON array of rows but an object"},
        {"another table's rows", Transport::Plain,
         [](httplib::Response& res, const std::string&) {
             // Well-formed JSON with a valid integer id, so only the other column names show that
             // the rows do not belong to ItemMaster.
             res.set_content(R"([{"id":1,"gachaId":1001,"itemId":1001,"lot1":5}])", "application/json");
         },
         "the rows are another table's"},
        {"huge body", Transport::Plain,
         // Sent as it is: the test server would spend seconds compressing a JSON type.
         [](httplib::Response& res, const std::string&) { res.set_content(ItemTable(30000), "application/octet-stream"); },
         "larger than 1048576 bytes"},
        {"slow drip past the time-out", Transport::Plain,
         [](httplib::Response& res, const std::string&) {
             // One byte every 200 ms: sent runs from 0 to 40, which makes 41 bytes in over 8 s. No
             // single gap comes near the 1500 ms time-out, so only a limit on the whole request
             // can end it. The array is never closed either.
             res.set_chunked_content_provider("application/json", [](size_t sent, httplib::DataSink& sink) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                 if (sent > 40) {
                     sink.done();
                     return true;
                 }
                 return sink.write(sent == 0 ? "[" : " ", 1);
             });
         },
         "Load Master failed"},
        {"500", Transport::Plain,
         [](httplib::Response& res, const std::string&) {
             // The body is a perfectly good table, so the status alone has to cause the refusal.
             // It also equals the copy already cached, which leaves the version and the log line
             // to show that it was not taken.
             res.status = 500;
             res.set_content(ItemTable(2), "application/json");
         },
         "HTTP 500"},
        {"redirect to http", Transport::Tls,
         [](httplib::Response& res, const std::string& plainUrl) { res.set_redirect(plainUrl + "/master/get_master.php?master=ItemMaster"); },
         "redirect away from HTTPS"},
        {"self-signed certificate", Transport::Tls, nullptr, "SSL certificate problem", true},
    };

    // The highest version the server has offered so far. It carries over between cases because the
    // saved version does too.
    int version = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also sets what the server offers: version base + phase + 1 and a table of 2 + phase
        // rows, so 2, 3 and 4 rows tell the three answers apart. It is atomic because the handlers
        // read it while the test thread writes it.
        std::atomic<int> phase{0};  // 0: healthy, 1: the bad answer, 2: healthy again
        // In a plain case this is the master server itself. In a TLS case it is only the place a
        // redirect could lead to.
        engine::test::HttpTestServer plain;
        std::unique_ptr<engine::test::HttpTestServer> secure;
        if (c.transport == Transport::Tls)
            secure = std::make_unique<engine::test::HttpTestServer>(
                std::make_unique<httplib::SSLServer>(certificate.certFile().c_str(), certificate.keyFile().c_str()), "https");
        engine::test::HttpTestServer& master = secure ? *secure : plain;
        const int base = version;
        std::atomic<int> plainTableHits{0};
        master.server().Get("/master/get_rootmaster.php", [&](const httplib::Request&, httplib::Response& res) {
            // In phase 1 the list offers base + 2 along with the bad table. That number must never
            // reach the prefs.
            res.set_content(R"([{"id":1,"masterName":"ItemMaster","version":)" + std::to_string(base + phase + 1) + "}]",
                            "application/json");
        });
        master.server().Get("/master/get_master.php", [&, base](const httplib::Request&, httplib::Response& res) {
            // With no bad answer set, as in the certificate case, phase 1 would serve 3 healthy
            // rows. A client that accepted the certificate would therefore show up as a changed
            // cache.
            if (phase == 1 && c.answer) c.answer(res, plain.Url(""));
            else res.set_content(ItemTable(2 + phase), "application/json");
        });
        if (secure) {
            // The redirect target would serve a good table of 7 rows, so following the redirect
            // would look like a success. The counter catches the request itself.
            plain.server().Get("/master/get_master.php", [&](const httplib::Request&, httplib::Response& res) {
                ++plainTableHits;
                res.set_content(ItemTable(7), "application/json");
            });
        }
        ASSERT_TRUE(plain.Start());
        if (secure) ASSERT_TRUE(secure->Start());
        engine::Settings::Set("master.serverMode", "Server");
        engine::Settings::Set("master.serverUrl", master.Url("/master/"));
        // These settings have to be in place before Boot, since the client reads them as the
        // engine starts.
        engine::Settings::Set("http.timeoutMs", 1500);
        engine::Settings::Set("http.maxBodyBytes", static_cast<int>(kBodyCap));
        engine::Settings::Set("http.caFile", secure ? certificate.certFile() : "");

        bool rootOk = false;
        ASSERT_TRUE(Boot(rootOk));
        ASSERT_TRUE(rootOk);
        // Kept to compare with after the bad answer. The checks below first prove that the healthy
        // download really was stored, or an unchanged cache would mean nothing.
        const std::string intact = Cached();
        ASSERT_EQ(intact, ItemTable(2));
        ASSERT_EQ(PlayerPrefsEx::GetInt("ItemMasterVersion"), base + 1);

        phase = 1;
        // The server keeps its certificate and only the client's trust in it goes, so the next
        // connection fails before any handler runs.
        if (c.untrustedCertificate) engine::Settings::Set("http.caFile", "");
        // Lines from the healthy start must not satisfy the check for the refusal.
        log.clear();
        ASSERT_TRUE(Boot(rootOk));
        EXPECT_TRUE(Logged(c.logContains)) << "no clear line for the refusal";
        EXPECT_EQ(Cached(), intact) << "the bad answer replaced the intact copy";
        EXPECT_EQ(PlayerPrefsEx::GetInt("ItemMasterVersion"), base + 1) << "the bad answer's version was kept";
        // The result is not asserted, because with an untrusted certificate the root master
        // request fails as well. The table is looked at only when the start reports a usable list.
        if (rootOk) {
            auto* table = MasterManager::Get<Client::Game::ItemMaster>();
            ASSERT_NE(table, nullptr) << "the intact copy is still used";
            EXPECT_EQ(table->allList().size(), 2u);
        }
        EXPECT_EQ(plainTableHits, 0) << "nothing may be fetched over plain HTTP for an HTTPS request";

        // The stored version now has to go straight from base + 1 to base + 3, which shows that
        // the refusal does not block later downloads.
        phase = 2;
        engine::Settings::Set("http.caFile", secure ? certificate.certFile() : "");
        ASSERT_TRUE(Boot(rootOk));
        ASSERT_TRUE(rootOk);
        EXPECT_EQ(Cached(), ItemTable(4)) << "a healthy answer after the bad one is taken";
        EXPECT_EQ(PlayerPrefsEx::GetInt("ItemMasterVersion"), base + 3);
        // The next case begins at base + 4, above what the prefs hold by then.
        version = base + 3;
    }
}

// The root master is the list every start begins with: a bad answer to it must not leave the game with
// no tables while the last good download sits in the cache. Without a good copy the start is empty.
TEST_F(ServerAnswersTest, ABadRootMasterAnswerFallsBackToTheCachedCopy) {
    using Answer = std::function<void(httplib::Response&, const std::string& url)>;
    const std::pair<const char*, Answer> cases[] = {
        {"500", [](httplib::Response& res, const std::string&) { res.status = 500; }},
        {"garbage", [](httplib::Response& res, const std::string&) { res.set_content("\x01\x02<html>", "text/html"); }},
        {"huge body", [](httplib::Response& res, const std::string&) { res.set_content(std::string(3 * kBodyCap, '['), "application/octet-stream"); }},
        {"redirect loop", [](httplib::Response& res, const std::string& url) { res.set_redirect(url + "/master/get_rootmaster.php"); }},
    };
    // Switches both endpoints at once. While it is false the table request gets a 503, so any
    // table in use must have come from the cache.
    std::atomic<bool> healthy{true};
    // Points into cases, and is set between two starts, before the next one sends its requests.
    const Answer* bad = nullptr;
    engine::test::HttpTestServer master;
    master.server().Get("/master/get_rootmaster.php", [&](const httplib::Request&, httplib::Response& res) {
        if (healthy || !bad) res.set_content(R"([{"id":1,"masterName":"ItemMaster","version":1}])", "application/json");
        else (*bad)(res, master.Url(""));
    });
    master.server().Get("/master/get_master.php", [&](const httplib::Request&, httplib::Response& res) {
        if (healthy) res.set_content(ItemTable(3), "application/json");
        else res.status = 503;
    });
    ASSERT_TRUE(master.Start());
    engine::Settings::Set("master.serverMode", "Server");
    engine::Settings::Set("master.serverUrl", master.Url("/master/"));
    engine::Settings::Set("http.timeoutMs", 1500);
    engine::Settings::Set("http.maxBodyBytes", static_cast<int>(kBodyCap));
    // Used for both outcomes: exactly one such line when the cache takes over, and none when there
    // is no cached list.
    const std::string fallback = "RootMaster: no usable answer from the server; starting with the cached master data";
    bool rootOk = false;
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        healthy = true;
        // This healthy start also renews the cached copy that the bad start below falls back on.
        ASSERT_TRUE(Boot(rootOk));
        ASSERT_TRUE(rootOk);
        EXPECT_FALSE(MasterManager::Instance()->TakeStartNotice()) << "a healthy start has nothing to say";
        healthy = false;
        bad = &answer;
        log.clear();
        ASSERT_TRUE(Boot(rootOk));
        EXPECT_TRUE(rootOk) << "the cached copy passed its checks";
        auto* table = MasterManager::Get<Client::Game::ItemMaster>();
        ASSERT_NE(table, nullptr) << "the gacha needs its tables";
        EXPECT_EQ(table->allList().size(), 3u);
        // Counted rather than merely searched for, so a repeated message fails too.
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(fallback) != std::string::npos; }), 1)
            << "one line says so";
        // Taking the notice also removes it, which is why the second call below must find nothing.
        auto notice = MasterManager::Instance()->TakeStartNotice();
        ASSERT_TRUE(notice) << "the player is told";
        EXPECT_EQ(notice->title, MasterManager::CachedCopyTitle);
        EXPECT_FALSE(MasterManager::Instance()->TakeStartNotice()) << "once";
    }
    // No good copy at all: the empty start stands.
    std::filesystem::remove(dataDir / "Master" / "RootMaster.json");
    log.clear();
    // The server is still unhealthy and bad still points to the redirect loop. ItemMaster.json
    // remains in the cache, but without the root list it does not make a usable start.
    ASSERT_TRUE(Boot(rootOk));
    EXPECT_FALSE(rootOk);
    EXPECT_FALSE(Logged(fallback));
    EXPECT_FALSE(MasterManager::Instance()->TakeStartNotice());
}

// A table that trickles in past the request time-out, with frames stepped as fast as a headless run
// steps them: the time-out is real seconds, so the download is given up as a failure (nothing stored,
// the old version kept) and the start-up goes on without waiting for the rest of the drip.
TEST_F(ServerAnswersTest, ATableDrippingPastTheTimeOutIsGivenUpAsAFailure) {
    // Ends the drip early once the measurement is over, so that shutting the server down need not
    // wait for the remaining bytes. It is declared before the server and so outlives it.
    std::atomic<bool> stop{false};
    engine::test::HttpTestServer master;
    master.server().Get("/master/get_rootmaster.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"([{"id":1,"masterName":"ItemMaster","version":4}])", "application/json");
    });
    master.server().Get("/master/get_master.php", [&](const httplib::Request&, httplib::Response& res) {
        // "[" then a space every 200 ms for 8 s: a valid table in the end, far too late.
        res.set_chunked_content_provider("application/json", [&](size_t sent, httplib::DataSink& sink) {
            if (stop) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (sent > 40) {
                sink.write("]", 1);
                sink.done();
                return true;
            }
            return sink.write(sent == 0 ? "[" : " ", 1);
        });
    });
    ASSERT_TRUE(master.Start());
    engine::Settings::Set("master.serverMode", "Server");
    engine::Settings::Set("master.serverUrl", master.Url("/master/"));
    engine::Settings::Set("http.timeoutMs", 30000);  // the client itself would wait far longer
    // The start is run by hand here instead of through Boot, so that the loop below can step
    // frames without a pause and measure real time.
    Heap::Instance().AllClear();
    StartEngine();
    auto* mm = MasterManager::Instance();
    mm->Initialize();
    bool done = false, rootOk = false;
    mm->LoadRootMaster([&](bool ok) {
        rootOk = ok;
        // The sync needs the root list, so it starts only from this callback and only when the
        // list was loaded. Both paths set done, or the loop would run its full 15 s.
        if (ok) mm->SyncServer([&] { done = true; });
        else done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) eng->Step();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Set before the assertion, so the drip is released even when the test stops there.
    stop = true;
    ASSERT_TRUE(done);
    EXPECT_TRUE(rootOk);
    // A time-out counted in frame time would fire far too early with frames stepped this fast, and
    // the lower bound catches that. The upper bound lies below the 8 s of the drip.
    EXPECT_GE(waited, 5.0);
    EXPECT_LT(waited, 7.0) << "the start-up waited for the drip";
    EXPECT_TRUE(Logged("TimeOut"));
    EXPECT_TRUE(Logged("Load Master failed: no answer"));
    EXPECT_TRUE(Logged("Master[ItemMaster] could not be stored"));
    // The list offered version 4, so 0 shows that the failed download left no version behind.
    EXPECT_EQ(PlayerPrefsEx::GetInt("ItemMasterVersion", 0), 0);
    EXPECT_EQ(Cached(), "");
}

#else

// Takes the suite's place in builds without the test server, so the run reports a skip with its
// reason instead of having no such test.
TEST(ServerAnswersTest, NeedsALoopbackServer) { GTEST_SKIP() << LUMIROSE_NO_TEST_SERVER_REASON; }

#endif  // LUMIROSE_HAVE_TEST_SERVER
