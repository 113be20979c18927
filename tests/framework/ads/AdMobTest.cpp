// The advert controller over the in-process ad network: the formats' state machines, the interval,
// the busy gate, the remove-ads flag and the app-open advert around the background.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Settings.h"
#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/sdk/Ads.h"
#include "engine/sdk/Sdk.h"
#include "framework/HeadlessGame.h"
#include "framework/ads/AdMob.h"
#include "framework/core/PlayerPrefsEx.h"

using namespace Client::Framework;
using engine::sdk::AdFormat;

namespace {

class AdMobTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        engine::Settings::Set("ads.failLoad", false);
        engine::Settings::Set("ads.failShow", false);
        engine::Settings::Set("ads.fillRate", 1.0);
        Install();
    }
    void TearDown() override {
        engine::Time::setTimeScale(1);
        HeadlessGame::TearDown();
    }
    void Install() {
        engine::sdk::InstallAll(*eng);
        ads = AdMob::Instance();
        ads->Initialize();
    }
    // Up to the state where every format has loaded.
    void ToReady() {
        for (int i = 0; i < 600 && !(ads->IsInterstitialReady() && ads->IsRewardReady() && ads->hasAppOpenAd()); ++i) Frames(1);
        ASSERT_EQ(ads->step, AdMob::Step::Ready);
        ASSERT_TRUE(ads->IsInterstitialReady());
        ASSERT_TRUE(ads->IsRewardReady());
    }
    engine::sdk::AdNetwork& net() { return *engine::sdk::ServiceOf<engine::sdk::AdNetwork>(eng.get()); }
    [[nodiscard]] std::optional<AdFormat> onScreen() { return net().showingFormat(); }
    void Resume() {
        eng->SetPaused(true);
        Frames(1);
        eng->SetPaused(false);
        Frames(1);
    }

    AdMob* ads = nullptr;
};

TEST_F(AdMobTest, InterstitialsKeepTheIntervalAndAnswerEveryCallerOnce) {
    ToReady();
    int closed = 0;
    // Within the first interval after start-up: no advert, the caller goes on at once.
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(onScreen());

    ads->SetIntersitialInterval(0);
    EXPECT_FLOAT_EQ(ads->InterstitialInterval, 120.0f);
    ads->SetIntersitialInterval(30);
    EXPECT_FLOAT_EQ(ads->InterstitialInterval, 30.0f);
    // The running countdown is not restarted by a new interval.
    Seconds(121);
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    Frames(2);
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
    EXPECT_TRUE(ads->IsInterstitialShow());
    EXPECT_TRUE(ads->openAdsDisable);

    // Asked again while it is showing: ignored, and that callback never runs.
    int ignored = 0;
    ads->ShowInterstitial([&] { ++ignored; }, true);
    net().CloseShowing();
    Frames(2);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(ignored, 0);
    EXPECT_FALSE(ads->openAdsDisable);
    EXPECT_EQ(ads->interstitialState, AdMob::InterstitialState::Loading);

    // The countdown restarted at the show: 30 seconds must pass again.
    Seconds(5);
    ASSERT_TRUE(ads->IsInterstitialReady());
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 3);
    EXPECT_FALSE(onScreen());
    Seconds(26);
    ads->ShowInterstitial([&] { ++closed; });
    Frames(2);
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
    // A forced one comes whatever the countdown says, and leaves it alone.
    net().CloseShowing();
    Seconds(2);
    EXPECT_EQ(closed, 4);
    float timer = ads->interstitialTimer;
    ads->ShowInterstitial([&] { ++closed; }, true);
    Frames(2);
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
    EXPECT_NEAR(ads->interstitialTimer, timer, 0.1f);
    net().CloseShowing();
    Frames(2);
    EXPECT_EQ(closed, 5);
}

TEST_F(AdMobTest, NothingTheGameStartsCoversAReveal) {
    ToReady();
    Seconds(121);
    int closed = 0;
    {
        auto reveal = AdMob::Hold("reveal");
        auto purchase = AdMob::Hold("purchase");
        EXPECT_TRUE(AdMob::IsBusy());
        EXPECT_EQ(AdMob::BusyReasons(), (std::vector<std::string>{"reveal", "purchase"}));
        ads->ShowInterstitial([&] { ++closed; });
        EXPECT_EQ(closed, 1);
        Resume();
        EXPECT_FALSE(onScreen());
        purchase.reset();
        EXPECT_TRUE(AdMob::IsBusy());
        // The player's own video is not held back.
        bool earned = false;
        ads->ShowReward([&](bool ok) { earned = ok; });
        Frames(2);
        EXPECT_EQ(onScreen(), AdFormat::Rewarded);
        Seconds(6);
        net().CloseShowing();
        Frames(3);
        EXPECT_TRUE(earned);
    }
    EXPECT_FALSE(AdMob::IsBusy());
    Seconds(1);
    // The countdown did not restart when the gate skipped the interstitial.
    ads->ShowInterstitial([&] { ++closed; });
    Frames(2);
    EXPECT_EQ(onScreen(), AdFormat::Interstitial);
}

