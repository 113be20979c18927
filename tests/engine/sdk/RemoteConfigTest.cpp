/*
 * Follows configuration values from the server to the reader. A fetch stores new values out of
 * sight, activation makes them visible, and GetValue looks at activated values first, then at
 * registered defaults, then falls back to an empty static value. A server that answers badly still
 * completes the task, with the reason in info(), while a server that cannot be reached faults it.
 * The Fetch and Activate helpers run frames until the callbacks arrive, so the tests read as plain
 * sequential steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>

#include "engine/net/HttpTestServer.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/SdkFixture.h"

using namespace engine;
using namespace engine::sdk;

namespace {

TEST(ConfigValueTest, TypedReadsOfTheText) {
    struct Case {
        const char* text;
        bool b;
        int64_t l;
        double d;
    };
    // A number has to fill the whole text apart from spaces around it: " 42 " reads as 42 but
    // "12abc" as 0, not 12. LongValue drops the fraction, so 2.75 gives 2, and 1e400 is too large
    // for a double and gives 0. Of the numbers here, "1" alone is true; 300 is not.
    const Case cases[] = {
        {"true", true, 0, 0},  {"True", true, 0, 0},    {"1", true, 1, 1},      {"on", true, 0, 0},
        {"false", false, 0, 0}, {"0", false, 0, 0},     {"300", false, 300, 300}, {"-7", false, -7, -7},
        {"2.75", false, 2, 2.75}, {" 42 ", false, 42, 42}, {"abc", false, 0, 0},   {"", false, 0, 0},
        {"12abc", false, 0, 0}, {"1e400", false, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigValue v(c.text, ValueSource::RemoteValue);
        EXPECT_EQ(v.StringValue(), c.text);
        EXPECT_EQ(v.BooleanValue(), c.b);
        EXPECT_EQ(v.LongValue(), c.l);
        EXPECT_DOUBLE_EQ(v.DoubleValue(), c.d);
    }
}

class RemoteConfigTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        config = std::make_unique<RemoteConfig>(*eng);
    }
    void TearDown() override {
        // RemoteConfig was built on *eng, so it goes before the base class tears down.
        config.reset();
        SdkTest::TearDown();
    }
    // Fetches and waits for the task.
    FetchTask Fetch(std::chrono::seconds expiry = std::chrono::seconds(0)) {
        bool done = false;
        FetchTask task;
        // The callback fills the two locals by reference, so this method has to stay here until it
        // has run. An expiry of zero, the default, skips the cache.
        config->FetchAsync(expiry, [&](const FetchTask& t) {
            done = true;
            task = t;
        });
        EXPECT_TRUE(FramesUntil([&] { return done; }));
        return task;
    }
    // Returns whether the activation brought in new values. The callback is due within one frame,
    // so there is no longer wait.
    bool Activate() {
        bool done = false, changed = false;
        config->ActivateAsync([&](bool c) {
            done = true;
            changed = c;
        });
        Frames(1);
        EXPECT_TRUE(done);
        return changed;
    }
    std::unique_ptr<RemoteConfig> config;
};

TEST_F(RemoteConfigTest, DefaultsAnswerUntilServerValuesAreActivated) {
    bool registered = false;
    // Defaults may be text, integers, doubles or booleans, and are read back through the same
    // ConfigValue: true becomes the text "true".
    config->SetDefaultsAsync({{"show_review_dialog", std::string("false")}, {"interstitial_interval", int64_t{120}},
                              {"ratio", 0.5}, {"sound", true}},
                             [&] { registered = true; });
    EXPECT_FALSE(registered);
    Frames(1);
    EXPECT_TRUE(registered);
    EXPECT_EQ(config->GetValue("interstitial_interval").LongValue(), 120);
    EXPECT_EQ(config->GetValue("interstitial_interval").source(), ValueSource::DefaultValue);
    EXPECT_EQ(config->GetValue("sound").StringValue(), "true");
    EXPECT_DOUBLE_EQ(config->GetValue("ratio").DoubleValue(), 0.5);
    // An unknown key is not an error. Its source tells it apart from a default that happens to be
    // empty.
    EXPECT_EQ(config->GetValue("unknown").source(), ValueSource::StaticValue);
    EXPECT_EQ(config->GetValue("unknown").StringValue(), "");
    EXPECT_TRUE(config->ServerKeys().empty());
}

TEST_F(RemoteConfigTest, FetchWithoutAnAddressFailsWithAnError) {
    // The fixture cleared the settings, so no address is set. The task still completes, and the
    // failure shows in info() alone.
    auto task = Fetch();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(config->info().lastFetchFailureReason, FetchFailureReason::Error);
}

#if LUMIROSE_HAVE_TEST_SERVER

class RemoteConfigServerTest : public RemoteConfigTest {
protected:
    void SetUp() override {
        RemoteConfigTest::SetUp();
        server.server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            server.Hit();
            // Read again for each request, on the server's thread. body is a plain string without
            // a lock, so a test may change it only while no fetch is running.
            std::string body = this->body;
            res.status = status;
            res.set_content(body, "application/json");
        });
        ASSERT_TRUE(server.Start());
        // The address is set after Start, once the server is listening.
        Settings::Set("remoteConfig.url", server.Url("/config"));
    }
    test::HttpTestServer server;
    std::atomic<int> status{200};
    // Mixes numbers, text, a boolean, an object and a null to cover how each kind is stored.
    std::string body = R"({"interstitial_interval": 300, "show_review_dialog": "true", "ratio": 0.25, "sound": false,
                           "extra": {"a": 1}, "nothing": null})";
};

TEST_F(RemoteConfigServerTest, SuccessfulFetchThenActivate) {
    config->SetDefaultsAsync({{"interstitial_interval", int64_t{120}}, {"show_review_dialog", std::string("false")}}, nullptr);
    auto task = Fetch();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(config->GetValue("interstitial_interval").LongValue(), 120) << "fetched values wait for activation";
    EXPECT_TRUE(Activate());
    EXPECT_EQ(config->GetValue("interstitial_interval").LongValue(), 300);
    EXPECT_EQ(config->GetValue("interstitial_interval").source(), ValueSource::RemoteValue);
    EXPECT_EQ(config->GetValue("show_review_dialog").StringValue(), "true");
    EXPECT_FALSE(config->GetValue("sound").BooleanValue());
    EXPECT_DOUBLE_EQ(config->GetValue("ratio").DoubleValue(), 0.25);
    // An object is kept as compact JSON text.
    EXPECT_EQ(config->GetValue("extra").StringValue(), R"({"a":1})");
    // The keys come back sorted, and "nothing" is missing because its value was null.
    EXPECT_EQ(config->ServerKeys(), (std::vector<std::string>{"extra", "interstitial_interval", "ratio", "show_review_dialog", "sound"}));
    EXPECT_FALSE(Activate()) << "nothing new to activate";

    // A young fetch is answered from the cache; expiry zero always asks.
    Fetch(std::chrono::seconds(3600));
    // The first fetch is younger than 3600 s, so no second request went out.
    EXPECT_EQ(server.hits(), 1);
    Fetch();
    EXPECT_EQ(server.hits(), 2);
}

TEST_F(RemoteConfigServerTest, ServerTroubleIsAFailureWithItsReason) {
    struct Case {
        int status;
        std::string body;
        FetchFailureReason reason;
    };
    // A 200 is Invalid when its body is not JSON or is JSON but not an object. Other statuses are
    // judged without the body: 429 is Throttled although "{}" would parse.
    const Case cases[] = {
        {500, "{}", FetchFailureReason::Error},
        {404, "not here", FetchFailureReason::Error},
        {200, "<html>garbage</html>", FetchFailureReason::Invalid},
        {200, "[1, 2, 3]", FetchFailureReason::Invalid},
        {429, "{}", FetchFailureReason::Throttled},
    };
    // The cases make five fetches in a row. The high limit keeps the client's own throttle from
    // answering in place of the server.
    Settings::Set("remoteConfig.maxFetchesPerWindow", 100);
    Settings::Set("remoteConfig.throttleSeconds", 0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        body = c.body;
        auto task = Fetch();
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(config->info().lastFetchFailureReason, c.reason);
        EXPECT_FALSE(Activate());
        EXPECT_TRUE(config->ServerKeys().empty()) << "nothing of a bad answer is kept";
    }
}

TEST_F(RemoteConfigServerTest, NoServerAtAllFaultsTheTask) {
    // Nothing listens on this port, so there is no HTTP answer at all. That is what separates a
    // faulted task from the completed failures above.
    Settings::Set("remoteConfig.url", "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/config");
    auto task = Fetch();
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(task.error.empty());
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::Failure);
}

TEST_F(RemoteConfigServerTest, FetchesAreThrottled) {
    // Two fetches are allowed per hour, so the third is refused on the client, with the same
    // reason that a 429 gives.
    Settings::Set("remoteConfig.maxFetchesPerWindow", 2);
    Settings::Set("remoteConfig.throttleWindowSeconds", 3600);
    Fetch();
    Fetch();
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::Success);
    Fetch();
    EXPECT_EQ(server.hits(), 2) << "the third fetch never reaches the server";
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(config->info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_GT(config->info().throttledEndTime, DeviceClock::Now());
    // Two hours take the clock past the one-hour window without waiting.
    DeviceClock::Advance(std::chrono::hours(2));
    Fetch();
    EXPECT_EQ(server.hits(), 3) << "the window has passed";
    // The clock is shared by the whole process, and later tests would otherwise run two hours
    // ahead.
    DeviceClock::Reset();
}

TEST_F(RemoteConfigServerTest, SecondFetchWhileOneRunsFindsItPending) {
    std::atomic<bool> release{false};
    server.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the answer back until release is set, with a limit of three seconds so that a
        // failed test does not hang.
        test::WaitForRelease(release, std::chrono::milliseconds(3000));
        res.set_content("{}", "application/json");
    });
    Settings::Set("remoteConfig.url", server.Url("/slow"));
    bool firstDone = false;
    config->FetchAsync(std::chrono::seconds(0), [&](const FetchTask&) { firstDone = true; });
    Frames(2);
    // Comes back complete while the first request is still held. Its caller learns from the
    // Pending status that there is no new result yet.
    auto second = Fetch();
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::Pending);
    EXPECT_FALSE(firstDone);
    release = true;
    ASSERT_TRUE(FramesUntil([&] { return firstDone; }));
    // The first fetch replaces Pending with its own result when it ends.
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigServerTest, ValuesAndThrottleSurviveARestart) {
    Fetch();
    Activate();
    config.reset();
    // A new object on the same engine stands for a restart. Nothing is fetched before the checks,
    // so 300 and the fetch time can only come from the saved file.
    config = std::make_unique<RemoteConfig>(*eng);
    EXPECT_EQ(config->GetValue("interstitial_interval").LongValue(), 300);
    EXPECT_EQ(config->info().fetchTime == DeviceClock::time_point{}, false);

    config.reset();
    {
        std::ofstream broken(data.path() / "remote_config.json", std::ios::trunc);
        // The text stops in the middle of a key, as if writing had been cut short. Loading it must
        // log the trouble and start without server values, not throw.
        broken << "{\"active\": {\"interstitial";
    }
    config = std::make_unique<RemoteConfig>(*eng);
    EXPECT_TRUE(config->ServerKeys().empty());
    EXPECT_TRUE(Logged("is unreadable"));
    Fetch();
    EXPECT_EQ(config->info().lastFetchStatus, LastFetchStatus::Success) << "a broken cache file is replaced";
}

#endif

}  // namespace
