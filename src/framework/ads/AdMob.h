#pragma once

// The game's one advert controller: a banner along the bottom, interstitials between screens (no more
// often than an interval), rewarded videos that report whether the reward was earned, and app-open
// adverts when the player comes back to the game. It drives the ad network of the platform layer and
// keeps a small state machine per full-screen format; results reach callers only from its per-frame step.
//
// The busy gate: screens that must not be covered by an advert the game starts on its own (a card
// reveal, a dialog while it opens, a purchase) hold a token from AdMob::Hold("reason") for as long as
// that lasts. While any token is held no interstitial and no app-open advert is shown; an interstitial
// asked for meanwhile is skipped and its callback runs at once. Rewarded videos are started by the
// player and are not gated.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "framework/core/AdService.h"
#include "framework/core/Singleton.h"

namespace engine::sdk {
class AdNetwork;
class BannerAd;
class FullScreenAd;
}  // namespace engine::sdk

namespace Client::Framework {

class AdMob : public GameSingleton<AdMob> {
public:
    enum class Step { Initializing = 0, Initialized = 1, Ready = 2 };
    enum class InterstitialState { None = 0, Loading = 1, Loaded = 2, Showing = 3, LoadFailed = 4 };
    enum class RewardState {
        None = 0,
        Initalised = 1,
        Loading = 2,
        LoadFailed = 3,
        Loaded = 4,
        Playing = 5,
        PlaySuccess = 6,
        PlayFailed = 7,
        SuccessClose = 8,
        FailedClose = 9,
        Finished = 10,
    };

    static constexpr float ReloadInterval = 20.0f;
    static constexpr float DefaultInterstitialInterval = 120.0f;
    // The saved string under this key equals the key when adverts are removed.
    static constexpr const char* RemoveAdKey = "RemoveAd";

    // Unit ids (settings ads.appId, ads.bannerId, ads.interstitialId, ads.rewardId, ads.openAdId).
    std::string AppID, BannerID, InterstitialID, RewardID, OpenAdID;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Starts the ad network once per process; every call re-reads the remove-ads flag.
    void Initialize() override;

    void SetIntersitialInterval(float time);
    // onClosed runs when the interstitial closes, or at once when none is shown; never when one is
    // already on screen.
    void ShowInterstitial(std::function<void()> onClosed, bool force = false);
    [[nodiscard]] bool IsInterstitialReady() const { return interstitialState == InterstitialState::Loaded; }
    [[nodiscard]] bool IsInterstitialShow() const { return interstitialState == InterstitialState::Showing; }

    void ShowReward(std::function<void(bool)> onFinished);
    [[nodiscard]] bool IsRewardReady() const;
    [[nodiscard]] bool IsRewardShow() const;

    void ShowBanner(bool active);
    void ShowBigBanner(bool) {}
    void MediationTest() {}
    [[nodiscard]] static std::string _GetID(const std::string& id) { return id; }

    // The saved remove-ads flag.
    [[nodiscard]] static bool IsRemoveAd();
    static void SetRemoveAd(bool removed);

    // The busy gate (see the top of this file). Release the token to end the hold.
    using BusyToken = std::shared_ptr<void>;
    [[nodiscard]] static BusyToken Hold(const std::string& reason);
    [[nodiscard]] static bool IsBusy();
    [[nodiscard]] static std::vector<std::string> BusyReasons();

    // The banner's height in canvas units while it is on screen, else 0 (for layouts that leave room).
    [[nodiscard]] float BannerHeight() const;
    // Whether the banner is meant to be on screen (it may still be loading).
    [[nodiscard]] bool bannerShown() const;

    // State, readable for the screens and tests.
    bool initilaized = false;
    Step step = Step::Initializing;
    bool isRemoveAd = false;
    bool forceHideOpenAd = false;
    bool openAdsDisable = false;
    bool isShowingAppOpenAd = false;
    float InterstitialInterval = DefaultInterstitialInterval;
    float interstitialTimer = 0;
    InterstitialState interstitialState = InterstitialState::None;
    RewardState rewardState = RewardState::None;
    float interval = 0;
    float failedInterval = 0;
    [[nodiscard]] bool hasAppOpenAd() const { return appOpenAd != nullptr; }

private:
    [[nodiscard]] engine::sdk::AdNetwork* network() const;
    void _RequestBanner();
    void _RequestInterstitial();
    void _ReloadInterstitial();
    void _RequestReward();
    void _LoadAppOpen();
    void _ShowAppOpen();
    void _OnRewardEarned();
    void _OnRewardClosed();
    void _Deliver(bool success);
    void _ServeReady(float dt);

    std::function<void()> onInterstitialClosed;
    std::function<void(bool)> onRewardFinished;
    bool failedToShow_ = false;  // a video that could not be shown still answers its caller, with false
    std::shared_ptr<engine::sdk::BannerAd> banner;
    std::shared_ptr<engine::sdk::FullScreenAd> interstitial, _rewardedAd, appOpenAd;
    engine::Lifetime life_;  // what the network's callbacks check
};

// The advert service of the game context, through the controller: the rewarded video, and its
// analytics event as a custom event of the engine's analytics service.
class AdMobAds : public IAds {
public:
    void ShowReward(std::function<void(bool)> onClosed) override;
    void LogEvent(const std::string& eventName, const std::string& value) override;
};

}  // namespace Client::Framework
