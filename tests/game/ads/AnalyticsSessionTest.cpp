// What a played session leaves in the analytics file, the privacy switch, and the file's rotation.
#include <gtest/gtest.h>

#include "AdsStartUpSupport.h"
#include "engine/Engine.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/Ads.h"
#include "engine/sdk/Analytics.h"
#include "framework/ads/AdMob.h"
#include "framework/analytics/AnalyticsEx.h"
#include "framework/analytics/FirebaseAnaliticsManager.h"
#include "framework/core/PlayerPrefsEx.h"
#include "game/controller/AdTimeController.h"

namespace Client::Game {
namespace {

using Framework::FirebaseAnaliticsManager;

// Plays whole sessions through the real start-up and reads back what they left in analytics.jsonl.
// Control runs from Boot to UntilRemoteSettings, then to a video or direct event calls;
// AnalyticsLines parses the file into one JSON value per line. The start-up itself writes
// app_open, so events made by a test begin at index 1. Settings that the start-up must see are
// changed before Boot.
class AnalyticsSessionTest : public Testing::AdsStartUp {
protected:
    // A rewarded video for a timed bonus, watched to the end.
    bool WatchVideo(const std::string& key) {
        auto* ads = Framework::AdMob::Instance();
        // The wait gives up after 600 frames without failing the test; the callback's answer
        // decides the result below.
        for (int i = 0; i < 600 && !ads->IsRewardReady(); ++i) Frames(1);
        bool earned = false, answered = false;
        // The callback writes to locals by reference, so it has to run before this method returns.
        // Keeping answered apart from earned lets a callback that did not run count as a failure
        // too.
        AdTimeController::ShowVideo(context->ads(), key, [&](bool ok) {
            earned = ok;
            answered = true;
        });
        Seconds(6);
        // A video still covering the screen after six seconds is closed by hand, and the half
        // second after it leaves frames for the answer to arrive. With no ad network installed,
        // net is null and this step is skipped.
        if (auto* net = engine::sdk::ServiceOf<engine::sdk::AdNetwork>(eng.get()); net && net->fullScreenOpen()) net->CloseShowing();
        Seconds(0.5);
        return answered && earned;
    }
};

TEST_F(AnalyticsSessionTest, ASessionRecordsTheStartUpAndTheVideoWithTheirValues) {
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(UntilRemoteSettings());
    ASSERT_TRUE(WatchVideo("HeartVideo"));
    auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 2u);
    // A line that does not parse becomes a discarded value instead of an exception, so this check
    // comes before the fields are read.
    for (auto& l : lines) ASSERT_FALSE(l.is_discarded());
    EXPECT_EQ(lines[0]["channel"], "sdk");
    EXPECT_EQ(lines[0]["event"], "app_open");
    EXPECT_EQ(lines[0]["params"], nlohmann::json::object());
    EXPECT_EQ(lines[1]["channel"], "custom");
    EXPECT_EQ(lines[1]["event"], "ShowVideo");
    EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"default", "HeartVideo"}}));
    // Both events fall in one run of the game, with no Restart between them, so they must share a
    // session value.
    EXPECT_EQ(lines[0]["session"], lines[1]["session"]);
    // The cool-down started with the request.
    EXPECT_GT(AdTimeController::GetRestTime("HeartVideo"), 590);
}

