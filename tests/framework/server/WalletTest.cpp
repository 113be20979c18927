/*
 * Exercises the coin and gem wallets through their singletons, checking the balance in memory, the
 * values sent to listeners and the numbers saved in PlayerPrefsEx. Saved values are seeded before
 * a wallet is initialised or first written, because a wallet loads them once. The compensation
 * tests run a local HTTP server whose handlers record requests under a mutex, while the test
 * thread runs frames until the callback fires. The request list then shows whether a check was
 * followed by a delete.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "engine/core/Settings.h"
#include "engine/net/HttpTestServer.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"

namespace Client::Framework {
namespace {

class WalletTest : public HeadlessGame {};

// An uninitialised wallet must drop writes, since saving would replace a balance it has not loaded
// yet. The compensation callback is not called at all, which differs from being called with 0.
TEST_F(WalletTest, CoinsBeforeInitialisationAreIgnoredAndNothingIsSaved)
{
    auto* coins = CoinManager::Instance();
    coins->Add(500);
    coins->Set(70);
    EXPECT_EQ(coins->Coins(), 0);
    EXPECT_FALSE(PlayerPrefsEx::HasKey("Coins"));
    int answers = 0;
    coins->CompensationCheck([&](int) { ++answers; });
    EXPECT_EQ(answers, 0);
}

TEST_F(WalletTest, CoinsLoadOnceShowEveryChangeAndNeverClamp)
{
    PlayerPrefsEx::SetInt("Coins", 100);
    auto* coins = CoinManager::Instance();
    std::vector<int> shown;
    // Connected before Initialize so that the load's own notification, 100, is caught as the first
    // entry.
    auto shows = coins->onChangeValue().Connect([&](int value) { shown.push_back(value); });
    coins->Initialize("first.bundle");
    // Changing the stored number between the two calls exposes a reload: a second load would give
    // 999 and the second bundle id.
    PlayerPrefsEx::SetInt("Coins", 999);
    coins->Initialize("second.bundle");
    EXPECT_EQ(coins->bundleId, "first.bundle");
    EXPECT_EQ(coins->Coins(), 100);

    coins->Add(-150);
    EXPECT_EQ(coins->Coins(), -50);
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), -50);
    coins->Coins(7);  // display only, not saved
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), -50);
    // One entry each for the load, the Add and the display-only call. The repeated Initialize must
    // add none.
    EXPECT_EQ(shown, (std::vector<int>{100, -50, 7}));

    // The optional tells an answer of 0 from no answer. No frames run here, so coins must answer
    // within the call itself.
    std::optional<int> owed;
    coins->CompensationCheck([&](int amount) { owed = amount; });
    EXPECT_EQ(owed, 0);
}

TEST_F(WalletTest, GemSpendsTakeFreeGemsFirstAndGrantsGoWhereAsked)
{
    struct Case {
        int free, paid, add;
        bool asFree;
        int freeAfter, paidAfter;
    };
    // Values follow the field order of Case. In the first row a spend of 30 uses up the 20 free
    // gems and takes the other 10 from paid, 100 to 90. With -130 the paid part covers 110 and
    // ends at -10, so a shortfall lands on the paid part and the free part stops at 0.
    const Case cases[] = {
        {20, 100, -30, true, 0, 90},   {20, 100, -10, true, 10, 100}, {20, 100, -20, true, 0, 100},
        {20, 100, -130, true, 0, -10}, {0, 0, -5, true, 0, -5},       {5, 0, 7, true, 12, 0},
        {5, 0, 7, false, 5, 7},        {5, 3, 0, true, 5, 3},
        // A spend takes the free part first whatever the flag says.
        {20, 100, -30, false, 0, 90},
    };
    for (const auto& c : cases) {
        PlayerPrefsEx::SetInt("Gems", c.paid);
        PlayerPrefsEx::SetInt("FreeGems", c.free);
        // The restart gives each case a wallet that has not loaded yet, so the parts seeded just
        // above are what Add reads. Instance is therefore fetched after it.
        StartEngine();
        auto* gems = GemManager::Instance();
        std::vector<int> shown;
        auto shows = gems->onChangeValue().Connect([&](int total) { shown.push_back(total); });
        gems->Add(c.add, c.asFree);  // the first write loads the saved parts itself
        EXPECT_EQ(gems->FreeGems(), c.freeAfter) << c.free << "/" << c.paid << " " << c.add;
        EXPECT_EQ(gems->PaidGems(), c.paidAfter) << c.free << "/" << c.paid << " " << c.add;
        EXPECT_EQ(gems->Gems(), c.freeAfter + c.paidAfter);
        EXPECT_EQ(PlayerPrefsEx::GetInt("FreeGems"), c.freeAfter);
        EXPECT_EQ(PlayerPrefsEx::GetInt("Gems"), c.paidAfter);
        // Exactly one notification carrying the total, even for an Add of 0. The implicit load
        // must not send one of its own.
        EXPECT_EQ(shown, std::vector<int>{c.freeAfter + c.paidAfter});
    }
}

TEST_F(WalletTest, SumsStopAtTheThirtyTwoBitLimitsInsteadOfWrapping)
{
    PlayerPrefsEx::SetInt("Coins", 2147483000);
    auto* coins = CoinManager::Instance();
    coins->Initialize("bundle");
    // The plain sum, 2147484000, is 353 over the limit.
    coins->Add(1000);  // a login bonus on a nearly full wallet
    EXPECT_EQ(coins->Coins(), 2147483647);
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), 2147483647);
    // The balance goes to 0, then -2147483647, and the third spend would pass the lower limit, so
    // it stops at -2147483648. The expected value is written as a subtraction because 2147483648
    // does not fit an int literal.
    for (int spend = 0; spend < 3; ++spend) coins->Add(-2147483647);
    EXPECT_EQ(coins->Coins(), -2147483647 - 1);

    auto* gems = GemManager::Instance();
    gems->Initialize("bundle");
    // Each part fits on its own, but together they make 4294967200, so the total needs its own
    // limit besides the one on each part.
    gems->Set(2147483600, true);
    gems->Set(2147483600, false);
    EXPECT_EQ(gems->Gems(), 2147483647) << "the shown total of both parts stops at the limit too";
    gems->Add(100, true);
    EXPECT_EQ(gems->FreeGems(), 2147483647);
    EXPECT_EQ(PlayerPrefsEx::GetInt("FreeGems"), 2147483647);
}

TEST_F(WalletTest, GemSetChangesOnePartAndKeepsTheOther)
{
    auto* gems = GemManager::Instance();
    gems->Initialize("bundle");
    gems->Set(40, true);
    gems->Set(9, false);
    EXPECT_EQ(gems->FreeGems(), 40);
    EXPECT_EQ(gems->PaidGems(), 9);
    // Set stores a negative part as given: -3 free and 9 paid total 6.
    gems->Set(-3, true);
    EXPECT_EQ(gems->Gems(), 6);
}

#if LUMIROSE_HAVE_TEST_SERVER

// The maker's API on loopback: the check answers what the case says, the delete is recorded.
class CompensationTest : public HeadlessGame {
protected:
    // Both routes are registered before the server starts, and the base URL is read from it
    // afterwards. The handlers run on the server's threads, so whatever they share with the test
    // needs care.
    void SetUp() override
    {
        HeadlessGame::SetUp();
        auto& s = api.server();
        s.Post("/api/common/operationgemcheck.php", [this](const httplib::Request& req, httplib::Response& res) {
            api.Hit();
            Record("check", req);
            // Holds the answer back past the five-second time-out. The ten-second bound keeps a
            // forgotten release from blocking the handler for good.
            if (slow) engine::test::WaitForRelease(release, std::chrono::seconds(10));
            res.status = status;
            res.set_content(body, "text/plain");
        });
        s.Post("/api/common/operationgemdelete.php", [this](const httplib::Request& req, httplib::Response& res) {
            api.Hit();
            Record("delete", req);
            res.set_content("ok", "text/plain");
        });
        ASSERT_TRUE(api.Start());
        engine::Settings::Set("server.baseURL", api.Url("/api/"));
        PlayerPrefsEx::SetString("UserId", "user-42");
    }
    void TearDown() override
    {
        // Release comes first so that a handler still waiting can finish before the fixture goes
        // away.
        release = true;
        engine::Settings::Set("server.baseURL", "");
        HeadlessGame::TearDown();
    }

    // Called from the handlers, hence the lock. Flattening a request to one line lets a test
    // compare order and parameters in a single vector; an absent parameter shows as empty text.
    void Record(const char* what, const httplib::Request& req)
    {
        std::lock_guard lock(mutex);
        requests.push_back(std::string(what) + " bundleid=" + req.get_param_value("bundleid") + " userid=" + req.get_param_value("userid"));
    }

    // Runs frames until the check answers (or a long while has passed).
    std::optional<int> Check()
    {
        // Initialize has to come first, as an uninitialised wallet never answers. The 15-second
        // deadline lies beyond the request time-out, so a timed-out check still returns its 0,
        // while an empty result means that no callback came.
        auto* gems = GemManager::Instance();
        gems->Initialize("com.brindlework.lumirose");
        std::optional<int> owed;
        gems->CompensationCheck([&](int amount) { owed = amount; });
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
             !owed && std::chrono::steady_clock::now() < until;) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return owed;
    }

    [[nodiscard]] std::vector<std::string> Requests()
    {
        std::lock_guard lock(mutex);
        return requests;
    }

    engine::test::HttpTestServer api;
    std::string body;
    int status = 200;
    bool slow = false;
    // Atomic because the test thread sets it while a handler is waiting on it.
    std::atomic<bool> release{false};
    std::mutex mutex;
    std::vector<std::string> requests;
};

TEST_F(CompensationTest, OwedGemsAreGrantedFreeAndTheDebtDeleted)
{
    body = "value=25";
    EXPECT_EQ(Check(), 25);
    auto* gems = GemManager::Instance();
    EXPECT_EQ(gems->FreeGems(), 25);
    EXPECT_EQ(gems->compenationValue, 25);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"check bundleid=com.brindlework.lumirose userid=user-42",
                                                    "delete bundleid=com.brindlework.lumirose userid=user-42"}));
    EXPECT_TRUE(Logged("CompensationCheck => bundleid:com.brindlework.lumirose / userid:user-42"));
    EXPECT_TRUE(Logged("GemController Compensation [Exist] 25"));
    EXPECT_TRUE(Logged("GemController Compesation [Delete]"));
}

TEST_F(CompensationTest, AnythingButAnOwedAmountAnswersZeroAndDeletesNothing)
{
    struct Case {
        const char* body;
        int status;
        const char* logLine;
    };
    // The last row pairs a valid amount with status 500, so the status alone must be enough to
    // reject it.
    const Case cases[] = {
        {"value=0", 200, "GemController Compensation [None] 0"},
        {"", 200, "GemController Compensation [None or Error] "},
        {"nothing owed", 200, "GemController Compensation [None or Error] "},
        {"value=lots", 200, "is not a number"},
        {"value=25", 500, "GemController Compensation [None or Error] "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        StartEngine();
        log.clear();
        {
            std::lock_guard lock(mutex);
            requests.clear();
        }
        body = c.body;
        status = c.status;
        EXPECT_EQ(Check(), 0);
        EXPECT_EQ(GemManager::Instance()->Gems(), 0);
        // A single request means the check was sent and no delete followed.
        EXPECT_EQ(Requests().size(), 1u);
        EXPECT_TRUE(Logged(c.logLine));
    }
}

TEST_F(CompensationTest, ASilentServerTimesOutAfterFiveSeconds)
{
    // The HTTP client's own limit past the request layer's, so the answer seen is the time-out's.
    engine::Settings::Set("http.timeoutMs", 30000);
    StartEngine();
    slow = true;
    body = "value=25";
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(Logged("TimeOut"));
    EXPECT_TRUE(Logged("GemController Compensation [TimeOut] "));
    EXPECT_EQ(GemManager::Instance()->Gems(), 0);
    // Lets the held handler return now instead of waiting out its ten seconds. The time-out
    // setting is static, so it is set to 5000 for the tests that follow.
    release = true;
    engine::Settings::Set("http.timeoutMs", 5000);
}

TEST_F(CompensationTest, NoAnswerBeforeTheWalletIsInitialised)
{
    int answers = 0;
    GemManager::Instance()->CompensationCheck([&](int) { ++answers; });
    // The frames give a request sent by mistake the chance to reach the server, which makes zero
    // hits meaningful.
    Frames(30);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(api.hits(), 0);
}

#endif  // LUMIROSE_HAVE_TEST_SERVER

}  // namespace
}  // namespace Client::Framework
