/*
 * Logs events on two channels, LogEvent and CustomEvent, and reads them back from the JSON-lines
 * file that both append to. With a collector address set, events also wait in an upload queue that
 * sends them in batches while frames run, so those tests alternate between running frames and
 * looking at pendingUpload(). The file does not depend on the upload: an event the collector
 * refuses is still on disk. The dependency check is separate from logging and answers through a
 * callback on a later frame.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/HttpTestServer.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkFixture.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class AnalyticsTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        // The base class clears the settings and sets up the engine first, because Analytics is
        // built on *eng.
        SdkTest::SetUp();
        analytics = std::make_unique<Analytics>(*eng);
    }
    void TearDown() override {
        // Analytics was built on *eng, so it goes before the base class tears down.
        analytics.reset();
        SdkTest::TearDown();
    }
    // Reads the whole file again on each call. A file that does not exist gives an empty list,
    // while a blank or half-written line makes parse throw and so fails the test.
    std::vector<nlohmann::json> Lines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(analytics->file());
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::unique_ptr<Analytics> analytics;
};

TEST_F(AnalyticsTest, BothChannelsAppendJsonLines) {
    analytics->LogEvent(event::kSpendVirtualCurrency, {{param::kItemName, "Progress_0007"},
                                                       {param::kVirtualCurrencyName, "Progress_0007"},
                                                       {param::kValue, 1}});
    analytics->LogEvent(event::kAppOpen);
    analytics->CustomEvent("ShowVideo", {{"default", "LoginBonus"}});
    analytics->CustomEvent("StageResult", {{"StageIndex", 3}, {"StageScore", 12.5}, {"cleared", true}});
    // No frame has run since the first event, so a line has to be in the file by the time its call
    // returns. The order of the calls is the order of the lines.
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["channel"], "sdk");
    EXPECT_EQ(lines[0]["event"], "spend_virtual_currency");
    EXPECT_EQ(lines[0]["params"]["item_name"], "Progress_0007");
    EXPECT_EQ(lines[0]["params"]["value"], 1) << "numbers stay numbers";
    EXPECT_TRUE(lines[1]["params"].empty());
    EXPECT_EQ(lines[2]["channel"], "custom");
    EXPECT_EQ(lines[2]["params"]["default"], "LoginBonus");
    EXPECT_EQ(lines[3]["params"]["StageScore"], 12.5);
    EXPECT_EQ(lines[3]["params"]["cleared"], true);
    for (auto& l : lines) {
        EXPECT_EQ(l["session"], lines[0]["session"]);
        EXPECT_TRUE(l["time"].is_string());
    }
    EXPECT_EQ(analytics->eventsLogged(), 4u);
}

TEST_F(AnalyticsTest, EventNamesFollowTheSdkRules) {
    struct Case {
        std::string name;
        bool valid;
    };
    // A name starts with a letter and goes on with letters, digits or underscores, up to 40
    // characters: 40 times "a" passes, 41 fails. "1st" and "_hidden" fail on their first
    // character.
    const Case cases[] = {{"app_open", true},  {"ShowVideo", true},          {"a1_b2", true},
                          {"", false},         {"1st", false},               {"_hidden", false},
                          {"有中文", false},   {"with space", false},        {std::string(40, 'a'), true},
                          {std::string(41, 'a'), false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Analytics::IsValidEventName(c.name), c.valid);
    }
    analytics->LogEvent("bad name");
    // An empty name is dropped on this channel too, so the file still has no lines.
    analytics->CustomEvent("");
    EXPECT_TRUE(Lines().empty());
    analytics->CustomEvent("自定义 事件", nlohmann::json::object());
    EXPECT_EQ(Lines().size(), 1u) << "the engine's own channel takes any name";
}

TEST_F(AnalyticsTest, DependencyCheckAnswersOnALaterFrame) {
    struct Case {
        const char* setting;
        DependencyStatus expected;
    };
    // The null case has to come first: it leaves the setting unset to get the default, and a value
    // set by one case stays for the next. An unknown word reads as UnavailableOther.
    for (Case c : {Case{nullptr, DependencyStatus::Available}, Case{"UnavailableMissing", DependencyStatus::UnavailableMissing},
                   Case{"nonsense", DependencyStatus::UnavailableOther}}) {
        if (c.setting) Settings::Set("analytics.dependencyStatus", c.setting);
        bool answered = false;
        DependencyStatus got{};
        analytics->CheckAndFixDependencies([&](DependencyStatus s) {
            answered = true;
            got = s;
        });
        EXPECT_FALSE(answered);
        Frames(1);
        EXPECT_TRUE(answered);
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_STREQ(DependencyStatusName(DependencyStatus::UnavailableUpdaterequired), "UnavailableUpdaterequired");
}

#if LUMIROSE_HAVE_TEST_SERVER

TEST_F(AnalyticsTest, BatchesReachTheCollectorAndFailedOnesAreSentAgain) {
    test::HttpTestServer server;
    // The handler runs on the server's own thread, so batches is guarded by m and failing is
    // atomic.
    std::mutex m;
    std::vector<nlohmann::json> batches;
    std::atomic<bool> failing{true};
    server.server().Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        server.Hit();
        if (failing) {
            res.status = 503;
            return;
        }
        std::lock_guard lock(m);
        // With exceptions off, a body that is not JSON becomes a discarded value instead of
        // throwing on the server's thread, and the is_array check below then fails.
        batches.push_back(nlohmann::json::parse(req.body, nullptr, false));
        res.status = 204;
    });
    ASSERT_TRUE(server.Start());
    Settings::Set("analytics.collectorUrl", server.Url("/collect"));
    // Three events fill a batch, so the loop below triggers a send without Flush, and a refused
    // batch is tried again after 0.2 s.
    Settings::Set("analytics.batchSize", 3);
    Settings::Set("analytics.retrySeconds", 0.2);

    for (int i = 0; i < 3; ++i) analytics->CustomEvent("Tap", {{"index", i}});
    // The request has arrived, yet its three events still count as pending: sending alone does not
    // take them off the queue.
    ASSERT_TRUE(FramesUntil([&] { return server.hits() == 1 && analytics->pendingUpload() == 3; }));
    Frames(2);
    EXPECT_EQ(analytics->pendingUpload(), 3u) << "a refused batch is kept";
    failing = false;
    ASSERT_TRUE(FramesUntil([&] { return analytics->pendingUpload() == 0; }));
    {
        // The lock ends with this block. Held any longer, it would block the handler when the
        // flushed event arrives.
        std::lock_guard lock(m);
        // Refused requests return before push_back, so the one entry here is the retry, with the
        // events in their first order: index 2 is last.
        ASSERT_EQ(batches.size(), 1u);
        ASSERT_TRUE(batches[0].is_array());
        ASSERT_EQ(batches[0].size(), 3u);
        EXPECT_EQ(batches[0][2]["params"]["index"], 2);
    }
    // Fewer than a batch go out on the timer, or at once with Flush.
    analytics->LogEvent("app_open");
    analytics->Flush();
    ASSERT_TRUE(FramesUntil([&] { return analytics->pendingUpload() == 0; }));
    std::lock_guard lock(m);
    EXPECT_EQ(batches.size(), 2u);
    EXPECT_EQ(Lines().size(), 4u) << "the file has every event whatever the collector did";
}

#endif

}  // namespace
