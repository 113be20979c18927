// The remote settings in the real start-up: the table's defaults, a loopback server's values laid
// over them, and answers that must leave the defaults alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>

#include "AdsStartUpSupport.h"
#include "engine/net/HttpTestServer.h"
#include "framework/ads/AdMob.h"
#include "framework/analytics/FirebaseRemoteConfigManager.h"

namespace Client::Game {
namespace {

using Framework::AdMob;
using Framework::FirebaseRemoteConfigManager;

// Runs the real start-up against the table's defaults, a loopback HTTP server or a stored
// remote_config.json, and checks which values win. A test prepares the server or file and the
// settings first, then calls Boot and UntilRemoteSettings, and then reads the rows through
// remote(). It also follows the values to where they take effect, the review switch and the
// interval between interstitials. The last test checks the row's type rules without a game.
class RemoteSettingsTest : public Testing::AdsStartUp {
protected:
    // Asks for the instance at each use, so no reference is kept across a Restart.
    FirebaseRemoteConfigManager& remote() { return *FirebaseRemoteConfigManager::Instance(); }
};

TEST_F(RemoteSettingsTest, WithoutAServerTheTableDefaultsHold) {
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(UntilRemoteSettings());
    EXPECT_TRUE(remote().initailized());
    EXPECT_EQ(remote().GetString("show_review_dialog"), "true");
    EXPECT_EQ(remote().GetInt("interstitial_interval"), 120);
    // A read in another type than the row's gives that type's empty value.
    EXPECT_EQ(remote().GetString("interstitial_interval"), "");
    EXPECT_FALSE(remote().GetBool("show_review_dialog"));
    EXPECT_EQ(remote().GetInt("no_such_key"), 0);
    // The two effects of the defaults: the text "true" turns the review prompt on, and 120 becomes
    // the interval in seconds.
    EXPECT_TRUE(ReviewSwitch::Active());
    EXPECT_FLOAT_EQ(AdMob::Instance()->InterstitialInterval, 120.0f);
    // The order the start-up promises: analytics ready, then remote settings, then their effects.
    EXPECT_LT(LogIndex("[Analitics] LogEvent key:app_open"), LogIndex("RemoveConfigManager.Initialize"));
    EXPECT_LT(LogIndex("RemoteConfigMaster Completed"), LogIndex("ReviewDialog.SetActive:True"));
    EXPECT_LT(LogIndex("ReviewDialog.SetActive:True"), LogIndex("AdMob.SetIntersitialInterval:120"));
}

#if LUMIROSE_HAVE_TEST_SERVER

TEST_F(RemoteSettingsTest, AServerTurnsTheReviewPromptOffAndTheIntervalBackToItsDefault) {
    engine::test::HttpTestServer server;
    // The route is set up before the server starts, and the handler counts its calls so that the
    // test can check how often the start-up asked.
    server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        server.Hit();
        res.set_content(R"({"show_review_dialog": "false", "interstitial_interval": 0, "new_feature": true})", "application/json");
    });
    ASSERT_TRUE(server.Start());
    // The address is taken once the server is running and set before Boot, because the fetch is
    // part of the start-up.
    engine::Settings::Set("remoteConfig.url", server.Url("/config"));
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(UntilRemoteSettings());
    // One start-up makes exactly one request.
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(remote().GetString("show_review_dialog"), "false");
    // The row keeps the server's 0 as it is; the change to 120 happens where AdMob takes the
    // interval over, as checked below.
    EXPECT_EQ(remote().GetInt("interstitial_interval"), 0);
    EXPECT_FALSE(ReviewSwitch::Active());
    EXPECT_TRUE(Logged("ReviewDialog.SetActive:False"));
    // A key the table does not know is read but not taken in.
    EXPECT_TRUE(Logged("[RemoteConfig] Server Key :new_feature"));
    EXPECT_EQ(remote().Row("new_feature"), nullptr);

    // Interval 0 means 120 seconds: no interstitial before them, one after.
    auto* ads = AdMob::Instance();
    EXPECT_FLOAT_EQ(ads->InterstitialInterval, 120.0f);
    // The ad must be loaded first. Otherwise the refusal below could come from a missing ad and
    // would say nothing about the interval.
    for (int i = 0; i < 600 && !ads->IsInterstitialReady(); ++i) Frames(1);
    ASSERT_TRUE(ads->IsInterstitialReady());
    int closed = 0;
    // Called too early, ShowInterstitial runs the callback at once and shows nothing, so the
    // caller's flow goes on: closed becomes 1 with no ad open.
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ads->IsInterstitialShow());
    Seconds(120);
    // After 120 seconds the ad opens, and closed stays at 1 because the second callback has to
    // wait while the ad is showing.
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_TRUE(ads->IsInterstitialShow());
    EXPECT_EQ(closed, 1);
}

TEST_F(RemoteSettingsTest, ServerValuesAreTakenInTheirRowsTypes) {
    engine::test::HttpTestServer server;
    server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        server.Hit();
        // The number arrives as quoted text, yet the row's type is Int, so "300" must be read as
        // 300.
        res.set_content(R"({"interstitial_interval": "300"})", "application/json");
    });
    ASSERT_TRUE(server.Start());
    engine::Settings::Set("remoteConfig.url", server.Url("/config"));
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(UntilRemoteSettings());
    EXPECT_EQ(remote().GetInt("interstitial_interval"), 300);
    EXPECT_FLOAT_EQ(AdMob::Instance()->InterstitialInterval, 300.0f);
    // Not in the answer: the default stays.
    EXPECT_EQ(remote().GetString("show_review_dialog"), "true");
    EXPECT_TRUE(ReviewSwitch::Active());
}