TEST_F(AnalyticsSessionTest, TheTypedEventsCarryTheirNamesAndValues) {
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(UntilRemoteSettings());
    auto* a = FirebaseAnaliticsManager::Instance();
    a->SetProgress(12345);
    a->ClearMission(7, 2);
    a->GetPresent(12, 3);
    a->SetCustomEvent("Shop", "3001");
    a->LogEvent("level_up", "level", 5);
    a->LogEvent("level_up", "level", 2.5f);  // a float is none of the four types: not sent
    Framework::AnalyticsEx::Event("Progress", "StageIndex", 3, "StageScore", 900);
    Framework::AnalyticsEx::Event("Purchaser", "GemCount", true);
    auto lines = AnalyticsLines();
    // One app_open, four from the named calls, one integer level_up and two from AnalyticsEx make
    // eight; the float level_up adds no line.
    ASSERT_EQ(lines.size(), 8u);
    // Progress, missions and presents share one event shape, with the text in both name fields and
    // a value of 1. ClearMission(7, 2), for example, has to give MissionClear_007_2, the first
    // number padded to three digits.
    auto spend = [](const std::string& text) {
        return nlohmann::json{{"item_name", text}, {"virtual_currency_name", text}, {"value", 1}};
    };
    EXPECT_EQ(lines[1]["event"], "spend_virtual_currency");
    EXPECT_EQ(lines[1]["params"], spend("Progress_12345"));
    EXPECT_EQ(lines[2]["params"], spend("MissionClear_007_2"));
    EXPECT_EQ(lines[3]["params"], spend("Present_012_3"));
    EXPECT_EQ(lines[4]["event"], "select_content");
    EXPECT_EQ(lines[4]["params"], (nlohmann::json{{"content_type", "Shop"}, {"item_id", "3001"}, {"value", 1}}));
    EXPECT_EQ(lines[5]["params"], (nlohmann::json{{"level", 5}}));
    EXPECT_EQ(lines[6]["params"], (nlohmann::json{{"StageIndex", 3}, {"StageScore", 900}}));
    EXPECT_EQ(lines[7]["params"], (nlohmann::json{{"GemCount", true}}));
    // Progress is padded to four digits but not cut: 7 becomes 0007, while 12345 above keeps its
    // five.
    EXPECT_EQ(FirebaseAnaliticsManager::ProgressText(7), "Progress_0007");
}

TEST_F(AnalyticsSessionTest, UnusableAnalyticsSendsNothingButTheStartUpGoesOn) {
    engine::Settings::Set("analytics.dependencyStatus", "UnavailableMissing");
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(UntilRemoteSettings());
    EXPECT_TRUE(Logged("[Analitics] Could not resolve all Firebase dependencies: UnavailableMissing"));
    auto* a = FirebaseAnaliticsManager::Instance();
    // Initialized marks the end of the start, not that events can be sent: the SetProgress below
    // still leaves no line.
    EXPECT_EQ(a->step, FirebaseAnaliticsManager::Step::Initialized);
    // A second start neither restarts nor calls back.
    bool called = false;
    a->Initialize([&] { called = true; });
    Frames(2);
    EXPECT_FALSE(called);
    a->SetProgress(1);
    EXPECT_TRUE(AnalyticsLines().empty());
}

TEST_F(AnalyticsSessionTest, WithAnalyticsOffNothingIsRecorded) {
    engine::Settings::Set("analytics", false);
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(UntilRemoteSettings());
    ASSERT_TRUE(WatchVideo("HeartVideo"));
    // With the switch off the file is not even created, although the video above was still watched
    // and rewarded.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "analytics.jsonl"));
    EXPECT_EQ(engine::sdk::ServiceOf<engine::sdk::Analytics>(eng.get())->eventsLogged(), 0u);
}

TEST_F(AnalyticsSessionTest, TheFileRotatesAtItsLimitKeepingOneEarlierFile) {
    engine::Settings::Set("analytics.maxFileBytes", 4096);
    auto* service = engine::sdk::ServiceOf<engine::sdk::Analytics>(eng.get());
    // No Boot is needed, since the set-up has already installed the service. The loop writes far
    // more than one file may hold, so the earliest events are lost on the way.
    for (int i = 0; i < 200; ++i) service->CustomEvent("Tick", {{"n", i}});
    auto current = std::filesystem::file_size(service->file());
    auto previous = std::filesystem::file_size(service->previousFile());
    EXPECT_LE(current, 4096u);
    EXPECT_LE(previous, 4096u);
    // The lower bound shows that a file is filled close to its 4096 bytes before it is put aside,
    // not rotated early.
    EXPECT_GT(previous, 3000u);
    // Both files are whole lines, and the newest event is the current file's last.
    auto lines = AnalyticsLines();
    ASSERT_FALSE(lines.empty());
    for (auto& l : lines) EXPECT_FALSE(l.is_discarded());
    EXPECT_EQ(lines.back()["params"]["n"], 199);
}

}  // namespace
}  // namespace Client::Game