TEST_F(AdMobTest, RewardedVideosReportOneResultFromTheFrameStep) {
    ToReady();
    struct Case {
        const char* what;
        double watch;  // seconds before the player closes it
        bool earned;
    };
    for (const Case& c : {Case{"watched to the end", 6.0, true}, Case{"closed early", 1.0, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ads->IsRewardReady());
        std::vector<bool> results;
        ads->ShowReward([&](bool ok) { results.push_back(ok); });
        EXPECT_TRUE(ads->IsRewardShow());
        EXPECT_TRUE(results.empty());
        Frames(2);
        EXPECT_EQ(onScreen(), AdFormat::Rewarded);
        Seconds(c.watch);
        net().CloseShowing();
        Seconds(0.5);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.earned);
        EXPECT_FALSE(ads->IsRewardShow());
        // The next video is on its way.
        Seconds(1);
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(AdMobTest, AVideoThatIsNotThereAnswersFalseAndIsFetchedAgainLater) {
    engine::Settings::Set("ads.rewarded.failLoad", true);
    for (int i = 0; i < 120; ++i) Frames(1);
    EXPECT_EQ(ads->rewardState, AdMob::RewardState::LoadFailed);
    EXPECT_FALSE(ads->IsRewardReady());
    std::vector<bool> results;
    ads->ShowReward([&](bool ok) { results.push_back(ok); });
    Seconds(0.3);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(onScreen());

    // Loading is tried again every 20 seconds.
    engine::Settings::Set("ads.rewarded.failLoad", false);
    Seconds(21);
    EXPECT_TRUE(ads->IsRewardReady());
    engine::Settings::Set("ads.rewarded.failLoad", false);

    // A video that cannot be shown still answers its caller.
    engine::Settings::Set("ads.failShow", true);
    results.clear();
    ads->ShowReward([&](bool ok) { results.push_back(ok); });
    Seconds(0.5);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(onScreen());
}

TEST_F(AdMobTest, TheRemoveAdsFlagIsSavedAndSilencesEveryFormat) {
    ToReady();
    EXPECT_TRUE(net().bannerRoot() && net().bannerRoot()->activeSelf());
    EXPECT_GT(ads->BannerHeight(), 0.0f);
    AdMob::SetRemoveAd(true);
    EXPECT_EQ(PlayerPrefsEx::GetString("RemoveAd"), "RemoveAd");
    Frames(2);
    EXPECT_FALSE(net().bannerRoot()->activeSelf());
    EXPECT_EQ(ads->BannerHeight(), 0.0f);

    // After a restart the flag holds before the network has even started.
    Frames(1);
    StartEngine();
    engine::sdk::InstallAll(*eng);
    ads = AdMob::Instance();
    EXPECT_TRUE(ads->IsRewardReady());
    ads->Initialize();
    EXPECT_TRUE(ads->isRemoveAd);
    ToReady();
    Seconds(121);
    int closed = 0;
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    std::vector<bool> results;
    ads->ShowReward([&](bool ok) { results.push_back(ok); });
    Seconds(0.4);
    EXPECT_TRUE(results.empty());
    Seconds(0.3);
    EXPECT_EQ(results, std::vector<bool>{true});
    Resume();
    EXPECT_FALSE(onScreen());
}

TEST_F(AdMobTest, TheAppOpenAdvertStopsGameTimeWhileItCoversTheScreen) {
    ToReady();
    ASSERT_TRUE(ads->hasAppOpenAd());
    Resume();
    Frames(2);
    EXPECT_EQ(onScreen(), AdFormat::AppOpen);
    EXPECT_TRUE(ads->isShowingAppOpenAd);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Coming back again while it is up shows no second one.
    Resume();
    EXPECT_EQ(onScreen(), AdFormat::AppOpen);
    net().CloseShowing();
    Frames(2);
    EXPECT_FALSE(ads->isShowingAppOpenAd);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(onScreen());
    Seconds(2);
    EXPECT_TRUE(ads->hasAppOpenAd());

    // Coming back from an interstitial counts as its close, not as a reason for an app-open advert.
    Seconds(121);
    int closed = 0;
    ads->ShowInterstitial([&] { ++closed; });
    Frames(2);
    ASSERT_EQ(onScreen(), AdFormat::Interstitial);
    Resume();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads->interstitialState, AdMob::InterstitialState::Loading);
    EXPECT_NE(onScreen(), AdFormat::AppOpen);
}

}  // namespace

namespace {

// No ad network at all (a build or test without the platform services): every video still answers.
class AdMobWithoutNetworkTest : public HeadlessGame {};

TEST_F(AdMobWithoutNetworkTest, VideosAnswerAndInterstitialsPassThrough) {
    auto* ads = AdMob::Instance();
    ads->Initialize();
    EXPECT_TRUE(Logged("there is no ad network"));
    std::vector<bool> results;
    ads->ShowReward([&](bool ok) { results.push_back(ok); });
    Seconds(0.3);
    EXPECT_EQ(results, std::vector<bool>{false});
    int closed = 0;
    ads->ShowInterstitial([&] { ++closed; }, true);
    EXPECT_EQ(closed, 1);

    // With adverts removed the reward comes without any video.
    AdMob::SetRemoveAd(true);
    ads->Initialize();
    EXPECT_TRUE(ads->IsRewardReady());
    ads->ShowReward([&](bool ok) { results.push_back(ok); });
    Seconds(0.7);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

}  // namespace