// Each bad answer keeps every default, says so in the log, and still completes the start-up step.
TEST_F(RemoteSettingsTest, BadAnswersKeepTheDefaults) {
    // One answer of the server, with its status, body and delay, and a piece of the log line it
    // must cause.
    struct Case {
        const char* what;
        int status;
        const char* body;
        int delayMs;
        const char* logLine;
    };
    const Case cases[] = {
        {"not JSON", 200, "<html>maintenance</html>", 0, "not a JSON object of settings"},
        {"a JSON array", 200, "[1, 2]", 0, "not a JSON object of settings"},
        {"wrong types", 200, R"({"interstitial_interval": "soon", "show_review_dialog": "false"})", 0,
         "server value \"soon\" is not Int"},
        {"a number out of range", 200, R"({"interstitial_interval": 99999999999})", 0, "is not Int"},
        {"a server error", 500, "{}", 0, "Fetch failed for unknown reason"},
        {"no answer in time", 200, "{\"interstitial_interval\": 5}", 3000, "no answer within"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the server so that it is destroyed after it; the handler refers to this
        // flag and may still be waiting on it.
        std::atomic<bool> release{false};
        engine::test::HttpTestServer server;
        server.server().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            // The slow case holds its answer for up to 3000 ms while the game waits 0.3 seconds,
            // so the time limit is sure to pass first. Setting release later lets the handler
            // finish early instead of sitting out the full delay.
            if (c.delayMs) engine::test::WaitForRelease(release, std::chrono::milliseconds(c.delayMs));
            res.status = c.status;
            res.set_content(c.body, "application/json");
        });
        ASSERT_TRUE(server.Start());
        engine::Settings::Set("remoteConfig.url", server.Url("/config"));
        engine::Settings::Set("remoteConfig.timeoutSeconds", 0.3);
        ASSERT_TRUE(Boot());
        ASSERT_TRUE(UntilRemoteSettings());
        release = true;
        EXPECT_TRUE(Logged(c.logLine));
        EXPECT_EQ(remote().GetInt("interstitial_interval"), 120);
        EXPECT_FLOAT_EQ(AdMob::Instance()->InterstitialInterval, 120.0f);
        // The "wrong types" answer is left out because its review value, "false", is a valid text
        // for that row; its interval "soon" is the part that gets refused.
        if (std::string(c.what) != "wrong types") EXPECT_EQ(remote().GetString("show_review_dialog"), "true");
        // Restart also clears the log, so a line from this case cannot satisfy the next one.
        // Removing the stored file keeps this case's fetched values and times out of the next
        // start.
        Restart();
        std::filesystem::remove(dataDir / "remote_config.json");
    }
}

#endif  // LUMIROSE_HAVE_TEST_SERVER

TEST_F(RemoteSettingsTest, AStoredValueOfTheWrongTypeReadsAsTheDefault) {
    // What an earlier run kept: an activated value that is no number, and a throttle still running.
    auto until = std::chrono::duration_cast<std::chrono::milliseconds>(
                     (std::chrono::system_clock::now() + std::chrono::hours(1)).time_since_epoch()).count();
    // The throttle ends an hour from now, in milliseconds since the epoch, so this start makes no
    // new fetch and has just the stored values to go on. The interval "abc" stands in both sets,
    // so neither offers a usable number.
    nlohmann::json kept = {{"fetched", {{"interstitial_interval", "abc"}}},
                           {"active", {{"interstitial_interval", "abc"}, {"show_review_dialog", "false"}}},
                           {"fetchedNew", true},
                           {"fetchTime", 0},
                           {"throttledUntil", until}};
    std::ofstream(dataDir / "remote_config.json") << kept.dump();
    // The file is written before Restart, so the new run finds it as if an earlier one had left
    // it.
    Restart();
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(UntilRemoteSettings());
    EXPECT_TRUE(Logged("[RemoteConfig] Fetch throttled until"));
    EXPECT_EQ(remote().GetInt("interstitial_interval"), 120);
    // The "false" in the active set does not come through: the newer fetched set has no entry for
    // this key, and the table's default is expected.
    EXPECT_EQ(remote().GetString("show_review_dialog"), "true");
}

TEST(RemoteConfigRowTest, ValuesAreCheckedAgainstTheirType) {
    using Row = Framework::RemoteConfigRow;
    struct Case {
        const char* type;
        const char* value;
        bool accepted;
    };
    // Type names match in any letter case, and spaces around a number are allowed. 4294967296 is 2
    // to the power 32, too big for a 32-bit int, and 1e400 is beyond even a double. An empty text
    // is a valid String but not an Int.
    for (const Case& c : {Case{"Int", "120", true}, Case{"int", " -5 ", true}, Case{"Int", "1.5", false}, Case{"Int", "", false},
                          Case{"Int", "4294967296", false}, Case{"Bool", "True", true}, Case{"BOOL", "off", true},
                          Case{"Bool", "maybe", false}, Case{"Float", "0.25", true}, Case{"Float", "1e400", false},
                          Case{"Float", "nan", false}, Case{"String", "", true}, Case{"Text", "x", false}}) {
        Row row;
        row.valueType = c.type;
        // A type name that is not known, such as Text, gives no value type, and the && then stops
        // before Accepts is asked.
        EXPECT_EQ(row.GetValueType().has_value() && row.Accepts(c.value), c.accepted) << c.type << " " << c.value;
    }
}

}  // namespace
}  // namespace Client::Game
