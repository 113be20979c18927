/*
 * Runs the advert network on a headless engine and compares the callbacks it makes with an
 * expected list of lines. A full-screen advert is created, watched, loaded, shown and closed, and
 * its callbacks arrive in later frames, so the tests run frames between an action and the check of
 * its events. Failures and timings come from settings that are changed before the load or show
 * they should affect. Overlay and banner are looked up in the scene by path and tapped like other
 * objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/automation/ScriptRunner.h"
#include "engine/sdk/Ads.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/sdk/SdkFixture.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// Every event of one advert as a line, with the thread it arrived on.
struct Events {
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;
    void Add(std::string s) {
        lines.push_back(std::move(s));
        threads.push_back(std::this_thread::get_id());
    }
    // The callbacks keep a pointer to this record, so it must stay at its address for as long as
    // the advert can report. Assigning `events = {}` is fine for that reason: it empties the
    // record in place.
    void Watch(FullScreenAd& ad) {
        ad.onAdLoaded = [this] { Add("loaded"); };
        ad.onAdFailedToLoad = [this](const AdError& e) { Add("failedToLoad " + std::to_string(e.code)); };
        ad.onAdOpened = [this] { Add("opened"); };
        ad.onAdFailedToShow = [this](const AdError& e) { Add("failedToShow " + std::to_string(e.code)); };
        ad.onAdImpression = [this] { Add("impression"); };
        ad.onAdPaid = [this](const AdValue& v) { Add("paid " + v.currencyCode); };
        ad.onAdClicked = [this] { Add("clicked"); };
        // The cast drops the fraction, so an amount of 1 gives "reward coin 1".
        ad.onUserEarnedReward = [this](const AdReward& r) { Add("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount))); };
        ad.onAdClosed = [this] { Add("closed"); };
    }
    [[nodiscard]] int Count(const std::string& prefix) const {
        int n = 0;
        // rfind with start 0 can match at position 0 alone, which makes it a starts-with test; the
        // bool adds 1 or 0. "reward" thus counts "reward coin 1".
        for (auto& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
};

class AdsTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        ads = std::make_unique<AdNetwork>(*eng);
    }
    // The reverse of SetUp: the network goes while the engine it was built on is still there.
    void TearDown() override {
        ads.reset();
        SdkTest::TearDown();
    }
    // Returns an advert that is ready to show and reports into `events`. The 0.2 s are 12 frames,
    // twice the fixture's ads.loadDelay of 0.1 s. It uses EXPECT because the fatal ASSERT macros
    // work only in functions returning void.
    std::shared_ptr<FullScreenAd> Loaded(AdFormat format) {
        auto ad = format == AdFormat::Rewarded ? ads->CreateRewarded("unit-r") : ads->CreateInterstitial("unit-i");
        events.Watch(*ad);
        ad->Load();
        Seconds(0.2);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    std::unique_ptr<AdNetwork> ads;
    Events events;
};

TEST_F(AdsTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    Settings::Set("ads.rewardedSeconds", 5);
    Settings::Set("ads.rewardType", "coin");
    struct Case { double closeAfter; bool rewarded; };
    // The closing times lie on both sides of the 5 s length, which is 300 frames: 4.8 s is 288
    // frames and earns nothing, 5.2 s is 312 and earns the reward.
    for (Case c : {Case{1.0, false}, Case{4.8, false}, Case{5.2, true}, Case{9.0, true}}) {
        SCOPED_TRACE(c.closeAfter);
        events = {};
        auto ad = Loaded(AdFormat::Rewarded);
        ad->Show();
        Seconds(c.closeAfter);
        // The close button is already there after one second, so a player can leave before the
        // reward is earned.
        ASSERT_TRUE(Active("AdOverlay/Close"));
        EXPECT_EQ(ads->showingFormat(), AdFormat::Rewarded);
        TapObject("AdOverlay/Close");
        Frames(2);
        EXPECT_FALSE(Active("AdOverlay"));
        EXPECT_FALSE(ads->fullScreenOpen());
        std::vector<std::string> expected = {"loaded", "opened", "impression", "paid CNY"};
        // The reward has to come before "closed", so a game that resumes on "closed" already knows
        // whether to pay out.
        if (c.rewarded) expected.push_back("reward coin 1");
        expected.push_back("closed");
        EXPECT_EQ(events.lines, expected);
        // Used up: a second show is refused until it is loaded again.
        ad->Show();
        Frames(1);
        EXPECT_EQ(events.lines.back(), "failedToShow " + std::to_string(kAdErrorAlreadyUsed));
    }
}

TEST_F(AdsTest, EventsArriveLaterOnTheMainThreadInOrder) {
    auto ad = ads->CreateInterstitial("unit-i");
    events.Watch(*ad);
    ad->Load();
    EXPECT_TRUE(events.lines.empty()) << "nothing is answered inside Load";
    // Three frames of the six that ads.loadDelay takes; the next wait brings the total to nine.
    Seconds(0.05);
    EXPECT_TRUE(events.lines.empty()) << "the load takes ads.loadDelay";
    Seconds(0.1);
    ASSERT_EQ(events.lines, std::vector<std::string>{"loaded"});
    ad->Show();
    EXPECT_EQ(events.lines.size(), 1u) << "nothing is answered inside Show";
    // The overlay is up as soon as Show returns; just the events wait for a later frame.
    EXPECT_TRUE(Active("AdOverlay"));
    EXPECT_FALSE(Active("AdOverlay/Countdown")) << "only rewarded videos count down";
    Frames(1);
    // Click and close are both asked for between two frames, so the next frame has to deliver two
    // events and keep their order.
    ads->ClickShowing();
    ads->CloseShowing();
    Frames(1);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"loaded", "opened", "impression", "paid CNY", "clicked", "closed"}));
    for (auto id : events.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(AdsTest, InjectedFailures) {
    struct Case {
        const char* key;
        double value;
        AdFormat format;
        std::string expected;
    };
    const Case cases[] = {
        {"ads.fillRate", 0, AdFormat::Interstitial, "failedToLoad " + std::to_string(kAdErrorNoFill)},
        {"ads.failLoad", 1, AdFormat::Rewarded, "failedToLoad " + std::to_string(kAdErrorNetwork)},
        // A per-format setting wins over the general one.
        {"ads.rewarded.fillRate", 0, AdFormat::Rewarded, "failedToLoad " + std::to_string(kAdErrorNoFill)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Each row switches on one failure, and the null at the end of the loop takes it out
        // again. Without that, a leftover general ads.failLoad would also fail the interstitial
        // that must load after the loop.
        Settings::Set(c.key, c.value);
        events = {};
        auto ad = c.format == AdFormat::Rewarded ? ads->CreateRewarded("r") : ads->CreateInterstitial("i");
        events.Watch(*ad);
        ad->Load();
        Seconds(0.2);
        EXPECT_EQ(events.lines, std::vector<std::string>{c.expected});
        EXPECT_FALSE(ad->IsLoaded());
        // An advert that failed to load answers with "not ready", a different code from the one
        // for an advert that was already shown.
        ad->Show();
        Frames(1);
        EXPECT_EQ(events.lines.back(), "failedToShow " + std::to_string(kAdErrorNotReady));
        EXPECT_FALSE(Active("AdOverlay"));
        Settings::Set(c.key, nullptr);
    }
    Settings::Set("ads.rewarded.fillRate", 0);
    events = {};
    auto other = ads->CreateInterstitial("i");
    events.Watch(*other);
    other->Load();
    Seconds(0.2);
    EXPECT_EQ(events.lines, std::vector<std::string>{"loaded"}) << "the rewarded-only setting leaves interstitials alone";
}

TEST_F(AdsTest, FailedShowAndSecondShowLeaveTheScreenAlone) {
    auto first = Loaded(AdFormat::Interstitial);
    // Two adverts are alive at once, so the second gets its own record. It is declared before
    // `other` and therefore outlives the advert whose callbacks point at it.
    Events second;
    auto other = ads->CreateRewarded("r");
    second.Watch(*other);
    other->Load();
    Seconds(0.2);
    first->Show();
    other->Show();
    Frames(1);
    EXPECT_EQ(second.lines.back(), "failedToShow " + std::to_string(kAdErrorAnotherAdShowing));
    EXPECT_TRUE(other->IsLoaded()) << "a refused show does not use the advert up";
    // Frees the screen, so that the next refusal can come only from ads.failShow and not from the
    // first advert.
    ads->CloseShowing();
    Settings::Set("ads.failShow", true);
    other->Show();
    Frames(1);
    EXPECT_EQ(second.lines.back(), "failedToShow " + std::to_string(kAdErrorShowFailed));
    EXPECT_FALSE(Active("AdOverlay"));
    EXPECT_EQ(second.Count("opened"), 0);
}

TEST_F(AdsTest, TheOverlayTakesEveryTapWhileOpen) {
    auto game = SceneObject::New("GameButton");
    game->rect().Stretch();
    game->AddComponent<Image>();
    int clicks = 0;
    auto listening = game->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    // Proves that the button does receive this tap without an advert; otherwise an unchanged count
    // later would mean nothing.
    Tap({320, 568});
    ASSERT_EQ(clicks, 1);

    auto ad = Loaded(AdFormat::Rewarded);
    ad->Show();
    Frames(1);
    for (Vec2 p : {Vec2{320, 568}, Vec2{20, 20}, Vec2{630, 600}, Vec2{320, 60}}) Tap(p);
    TapObject("AdOverlay/Panel/Install");
    Frames(1);
    EXPECT_EQ(clicks, 1) << "taps on the advert never reach the game";
    // The four taps before Install landed on the overlay too, yet they do not count as clicks on
    // the advert.
    EXPECT_EQ(events.Count("clicked"), 1);
    TapObject("AdOverlay/Close");
    Frames(1);
    Tap({320, 568});
    EXPECT_EQ(clicks, 2) << "the game gets its taps back once the advert closed";
}

TEST_F(AdsTest, DestroyingAnAdvertOnScreenClosesItWithoutEvents) {
    auto ad = Loaded(AdFormat::Interstitial);
    ad->Show();
    // No frame runs between Show and Destroy, so the opening events are still waiting. They must
    // be dropped, and no "closed" may follow, which leaves "loaded" as the whole record.
    ad->Destroy();
    Frames(2);
    EXPECT_FALSE(Active("AdOverlay"));
    EXPECT_EQ(events.lines, std::vector<std::string>{"loaded"});
    auto again = Loaded(AdFormat::Interstitial);
    again->Show();
    again.reset();  // the last reference going away counts as a destroy
    Frames(1);
    EXPECT_FALSE(ads->fullScreenOpen());
}

TEST_F(AdsTest, AppOpenAdvertComesThroughItsLoadCallback) {
    std::shared_ptr<FullScreenAd> held;
    std::string error = "none";
    // Success passes an advert and a null error, failure a null advert and an error. The lambda
    // refers to locals, which stay in scope while the frames below run.
    ads->LoadAppOpen("unit-o", AdOrientation::Portrait, [&](std::shared_ptr<FullScreenAd> ad, const AdError* e) {
        held = std::move(ad);
        if (e) error = e->message;
    });
    Seconds(0.2);
    ASSERT_TRUE(held);
    EXPECT_EQ(error, "none");
    // The advert is handed over already loaded, so watching starts too late for a "loaded" line
    // and the list below begins with "opened".
    events.Watch(*held);
    held->Show();
    Frames(1);
    ASSERT_TRUE(Active("AdOverlay/Continue"));
    TapObject("AdOverlay/Continue");
    Frames(1);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"opened", "impression", "paid CNY", "closed"}));

    Settings::Set("ads.appOpen.fillRate", 0);
    // With `held` emptied here, a null afterwards would not show that the callback ran; the
    // changed error text does.
    held.reset();
    error = "none";
    ads->LoadAppOpen("unit-o", AdOrientation::Portrait, [&](std::shared_ptr<FullScreenAd> ad, const AdError* e) {
        held = std::move(ad);
        if (e) error = e->message;
    });
    Seconds(0.2);
    EXPECT_FALSE(held);
    EXPECT_EQ(error, "No fill.");
}

TEST_F(AdsTest, BannerAlongTheBottom) {
    auto size = AdNetwork::AnchoredAdaptiveBannerSize(360);
    EXPECT_EQ(size.width, 360);
    EXPECT_GE(size.height, 50);
    auto banner = ads->CreateBanner("unit-b", size, AdPosition::Bottom);
    std::vector<std::string> seen;
    banner->onBannerLoaded = [&] { seen.push_back("loaded"); };
    banner->onBannerImpression = [&] { seen.push_back("impression"); };
    banner->onBannerOpening = [&] { seen.push_back("opening"); };
    banner->onBannerClosed = [&] { seen.push_back("closed"); };
    banner->Load();
    Seconds(0.2);
    ASSERT_TRUE(Active("AdBanner/Bar"));
    // Screen rectangles count y from the bottom, so 0 is the lower edge, while Pixel counts from
    // the top. The bar spans the 640 canvas units although a width of 360 was requested.
    Rect bar = Find("AdBanner/Bar")->screenRect();
    EXPECT_FLOAT_EQ(bar.y, 0) << "on the bottom edge";
    EXPECT_FLOAT_EQ(bar.w, 640);
    TapObject("AdBanner/Bar");
    Frames(1);
    // One tap yields both "opening" and "closed".
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "impression", "opening", "closed"}));
    banner->Hide();
    EXPECT_FALSE(Active("AdBanner"));
    banner->Show();
    EXPECT_TRUE(Active("AdBanner"));
    Frames(1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "impression"), 1) << "one impression per banner";
    banner->Destroy();
    EXPECT_FALSE(Active("AdBanner"));
}

TEST_F(AdsTest, NetworkStartReportsItsAdapters) {
    std::vector<AdapterStatus> adapters;
    EXPECT_FALSE(ads->initialized());
    ads->Initialize([&](const std::vector<AdapterStatus>& a) { adapters = a; });
    Seconds(0.1);
    EXPECT_TRUE(ads->initialized());
    // Stops the test here if the list is short, since the next line reads index 1.
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[1].state, AdapterStatus::State::Ready);
}

TEST_F(AdsTest, ScriptsCloseAdvertsByPath) {
    auto ad = Loaded(AdFormat::Rewarded);
    ad->Show();
    ScriptRunner runner(*eng, {"wait 0.5", "tap AdOverlay/Close", "frames 2", "expect-active AdOverlay false"}, "ads.script");
    eng->SetAutomation([&] { runner.BeforeFrame(); });
    // The limit of 120 steps makes a stuck script fail the test instead of hanging it.
    for (int i = 0; i < 120 && !runner.finished(); ++i) eng->Step();
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed()) << runner.failure();
    EXPECT_EQ(events.Count("reward"), 0);
    EXPECT_EQ(events.Count("closed"), 1);
}

TEST_F(AdsTest, HouseAdvertLooksLikeAnAdvert) {
    Settings::Set("ads.rewardedSeconds", 5);
    auto ad = Loaded(AdFormat::Rewarded);
    ad->Show();
    Seconds(2);
    // Pixel reads the last frame drawn, so this shot also supplies the picture for the checks
    // below.
    auto file = Shot("rewarded-advert");
    EXPECT_TRUE(std::filesystem::exists(file));
    // The white card in the middle, the dark backdrop at the edges, the orange button near the bottom.
    Color card = Pixel(50, 1136 - 436);
    EXPECT_GT(card.r, 0.95f);
    EXPECT_GT(card.g, 0.95f);
    Color edge = Pixel(8, 600);
    EXPECT_LT(edge.r + edge.g + edge.b, 1.0f);
    // Written as a distance from the bottom of the 1136 high canvas: 1136 - 272 is row 864 from
    // the top. High red with limited blue tells the orange from the white card.
    Color button = Pixel(200, 1136 - 272);
    EXPECT_GT(button.r, 0.8f);
    EXPECT_LT(button.b, 0.6f);
}

}  // namespace
