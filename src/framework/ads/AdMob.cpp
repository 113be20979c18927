/*
 * Runs the banner, interstitial, rewarded and app-open adverts on top of the engine's ad network.
 * Initialize starts the network, whose answer moves step to Initialized; the next Update requests
 * the four kinds and sets Ready, and from then on _ServeReady runs the timers. Rewarded callbacks
 * only record a state, and the caller's result is handed out from Update. The busy gate holds back
 * interstitial and app-open adverts, and openAdsDisable keeps an app-open advert from following
 * another full-screen one. Callbacks that capture this also carry a watch on life_ and do nothing
 * once it has ended.
 */
#include "framework/ads/AdMob.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/sdk/Ads.h"
#include "engine/sdk/Sdk.h"
#include "framework/analytics/AnalyticsEx.h"
#include "framework/core/DeferredCall.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/scene/SceneManager.h"

namespace Client::Framework {
namespace {

using engine::Log;
namespace sdk = engine::sdk;

// Reasons held by the busy gate, by token id. Process-wide: screens may hold a token before the
// controller exists.
struct BusyGate {
    std::map<int, std::string> held;
    int next = 1;
};
BusyGate& gate() { return engine::Process().value_or<BusyGate>(); }

// Stream formatting keeps the log short: 30 prints as "30", where std::to_string would give
// "30.000000".
std::string floatText(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

void AdMob::Awake() {
    AppID = engine::Settings::GetString("ads.appId", "ca-app-pub-lumirose~0000000001");
    BannerID = engine::Settings::GetString("ads.bannerId", "lumirose/banner");
    InterstitialID = engine::Settings::GetString("ads.interstitialId", "lumirose/interstitial");
    RewardID = engine::Settings::GetString("ads.rewardId", "lumirose/rewarded");
    OpenAdID = engine::Settings::GetString("ads.openAdId", "lumirose/appopen");
}

// The network may still hold callbacks that point here; ending life_ makes them return before they
// touch this object.
void AdMob::OnDestroy() { life_.End(); }

sdk::AdNetwork* AdMob::network() const { return engine::sdk::ServiceOf<engine::sdk::AdNetwork>(engine()); }

// The stored mark is the key's own text, so a missing or different value means adverts are not
// removed.
bool AdMob::IsRemoveAd() { return PlayerPrefsEx::GetString(RemoveAdKey) == RemoveAdKey; }

void AdMob::SetRemoveAd(bool removed) {
    // Stored first, so the choice is kept even when no controller exists yet; Initialize reads it
    // back.
    PlayerPrefsEx::SetString(RemoveAdKey, removed ? RemoveAdKey : "");
    if (HasInstance()) {
        auto* ads = Instance();
        // Must be set before ShowBanner, which hides the banner whenever isRemoveAd is true,
        // whatever it is asked.
        ads->isRemoveAd = removed;
        ads->ShowBanner(!removed);
    }
}

// Each hold gets its own id, and the token's deleter erases just that entry. Two holds with the
// same reason, ids 1 and 2, keep the gate busy until both tokens are released.
AdMob::BusyToken AdMob::Hold(const std::string& reason) {
    int id = gate().next++;
    gate().held[id] = reason;
    return BusyToken(new int(id), [](void* p) {
        auto* idp = static_cast<int*>(p);
        gate().held.erase(*idp);
        delete idp;
    });
}

bool AdMob::IsBusy() { return !gate().held.empty(); }

std::vector<std::string> AdMob::BusyReasons() {
    std::vector<std::string> reasons;
    // The map is ordered by id, so the oldest hold comes first; ShowInterstitial logs that one.
    for (auto& [id, reason] : gate().held) reasons.push_back(reason);
    return reasons;
}

void AdMob::Initialize() {
    Log::Info("AdMob.Initialize");
    // Read again on every call, even when the network was started before.
    isRemoveAd = IsRemoveAd();
    if (initilaized) return;
    auto* net = network();
    // initilaized stays false here, so a later call can try again, and ShowInterstitial meanwhile
    // runs its callback at once.
    if (!net) {
        Log::Warning("AdMob: there is no ad network; adverts stay off in this run");
        return;
    }
    // Set before the call below, so an answer that comes at once is not overwritten.
    step = Step::Initializing;
    // Starts full, so an interstitial that is not forced waits one whole interval, counted only
    // once step is Ready.
    interstitialTimer = InterstitialInterval;
    net->Initialize([this, live = life_.watch()](const std::vector<sdk::AdapterStatus>& adapters) {
        if (!live) return;
        for (auto& a : adapters) {
            if (a.state == sdk::AdapterStatus::State::NotReady)
                Log::Info("Adapter: " + a.name + " not ready.");
            else
                Log::Info("Adapter: " + a.name + " is initialized.");
        }
        step = Step::Initialized;
    });
    // Means the start was asked for, not that it finished; step tells when the network has
    // answered.
    initilaized = true;
}

void AdMob::SetIntersitialInterval(float time) {
    Log::Info("AdMob.SetIntersitialInterval:" + floatText(time));
    if (time == 0) time = DefaultInterstitialInterval;
    // A negative interval from the server would let adverts come every frame; it counts as unset too.
    if (time < 0) {
        Log::Warning("AdMob: a negative interstitial interval is ignored; using " +
                     floatText(DefaultInterstitialInterval));
        time = DefaultInterstitialInterval;
    }
    // Used when the timer is next set. A countdown already running keeps its value: with 20
    // seconds left, a new interval of 60 still lets the next advert come after 20.
    InterstitialInterval = time;
}

void AdMob::Update() {
    if (!initilaized || step != Step::Ready) {
        // Before the network is up (or with none at all) a video asked for still gets its answer.
        if (rewardState == RewardState::SuccessClose || rewardState == RewardState::FailedClose)
            _ServeReady(engine::Time::deltaTime());
        if (!initilaized) return;
    }
    // The first requests are made here rather than in the network's callback, and step then leaves
    // Initialized so they are made once.
    if (step == Step::Initialized) {
        _RequestBanner();
        _LoadAppOpen();
        _RequestInterstitial();
        _RequestReward();
        if (auto* net = network()) net->InitializeMediationAdapter();
        step = Step::Ready;
        return;
    }
    if (step == Step::Ready) _ServeReady(engine::Time::deltaTime());
}

// Also called before step is Ready, to finish a rewarded request, hence the step check on the
// interstitial timer.
void AdMob::_ServeReady(float dt) {
    if (step == Step::Ready && interstitialTimer > 0) interstitialTimer -= dt;
    switch (rewardState) {
        case RewardState::None:
        case RewardState::LoadFailed:
            // A failed show is answered before the retry timer runs, and its break leaves the
            // timer for the next frame.
            if (failedToShow_) {
                failedToShow_ = false;
                _Deliver(false);
                break;
            }
            interval += dt;
            // _RequestReward moves the state to Loading, which stops this timer. With no network
            // the state stays, and the next try comes after another full interval.
            if (interval >= ReloadInterval) {
                interval = 0;
                _RequestReward();
            }
            break;
        case RewardState::SuccessClose:
            openAdsDisable = false;
            // The request after this moves the state on. If there is no network the state stays,
            // but _Deliver has already emptied the callback, so later frames call nothing.
            _Deliver(true);
            _RequestReward();
            break;
        case RewardState::FailedClose:
            failedInterval += dt;
            // The earned event may come after the close, so failure waits a little for
            // _OnRewardEarned to turn it into success. With frames of 0.04 seconds the sum goes
            // 0.04, 0.08, 0.12, and the third frame reports false.
            if (failedInterval > 0.1f) {
                openAdsDisable = false;
                _Deliver(false);
                _RequestReward();
            }
            break;
        default:
            break;
    }
}

void AdMob::_Deliver(bool success) {
    // Taken out and cleared before the call, so it runs once and the callback may store a new one
    // through ShowReward. The explicit clear is needed because a moved-from std::function has no
    // specified content.
    auto cb = std::move(onRewardFinished);
    onRewardFinished = nullptr;
    if (cb) cb(success);
}

// ---- banner -----------------------------------------------------------------------------------------

void AdMob::_RequestBanner() {
    auto* net = network();
    if (!net) return;
    if (banner) banner->Destroy();
    // A setting of zero or less still gives a width of 1.
    int width = std::max(1, engine::Settings::GetInt("ads.screenWidthDp", 360));
    banner = net->CreateBanner(BannerID, sdk::AdNetwork::AnchoredAdaptiveBannerSize(width), sdk::AdPosition::Bottom);
    banner->onBannerLoaded = [] {};
    banner->onBannerFailedToLoad = [](const sdk::AdError&) {};
    banner->onBannerOpening = [] {};
    banner->onBannerClosed = [] {};
    // With adverts removed the banner is still created and loaded, but hidden, so ShowBanner can
    // bring it up if the removal is undone.
    if (isRemoveAd) banner->Hide();
    banner->Load();
}

void AdMob::ShowBanner(bool active) {
    if (!initilaized || !banner) return;
    if (isRemoveAd || !active)
        banner->Hide();
    else
        banner->Show();
}

bool AdMob::bannerShown() const { return banner && !banner->destroyed() && banner->visible(); }

// Zero when no loaded banner is visible. Otherwise the banner's height is scaled by 640 over the
// screen width in dp: at 360 the factor is about 1.78, so a height of 50 gives about 88.9. The
// lower limit of 1 keeps the division from a zero width.
float AdMob::BannerHeight() const {
    if (!banner || !banner->IsLoaded() || !banner->visible() || banner->destroyed()) return 0;
    float perDp = 640.0f / static_cast<float>(std::max(1.0, engine::Settings::GetDouble("ads.screenWidthDp", 360)));
    return static_cast<float>(banner->size().height) * perDp;
}

// ---- interstitial -----------------------------------------------------------------------------------

void AdMob::_RequestInterstitial() {
    auto* net = network();
    if (!net) return;
    Log::Info("AdMob.RequestInterstitial");
    interstitial = net->CreateInterstitial(InterstitialID);
    auto live = life_.watch();
    interstitial->onAdFailedToLoad = [this, live](const sdk::AdError& e) {
        if (!live) return;
        Log::Info("OnAdFailedToLoad:" + e.message);
        interstitialState = InterstitialState::LoadFailed;
    };
    interstitial->onAdLoaded = [this, live] {
        if (!live) return;
        Log::Info("OnAdLoaded:");
        interstitialState = InterstitialState::Loaded;
    };
    interstitial->onAdClosed = [this, live] {
        if (!live) return;
        Log::Info("AdMob Close Interstitial!!!!");
        _ReloadInterstitial();
    };
    // Set before Load, since a load that answers at once would otherwise have its Loaded or
    // LoadFailed overwritten.
    interstitialState = InterstitialState::Loading;
    interstitial->Load();
}

// Ends one interstitial and starts loading the next. It is reached from the advert's close event,
// or from OnApplicationPause when the app returns while the state is still Showing.
void AdMob::_ReloadInterstitial() {
    Log::Info("ReLoadAdMobInterstitial");
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    _RequestInterstitial();
    openAdsDisable = false;
    // Taken out before the call so it runs once. The new request has already replaced the Showing
    // state by then, so the callback may ask for another interstitial.
    auto cb = std::move(onInterstitialClosed);
    onInterstitialClosed = nullptr;
    if (cb) cb();
}

// While one interstitial is showing, a further call is ignored and its onClosed is not run. On the
// other paths onClosed runs when the advert ends, or at once if none is shown. force skips the
// timer, but not the removal mark or the busy gate.
void AdMob::ShowInterstitial(std::function<void()> onClosed, bool force) {
    if (interstitialState == InterstitialState::Showing) return;
    if ((force || interstitialTimer <= 0) && initilaized) {
        if (IsRemoveAd()) {
            Log::Info("ShowInterstitial : removeAds");
        } else if (IsBusy()) {
            Log::Info("ShowInterstitial : busy (" + BusyReasons().front() + ")");
        } else {
            // Copied, not moved, because the last line still needs onClosed when the advert is not
            // loaded.
            onInterstitialClosed = onClosed;
            if (interstitial && interstitial->IsLoaded()) {
                // The state, timer and openAdsDisable are set before Show, so a close reported
                // during the call finds them in place and _ReloadInterstitial can undo them.
                interstitialState = InterstitialState::Showing;
                // A forced advert leaves the countdown as it was.
                if (!force) interstitialTimer = InterstitialInterval;
                Log::Info("AdMob.ShowInterstitial");
                openAdsDisable = true;
                interstitial->Show();
                return;
            }
            // Not loaded: the callback runs now, so it must not run a second time later.
            onInterstitialClosed = nullptr;
        }
    }
    if (onClosed) onClosed();
}

// ---- rewarded video ---------------------------------------------------------------------------------

void AdMob::_RequestReward() {
    auto* net = network();
    if (!net) return;
    _rewardedAd = net->CreateRewarded(RewardID);
    auto live = life_.watch();
    _rewardedAd->onAdLoaded = [this, live] {
        if (!live) return;
        Log::Info("AdmobPlugin: HandleRewardBasedVideoLoaded event received");
        rewardState = RewardState::Loaded;
    };
    _rewardedAd->onAdFailedToLoad = [this, live](const sdk::AdError& e) {
        if (!live) return;
        Log::Info("AdmobPlugin: HandleRewardBasedVideoFailedToLoad event received with message: " + e.message);
        rewardState = RewardState::LoadFailed;
    };
    _rewardedAd->onAdFailedToShow = [this, live](const sdk::AdError& e) {
        if (!live) return;
        Log::Info("HandleRewardedAdFailedToShow event received with message: " + e.message);
        // LoadFailed puts _ServeReady into the branch that answers the caller and then retries.
        rewardState = RewardState::LoadFailed;
        // The caller still hears that no reward came; the retry timer loads the next video.
        failedToShow_ = onRewardFinished != nullptr;
    };
    _rewardedAd->onAdOpened = [this, live] {
        if (!live) return;
        Log::Info("AdmobPlugin: HandleRewardBasedVideoOpened event received");
        rewardState = RewardState::Playing;
    };
    _rewardedAd->onUserEarnedReward = [this, live](const sdk::AdReward&) {
        if (!live) return;
        Log::Info("AdmobPlugin: HandleRewardBasedVideoRewarded event received");
        _OnRewardEarned();
    };
    _rewardedAd->onAdClosed = [this, live] {
        if (!live) return;
        Log::Info("AdmobPlugin: HandleRewardBasedVideoClosed event received");
        _OnRewardClosed();
    };
    // Set before Load for the same reason as with the interstitial.
    rewardState = RewardState::Loading;
    Log::Info("AdmobPlugin: RequestRewardBasedVideo");
    _rewardedAd->Load();
}

// The earned and closed events may come in either order. Earned first goes Playing, PlaySuccess,
// SuccessClose; closed first goes Playing, FailedClose, SuccessClose, provided _ServeReady has not
// yet reported the failure.
void AdMob::_OnRewardEarned() {
    rewardState = rewardState == RewardState::FailedClose ? RewardState::SuccessClose : RewardState::PlaySuccess;
}

void AdMob::_OnRewardClosed() {
    rewardState = rewardState == RewardState::PlaySuccess ? RewardState::SuccessClose : RewardState::FailedClose;
}

// The result does not come during this call: each path ends in a state that Update turns into the
// callback. The old wait and failure marks are cleared first so they cannot answer for the new
// request.
void AdMob::ShowReward(std::function<void(bool)> onFinished) {
    failedInterval = 0;
    failedToShow_ = false;
    onRewardFinished = std::move(onFinished);
    if (isRemoveAd) {
        rewardState = RewardState::Playing;
        // With adverts removed the reward is given without a video. After half a second the two
        // steps of a watched one are replayed, which ends in SuccessClose.
        DeferredCall::CallWaitForSeconds(0.5f, [this, live = life_.watch()] {
            if (!live) return;
            _OnRewardEarned();
            _OnRewardClosed();
        });
        return;
    }
    if (!_rewardedAd || !_rewardedAd->IsLoaded()) {
        // With nothing loaded this is handled as a video closed without a reward, so the caller
        // hears false after the short wait and a new video is requested.
        _OnRewardClosed();
        return;
    }
    // Stays set until _ServeReady handles the close, so returning from the video does not bring up
    // an app-open advert.
    openAdsDisable = true;
    rewardState = RewardState::Playing;
    Log::Info("AdmobPlugin: Show");
    _rewardedAd->Show();
}

bool AdMob::IsRewardReady() const {
    // ShowReward needs no loaded video in this case.
    if (IsRemoveAd()) return true;
    return _rewardedAd && _rewardedAd->IsLoaded();
}

bool AdMob::IsRewardShow() const {
    return rewardState == RewardState::Playing || rewardState == RewardState::PlaySuccess ||
           rewardState == RewardState::PlayFailed;
}

// ---- app-open advert --------------------------------------------------------------------------------

void AdMob::_LoadAppOpen() {
    auto* net = network();
    if (!net) return;
    Log::Info("Requesting App OpenAd.");
    net->LoadAppOpen(
        OpenAdID, sdk::AdOrientation::Portrait,
        [this, live = life_.watch()](std::shared_ptr<sdk::FullScreenAd> ad, const sdk::AdError* error) {
            if (!live) return;
            if (error || !ad) {
                Log::Info("AppOpenAd load failed, error: " + (error ? error->message : std::string("no advert")));
                return;
            }
            Log::Info("AppOpenAd loaded. Please background the app and return.");
            // Only kept here; OnApplicationPause shows it when the app comes back to the front.
            appOpenAd = std::move(ad);
        });
}

void AdMob::_ShowAppOpen() {
    if (isShowingAppOpenAd || forceHideOpenAd || openAdsDisable) return;
    if (SceneManager::HasInstance() && SceneManager::Instance()->IsFading()) return;
    if (IsRemoveAd() || !appOpenAd || IsBusy()) return;
    auto live = life_.watch();
    appOpenAd->onAdClosed = [this, live] {
        if (!live) return;
        Log::Info("AdMob OpenAd:Closed app open ad");
        // The shown advert is dropped and a new one is loaded for the next return to the app.
        appOpenAd.reset();
        isShowingAppOpenAd = false;
        engine::Time::setTimeScale(1);
        _LoadAppOpen();
    };
    appOpenAd->onAdFailedToShow = [this, live](const sdk::AdError& e) {
        if (!live) return;
        Log::Info("AdMob OpenAd:Failed to present the ad (reason: " + e.message + ")");
        // Game time is left alone here, since it is stopped only in onAdOpened.
        appOpenAd.reset();
        _LoadAppOpen();
    };
    appOpenAd->onAdOpened = [this, live] {
        if (!live) return;
        Log::Info("AdMob OpenAd:Displayed app open ad");
        isShowingAppOpenAd = true;
        engine::Time::setTimeScale(0);
    };
    appOpenAd->onAdImpression = [] { Log::Info("AdMob OpenAd:Recorded ad impression"); };
    appOpenAd->onAdPaid = [](const sdk::AdValue& v) {
        Log::Info("AdMob OpenAd:Received paid event. (currency: " + v.currencyCode +
                  ", value: " + std::to_string(v.valueMicros));
    };
    appOpenAd->Show();
}

// Acts on the return to the app, not on leaving it. An interstitial still marked as showing is
// treated as closed, which runs its callback; one that is loading holds the app-open advert back.
void AdMob::OnApplicationPause(bool paused) {
    if (paused || !initilaized) return;
    if (interstitialState == InterstitialState::Loading) return;
    if (interstitialState == InterstitialState::Showing) {
        _ReloadInterstitial();
        return;
    }
    _ShowAppOpen();
}

// Despite its name, onClosed receives the success flag that _Deliver passes on.
void AdMobAds::ShowReward(std::function<void(bool)> onClosed) { AdMob::Instance()->ShowReward(std::move(onClosed)); }

void AdMobAds::LogEvent(const std::string& eventName, const std::string& value) {
    AnalyticsEx::Event(eventName, value);
}

LUMIROSE_COMPONENT(AdMob, "AdMob") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
