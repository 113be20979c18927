/*
 * Acts as an ad network inside the engine: house adverts are loaded on timers, filled or refused
 * by settings, and drawn with the engine's own UI. The advert objects hold state and callbacks and
 * pass requests to AdNetwork, which checks and changes the state and reports through EmitFor.
 * Frame drives it all: timers first, then the rewarded countdown, then the callback queue. Adverts
 * and network watch each other's lifetime, as either may go first. One full-screen advert at most
 * is on screen, in showing_, while the bar shows the newest banner that is loaded and visible.
 */
#include "engine/sdk/Ads.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/sdk/HouseArt.h"
#include "engine/sdk/OverlayKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::sdk {
namespace {

// Above message boxes and scene fades; below native alerts and the review sheet.
constexpr int kBannerOrder = 5000;
constexpr int kOverlayOrder = 6000;

// The middle part of a setting's name, as in "ads.rewarded.loadDelay", so these words must match
// the settings; AdFormatName has its own spelling.
const char* formatKey(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "appOpen";
    }
    return "banner";
}

// Used when no paidMicros setting exists. Micros are millionths of the currency unit, so 12000 is
// 0.012.
double defaultPaidMicros(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return 800;
        case AdFormat::Interstitial:
            return 12000;
        case AdFormat::Rewarded:
            return 25000;
        case AdFormat::AppOpen:
            return 9000;
    }
    return 0;
}

// Takes channels from 0 to 255, but alpha already from 0 to 1: 51 becomes 0.2.
Color rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

std::string describe(const FullScreenAd& ad) {
    return std::string(formatKey(ad.format())) + " advert (" + ad.unitId() + ")";
}

}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::AppOpen:
            return "AppOpen";
    }
    return "Banner";
}

// ---- adverts ----------------------------------------------------------------------------------------

FullScreenAd::FullScreenAd(AdNetwork& network, AdFormat format, std::string unitId)
    : network_(&network), networkAlive_(network.life_.watch()), format_(format), unitId_(std::move(unitId)) {}

// An advert dropped while on screen takes its overlay down with it, through Destroy.
FullScreenAd::~FullScreenAd() { Destroy(); }

// The raw pointer is handed out only while the network lives. Afterwards this is null, and Load
// and Show do nothing.
AdNetwork* FullScreenAd::network() const { return networkAlive_ ? network_ : nullptr; }

void FullScreenAd::Load() {
    if (auto* n = network()) n->StartLoad(*this);
}

void FullScreenAd::Show() {
    if (auto* n = network()) n->StartShow(*this);
}

void FullScreenAd::Destroy() {
    if (state_ == State::Destroyed) return;
    bool wasShowing = state_ == State::Showing;
    // Set before the network is told. The raised generation makes a load timer still running give
    // up when it fires. A second call returns at the top, so the destructor may follow an explicit
    // Destroy.
    state_ = State::Destroyed;
    ++generation_;
    if (wasShowing)
        if (auto* n = network()) n->Forget(*this);
}

BannerAd::BannerAd(AdNetwork& network, std::string unitId, AdSize size, AdPosition position)
    : network_(&network),
      networkAlive_(network.life_.watch()),
      unitId_(std::move(unitId)),
      size_(size),
      position_(position) {}

BannerAd::~BannerAd() { Destroy(); }

AdNetwork* BannerAd::network() const { return networkAlive_ ? network_ : nullptr; }

void BannerAd::Load() {
    if (auto* n = network()) n->StartLoad(*this);
}

void BannerAd::Show() {
    // Only the wish is stored: a banner still loading appears when its load ends, as StartLoad
    // calls BannerChanged then.
    visible_ = true;
    if (auto* n = network()) n->BannerChanged();
}

void BannerAd::Hide() {
    visible_ = false;
    if (auto* n = network()) n->BannerChanged();
}

void BannerAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = false;
    ++generation_;
    if (auto* n = network()) {
        // The network lists banners by raw pointer, so the entry must go before the object does.
        // BannerChanged then gives the bar to another banner or hides it.
        std::erase(n->banners_, this);
        n->BannerChanged();
    }
}

// ---- the network ------------------------------------------------------------------------------------

struct AdNetwork::Ui {
    struct Art {
        std::shared_ptr<OverlayArt> overlay;
        HouseArt house;
    };
    std::shared_ptr<OverlayArt> art;
    HouseArt house;
    bool painted = false;
    // The pictures take a few tens of milliseconds to paint: they are painted on a worker from the
    // moment the network starts, so the frame that first shows a banner or an advert does not stall.
    std::future<Art> painting;
    // Each use checks get() for null, as the objects belong to the world and may be gone before
    // this record.
    Handle<SceneObject> overlay, countdown, continueButton, banner, bar;
    Handle<Text> countdownText, footer;
    Handle<Image> countdownRing;

    static Art PaintAll() { return {OverlayArt::Make(), HouseArt::Paint()}; }
    void StartPainting() {
        // A valid future means a worker has already been asked; asking again would paint
        // everything twice.
        if (painted || painting.valid()) return;
        try {
            // std::async throws when no thread can be started. The future then stays empty, and
            // Paint does the work on the calling thread.
            painting = std::async(std::launch::async, &Ui::PaintAll);
        } catch (const std::system_error& e) {
            Log::Warning(std::string("ads: painting the advert pictures where they are first needed (no worker: ") +
                         e.what() + ")");
        }
    }
    void Paint() {
        if (painted) return;
        // get() waits if the worker is not done yet and leaves the future empty, so the painted
        // flag is what stops a second painting.
        Art done = painting.valid() ? painting.get() : PaintAll();
        art = std::move(done.overlay);
        house = std::move(done.house);
        painted = true;
    }
};

// Wraps a callback so that it runs only if the advert still exists and is not destroyed when its
// turn comes. The watch is tested before the raw pointer is touched. It is a template so that
// banners and full-screen adverts share the rule.
template <class Ad, class F>
void AdNetwork::EmitFor(Ad& ad, F call) {
    auto alive = ad.life_.watch();
    Ad* target = &ad;
    Emit([alive, target, call] {
        if (!alive || target->destroyed()) return;
        call(*target);
    });
}

AdNetwork::AdNetwork(Engine& engine) : link_(engine), ui_(std::make_unique<Ui>()) {
    link_.OnFrame([this](float dt) { Frame(dt); });
    link_.OnQuit([this] { Teardown(); });
}

AdNetwork::~AdNetwork() {
    // Teardown reaches into the engine's world, so it is skipped once the engine is gone. Ending
    // the life afterwards makes network() return null in every advert left over.
    if (link_.engineAlive()) Teardown();
    life_.End();
}

void AdNetwork::Teardown() {
    // Timers and queued callbacks go first, so none is left to run against the objects removed
    // below.
    timers_.Clear();
    queue_.Clear();
    pendingAppOpen_.clear();
    showing_ = nullptr;
    auto& world = link_.engine().world();
    // Two roots are enough: the other handles point to objects beneath them.
    for (auto* h : {&ui_->overlay, &ui_->banner})
        if (auto* obj = h->get()) world.DestroyNow(obj);
    // A fresh record, not a null pointer, since overlayRoot and bannerRoot read it unchecked.
    // Dropping the old one waits for a painting still running, as a future from std::async does.
    ui_ = std::make_unique<Ui>();
}

double AdNetwork::Setting(AdFormat format, const char* name, double def) const {
    // The format's own setting wins over the common one: "ads.rewarded.loadDelay" is tried first,
    // then "ads.loadDelay", then the default.
    std::string specific = std::string("ads.") + formatKey(format) + "." + name;
    if (Settings::Has(specific)) return Settings::GetDouble(specific, def);
    return Settings::GetDouble(std::string("ads.") + name, def);
}

// The same two steps as Setting, with false when neither name is set.
bool AdNetwork::Flag(AdFormat format, const char* name) const {
    std::string specific = std::string("ads.") + formatKey(format) + "." + name;
    if (Settings::Has(specific)) return Settings::GetBool(specific, false);
    return Settings::GetBool(std::string("ads.") + name, false);
}

void AdNetwork::Frame(float dt) {
    // Timers come first and the queue last, so what a timer or the countdown adds to the queue
    // goes out in the same frame.
    timers_.Advance(dt);
    // The earned flag keeps the reward to one per showing. The countdown runs only for rewarded
    // adverts; with a length of 0 the reward comes on the first frame.
    if (showing_ && showing_->format() == AdFormat::Rewarded && !rewardEarned_) {
        countdown_ -= dt;
        if (countdown_ <= 0) {
            rewardEarned_ = true;
            AdReward reward{Settings::GetString("ads.rewardType", "coin"), Settings::GetDouble("ads.rewardAmount", 1)};
            Log::Info("ads: " + describe(*showing_) + " watched to the end, reward earned");
            // The reward is copied into the call, which may run after this block has ended.
            EmitFor(*showing_, [reward](FullScreenAd& ad) {
                if (auto cb = ad.onUserEarnedReward) cb(reward);
            });
        }
    }
    UpdateCountdown();
    queue_.Drain();
}

void AdNetwork::Initialize(std::function<void(const std::vector<AdapterStatus>&)> onComplete) {
    // Shared by the two ways below: at once when the network is already up, or after the delay.
    // Each caller gets its own answer, even one who asks while the first start is still waiting.
    auto answer = [this, onComplete] {
        std::vector<AdapterStatus> adapters;
        adapters.push_back({"lumirose.HouseAdsAdapter", AdapterStatus::State::Ready, "Ready", 3});
        // Turning this setting off lets the game be tried with one adapter that reports a timeout
        // while the network itself still starts.
        bool mediation = Settings::GetBool("ads.mediationReady", true);
        adapters.push_back({"lumirose.MediationAdapter",
                            mediation ? AdapterStatus::State::Ready : AdapterStatus::State::NotReady,
                            mediation ? "Ready" : "Timeout", mediation ? 12 : 0});
        initialized_ = true;
        initializing_ = false;
        if (onComplete) Emit([onComplete, adapters] { onComplete(adapters); });
    };
    if (initialized_) {
        answer();
        return;
    }
    Log::Info("ads: starting the ad network");
    initializing_ = true;
    // Begun here so that the start delay and the first load cover much of the painting time.
    ui_->StartPainting();
    timers_.After(Settings::GetDouble("ads.initDelay", 0.2), answer);
}

void AdNetwork::InitializeMediationAdapter() { Log::Info("ads: mediation adapter started"); }

std::shared_ptr<BannerAd> AdNetwork::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
    auto banner = std::make_shared<BannerAd>(*this, unitId, size, position);
    // The caller owns the banner; this list only refers to it, and BannerAd::Destroy takes the
    // entry out.
    banners_.push_back(banner.get());
    return banner;
}

std::shared_ptr<FullScreenAd> AdNetwork::CreateInterstitial(const std::string& unitId) {
    // Not listed anywhere: the network refers to a full-screen advert only through watched timers
    // and, while it is on screen, showing_.
    return std::make_shared<FullScreenAd>(*this, AdFormat::Interstitial, unitId);
}

std::shared_ptr<FullScreenAd> AdNetwork::CreateRewarded(const std::string& unitId) {
    return std::make_shared<FullScreenAd>(*this, AdFormat::Rewarded, unitId);
}

void AdNetwork::LoadAppOpen(const std::string& unitId, AdOrientation orientation, AppOpenLoaded onLoaded) {
    auto ad = std::make_shared<FullScreenAd>(*this, AdFormat::AppOpen, unitId);
    pendingAppOpen_.push_back(ad);
    // Weak on purpose: the closure is stored in the advert's own callbacks, and a shared pointer
    // there would keep the advert alive for good.
    std::weak_ptr<FullScreenAd> weak = ad;
    // The network keeps the advert until the load ends; then it belongs to the callback.
    auto finish = [this, weak, onLoaded](const AdError* error) {
        auto held = weak.lock();
        if (!held) return;
        // The local pointer keeps the advert alive once the list lets go of it, until the callback
        // has had its chance to keep it.
        std::erase(pendingAppOpen_, held);
        // Cleared so that a later Load by the new owner does not call onLoaded again. This runs
        // inside one of these very callbacks, which works because the callers invoke a copy.
        held->onAdLoaded = nullptr;
        held->onAdFailedToLoad = nullptr;
        // Success passes the advert and a null error, failure the reverse. The error is valid only
        // during the call.
        if (onLoaded) onLoaded(error ? nullptr : held, error);
    };
    ad->onAdLoaded = [finish] { finish(nullptr); };
    ad->onAdFailedToLoad = [finish](const AdError& e) { finish(&e); };
    (void)orientation;  // the house advert is drawn for the portrait canvas either way
    // Last, once both callbacks are in place.
    ad->Load();
}

AdSize AdNetwork::AnchoredAdaptiveBannerSize(int widthDp) {
    int w = std::max(32, widthDp);
    // 15 percent of the width, kept between 50 and 90: 360 gives 54, 320 gives 48 and so 50, and
    // 728 gives 109 and so 90.
    return {w, std::clamp(static_cast<int>(std::lround(w * 0.15)), 50, 90)};
}

std::optional<AdFormat> AdNetwork::showingFormat() const {
    if (!showing_) return std::nullopt;
    return showing_->format();
}

bool AdNetwork::DecideFill(AdFormat format, AdError& error) const {
    // A forced failure comes before the fill rate and reports a network error instead of a lack of
    // adverts. The error is written only when the answer is false.
    if (Flag(format, "failLoad")) {
        error = {kAdErrorNetwork, "Network error: the advert could not be fetched."};
        return false;
    }
    double fill = std::clamp(Setting(format, "fillRate", 1.0), 0.0, 1.0);
    // At a rate of 1 no random number is drawn. At 0 the draw, which is never below 0, always
    // fails.
    if (fill >= 1.0 || std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < fill) return true;
    error = {kAdErrorNoFill, "No fill."};
    return false;
}

AdValue AdNetwork::PaidValue(AdFormat format) const {
    return {Settings::GetString("ads.currency", "CNY"),
            static_cast<int64_t>(std::llround(Setting(format, "paidMicros", defaultPaidMicros(format)))),
            AdValue::Precision::Estimated};
}

void AdNetwork::StartLoad(FullScreenAd& ad) {
    using State = FullScreenAd::State;
    // States not named here, FailedToLoad and Used among them, go on to a new load, so one advert
    // object can be loaded and shown again.
    switch (ad.state_) {
        case State::Destroyed:
            Log::Warning("ads: load of a destroyed " + describe(ad) + " ignored");
            return;
        case State::Loading:
            return;
        case State::Showing:
            Log::Warning("ads: " + describe(ad) + " is on screen; load ignored");
            return;
        case State::Loaded:
            // Nothing is fetched again; the caller still hears onAdLoaded, so code waiting for it
            // goes on.
            EmitFor(ad, [](FullScreenAd& a) {
                if (auto cb = a.onAdLoaded) cb();
            });
            return;
        default:
            break;
    }
    ad.state_ = State::Loading;
    auto alive = ad.life_.watch();
    FullScreenAd* target = &ad;
    // Remembered so that the timer can tell whether Destroy was called in the meantime.
    int generation = ad.generation_;
    timers_.After(Setting(ad.format(), "loadDelay", 0.5), [this, alive, target, generation] {
        // The order matters: the watch must be tested before the pointer is read.
        if (!alive || target->generation_ != generation || target->state_ != State::Loading) return;
        AdError error;
        if (DecideFill(target->format(), error)) {
            // Changed before the callback is sent, so a Show made from onAdLoaded finds the advert
            // ready.
            target->state_ = State::Loaded;
            Log::Info("ads: " + describe(*target) + " loaded");
            EmitFor(*target, [](FullScreenAd& a) {
                if (auto cb = a.onAdLoaded) cb();
            });
        } else {
            target->state_ = State::FailedToLoad;
            Log::Info("ads: " + describe(*target) + " failed to load: " + error.message);
            EmitFor(*target, [error](FullScreenAd& a) {
                if (auto cb = a.onAdFailedToLoad) cb(error);
            });
        }
    });
}

void AdNetwork::StartShow(FullScreenAd& ad) {
    using State = FullScreenAd::State;
    // Reports the failure but leaves the state alone, so an advert turned away because another is
    // showing stays loaded and can be shown later.
    auto fail = [this, &ad](int code, const std::string& message) {
        Log::Info("ads: " + describe(ad) + " failed to show: " + message);
        AdError error{code, message};
        EmitFor(ad, [error](FullScreenAd& a) {
            if (auto cb = a.onAdFailedToShow) cb(error);
        });
    };
    if (ad.state_ == State::Destroyed) return;
    if (ad.state_ == State::Showing) return;
    // Tested before the general check for Loaded, which would otherwise report a used advert as
    // merely not ready.
    if (ad.state_ == State::Used) {
        fail(kAdErrorAlreadyUsed, "The ad has already been shown.");
        return;
    }
    if (ad.state_ != State::Loaded) {
        fail(kAdErrorNotReady, "The ad is not ready to be shown.");
        return;
    }
    if (showing_) {
        fail(kAdErrorAnotherAdShowing, "Another full-screen ad is already showing.");
        return;
    }
    if (Flag(ad.format(), "failShow")) {
        // A forced failure uses the advert up: it needs a new load before it can be tried again.
        ad.state_ = State::Used;
        fail(kAdErrorShowFailed, "The ad failed to show.");
        return;
    }
    // State, showing_ and the countdown are set before the overlay opens, because OpenOverlay
    // calls UpdateCountdown, which reads them.
    ad.state_ = State::Showing;
    showing_ = &ad;
    rewardEarned_ = false;
    countdown_ =
        ad.format() == AdFormat::Rewarded ? std::max(0.0, Setting(AdFormat::Rewarded, "rewardedSeconds", 5.0)) : 0.0;
    OpenOverlay(ad);
    Log::Info("ads: showing " + describe(ad));
    // Worked out now and copied into the call, so a setting changed later does not alter what this
    // showing reports.
    AdValue paid = PaidValue(ad.format());
    // Opened, impression and paid are sent in this order.
    EmitFor(ad, [](FullScreenAd& a) {
        if (auto cb = a.onAdOpened) cb();
    });
    EmitFor(ad, [](FullScreenAd& a) {
        if (auto cb = a.onAdImpression) cb();
    });
    EmitFor(ad, [paid](FullScreenAd& a) {
        if (auto cb = a.onAdPaid) cb(paid);
    });
}

void AdNetwork::CloseShowing() {
    if (!showing_) return;
    FullScreenAd& ad = *showing_;
    // Cleared first, so a second tap on a closing button finds nothing to close. The reference
    // above still names the advert for the rest of the method.
    showing_ = nullptr;
    ad.state_ = FullScreenAd::State::Used;
    HideOverlay();
    // Closing early sends no reward callback; onAdClosed follows in both cases.
    if (ad.format() == AdFormat::Rewarded && !rewardEarned_)
        Log::Info("ads: " + describe(ad) + " closed early, no reward");
    else
        Log::Info("ads: " + describe(ad) + " closed");
    EmitFor(ad, [](FullScreenAd& a) {
        if (auto cb = a.onAdClosed) cb();
    });
}

void AdNetwork::ClickShowing() {
    if (!showing_) return;
    Log::Info("ads: " + describe(*showing_) + " clicked");
    // The click is only reported: the advert stays on screen and its countdown goes on.
    EmitFor(*showing_, [](FullScreenAd& a) {
        if (auto cb = a.onAdClicked) cb();
    });
}

// Used by Destroy. The overlay is hidden, but there is no onAdClosed, since the advert is already
// marked destroyed. Any other advert on screen is left alone.
void AdNetwork::Forget(FullScreenAd& ad) {
    if (showing_ != &ad) return;
    showing_ = nullptr;
    HideOverlay();
}

SceneObject* AdNetwork::overlayRoot() const { return ui_->overlay.get(); }
SceneObject* AdNetwork::bannerRoot() const { return ui_->banner.get(); }

// ---- the house advert on screen -----------------------------------------------------------------------

void AdNetwork::BuildOverlay() {
    // Built once and then shown or hidden. After the objects are destroyed the handle is empty,
    // and the next advert builds them anew.
    if (ui_->overlay.get()) return;
    // Must come before the next line, as the art pointer is null until the pictures are painted.
    ui_->Paint();
    auto& art = *ui_->art;
    auto& house = ui_->house;
    auto root = ui::Root(link_.engine().world(), "AdOverlay", kOverlayOrder);
    SceneObject* r = root.get();
    // The full-screen picture is a hit target, so taps on the advert never reach the game below.
    ui::AddImage(r, house.background, Color::White());

    auto* tag = ui::Child(r, "Tag", {0, 1}, {0, 1}, {24, -28}, {84, 42}, {0, 1});
    ui::AddImage(tag, art.roundSmall, {0, 0, 0, 0.4f}, true);
    ui::AddText(ui::Stretch(tag, "Label"), "广告", 24, Color::White(), TextAnchor::MiddleCenter, true);

    auto* close = ui::Child(r, "Close", {1, 1}, {1, 1}, {-20, -20}, {68, 68}, {1, 1});
    ui::AddImage(close, art.circle, {0, 0, 0, 0.5f});
    // Present for every format, so a rewarded advert can be left before its reward is earned.
    ui::AddButton(close, [this] { CloseShowing(); });
    ui::AddText(ui::Stretch(close, "X"), "×", 44, Color::White(), TextAnchor::MiddleCenter);

    auto* countdown = ui::Child(r, "Countdown", {1, 1}, {1, 1}, {-104, -26}, {250, 58}, {1, 1});
    ui::AddImage(countdown, art.roundRect, {0, 0, 0, 0.4f}, true);
    auto* ring = ui::Child(countdown, "Ring", {0, 0.5f}, {0, 0.5f}, {8, 0}, {44, 44}, {0, 0.5f});
    ui::AddImage(ring, art.ring, {1, 1, 1, 0.25f});
    // The same ring picture lies over a faint copy of itself, and UpdateCountdown fills it by
    // fillAmount as the time passes.
    auto* fill = ui::Stretch(ring, "Fill");
    auto* fillImage = ui::AddImage(fill, art.ring, rgb(255, 196, 70));
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Radial360;
    auto* label = ui::Child(countdown, "Label", {0, 0}, {1, 1}, {28, 0}, {-64, 0});
    auto* countdownText = ui::AddText(label, "", 22, Color::White(), TextAnchor::MiddleCenter);

    auto* panel = ui::Child(r, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {560, 820});
    ui::AddImage(panel, art.roundRect, Color::White(), true);
    ui::AddImage(ui::Child(panel, "Poster", {0.5f, 1}, {0.5f, 1}, {0, -20}, {520, 400}, {0.5f, 1}), house.poster,
                 Color::White());
    ui::AddText(ui::Child(panel, "Title", {0.5f, 1}, {0.5f, 1}, {0, -436}, {520, 60}, {0.5f, 1}), "星糖甜品屋", 46,
                rgb(74, 44, 70), TextAnchor::MiddleCenter, true);
    ui::AddText(ui::Child(panel, "Tagline", {0.5f, 1}, {0.5f, 1}, {0, -502}, {480, 76}, {0.5f, 1}),
                "经营你的梦幻甜品店，上百种甜点等你来解锁！", 26, rgb(120, 100, 118), TextAnchor::MiddleCenter);
    ui::AddText(ui::Child(panel, "Rating", {0.5f, 1}, {0.5f, 1}, {0, -582}, {480, 40}, {0.5f, 1}),
                "<color=#F5A623>★★★★★</color>  <color=#5A5060>4.8  ·  1000万+ 玩家</color>", 26, Color::White(),
                TextAnchor::MiddleCenter);
    ui::AddText(ui::Child(panel, "Features", {0.5f, 1}, {0.5f, 1}, {0, -628}, {480, 34}, {0.5f, 1}),
                "新手礼包  ·  每日免费抽奖  ·  离线也能玩", 22, rgb(160, 146, 160), TextAnchor::MiddleCenter);
    auto* install = ui::Child(panel, "Install", {0.5f, 0}, {0.5f, 0}, {0, 36}, {440, 96}, {0.5f, 0});
    ui::AddImage(install, house.button, Color::White(), true);
    // Opens no store page: a tap here only leads to onAdClicked.
    ui::AddButton(install, [this] { ClickShowing(); });
    ui::AddText(ui::Stretch(install, "Label"), "免费下载", 38, Color::White(), TextAnchor::MiddleCenter, true);

    // Shown for app-open adverts alone, as a second way to close beside the corner button.
    auto* cont = ui::Child(r, "Continue", {0.5f, 0}, {0.5f, 0}, {0, 92}, {420, 76}, {0.5f, 0});
    ui::AddImage(cont, art.roundRect, {1, 1, 1, 0.18f}, true);
    ui::AddButton(cont, [this] { CloseShowing(); });
    ui::AddText(ui::Stretch(cont, "Label"), "继续使用应用  ›", 30, Color::White(), TextAnchor::MiddleCenter);

    auto* footer = ui::AddText(ui::Child(r, "Footer", {0.5f, 0}, {0.5f, 0}, {0, 30}, {600, 36}, {0.5f, 0}), "", 20,
                               {1, 1, 1, 0.6f}, TextAnchor::MiddleCenter);

    ui_->overlay = root->handle();
    ui_->countdown = countdown->handle();
    ui_->continueButton = cont->handle();
    ui_->countdownText = countdownText->handleAs<Text>();
    ui_->countdownRing = fillImage->handleAs<Image>();
    ui_->footer = footer->handleAs<Text>();
    // Stays hidden until OpenOverlay has chosen the parts that suit the format.
    root->SetActive(false);
}

void AdNetwork::OpenOverlay(FullScreenAd& ad) {
    if (!link_.engineAlive()) return;
    BuildOverlay();
    auto* root = ui_->overlay.get();
    if (!root) return;
    bool rewarded = ad.format() == AdFormat::Rewarded, appOpen = ad.format() == AdFormat::AppOpen;
    // One tree serves all formats: rewarded gets the countdown, app-open the continue button, an
    // interstitial neither. Both are set every time, as the previous advert may have been of
    // another format.
    if (auto* c = ui_->countdown.get()) c->SetActive(rewarded);
    if (auto* c = ui_->continueButton.get()) c->SetActive(appOpen);
    if (auto* f = ui_->footer.get())
        f->text = rewarded  ? "看完视频即可领取奖励，提前关闭将无法获得奖励"
                  : appOpen ? "欢迎回来 · 由 lumirose 推荐"
                            : "由 lumirose 推荐";
    root->SetActive(true);
    root->SetAsLastSibling();
    // Run at once, so the text and ring left from the previous rewarded advert are not seen again.
    UpdateCountdown();
}

void AdNetwork::HideOverlay() {
    if (auto* root = ui_->overlay.get()) root->SetActive(false);
}

void AdNetwork::UpdateCountdown() {
    if (!showing_ || showing_->format() != AdFormat::Rewarded) return;
    auto* text = ui_->countdownText.get();
    auto* ring = ui_->countdownRing.get();
    if (!text || !ring) return;
    // The floor avoids a division by zero when the length is set to 0.
    double total = std::max(0.001, Setting(AdFormat::Rewarded, "rewardedSeconds", 5.0));
    if (rewardEarned_) {
        text->text = "已获得奖励";
        ring->fillAmount = 1;
        ring->color = rgb(120, 220, 140);
    } else {
        // Rounds up, so 4.2 left reads as 5 and the number does not reach 0 while time remains.
        // The small deduction keeps 3.0000001, a rounding leftover, from reading as 4.
        int seconds = static_cast<int>(std::ceil(countdown_ - 1e-6));
        text->text = std::to_string(std::max(seconds, 0)) + " 秒后获得奖励";
        // The part already watched: with 2 of 5 seconds left the ring is 0.6 full.
        ring->fillAmount = static_cast<float>(std::clamp(1.0 - countdown_ / total, 0.0, 1.0));
        ring->color = rgb(255, 196, 70);
    }
}

// ---- banner ------------------------------------------------------------------------------------------

void AdNetwork::StartLoad(BannerAd& banner) {
    // A loaded banner may load again, unlike a full-screen advert; only a load under way or a
    // destroyed banner stops it.
    if (banner.destroyed_ || banner.loading_) return;
    banner.loading_ = true;
    auto alive = banner.life_.watch();
    BannerAd* target = &banner;
    int generation = banner.generation_;
    timers_.After(Setting(AdFormat::Banner, "loadDelay", 0.5), [this, alive, target, generation] {
        // A banner destroyed during the delay has a new generation, so the result is dropped.
        if (!alive || target->generation_ != generation) return;
        target->loading_ = false;
        AdError error;
        if (DecideFill(AdFormat::Banner, error)) {
            target->loaded_ = true;
            Log::Info("ads: banner (" + target->unitId_ + ") loaded");
            EmitFor(*target, [](BannerAd& b) {
                if (auto cb = b.onBannerLoaded) cb();
            });
            // The loaded callback is sent before this call, which may send the impression, so the
            // two arrive in that order.
            BannerChanged();
        } else {
            // The loaded flag is not cleared, so a banner already on screen stays there when a
            // refresh fails.
            Log::Info("ads: banner (" + target->unitId_ + ") failed to load: " + error.message);
            EmitFor(*target, [error](BannerAd& b) {
                if (auto cb = b.onBannerFailedToLoad) cb(error);
            });
        }
    });
}

// Searched from the back, so of several suitable banners the one created last is shown; when it is
// hidden or destroyed, an earlier one takes over.
BannerAd* AdNetwork::DisplayedBanner() const {
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
        if ((*it)->loaded_ && (*it)->visible_ && !(*it)->destroyed_) return *it;
    return nullptr;
}

void AdNetwork::BuildBanner() {
    // One bar is shared by all banners, and BannerChanged fits it to whichever is displayed.
    if (ui_->banner.get()) return;
    ui_->Paint();
    auto& art = *ui_->art;
    auto root = ui::Root(link_.engine().world(), "AdBanner", kBannerOrder);
    auto* bar = ui::Child(root.get(), "Bar", {0, 0}, {1, 0}, {0, 0}, {0, 100}, {0.5f, 0});
    ui::AddImage(bar, nullptr, rgb(255, 253, 250));
    // The bar and its button lead to the same method, so a tap anywhere on the banner counts
    // alike.
    ui::AddButton(bar, [this] { TapBanner(); });
    ui::AddImage(ui::Child(bar, "Edge", {0, 1}, {1, 1}, {0, 0}, {0, 2}, {0.5f, 1}), nullptr, rgb(232, 222, 226));
    auto* icon = ui::Child(bar, "Icon", {0, 0.5f}, {0, 0.5f}, {40, 0}, {76, 76}, {0, 0.5f});
    ui::AddImage(icon, ui_->house.icon, Color::White());
    ui::AddText(ui::Child(bar, "Title", {0, 0.5f}, {0, 0.5f}, {130, 2}, {330, 36}, {0, 0}), "星糖甜品屋", 28,
                rgb(74, 44, 70), TextAnchor::LowerLeft, true);
    ui::AddText(ui::Child(bar, "Sub", {0, 0.5f}, {0, 0.5f}, {130, -4}, {330, 30}, {0, 1}), "免费下载 · 经营你的甜品店",
                20, rgb(140, 124, 138), TextAnchor::UpperLeft);
    auto* tag = ui::Child(bar, "Tag", {0, 1}, {0, 1}, {0, 0}, {36, 22}, {0, 1});
    ui::AddImage(tag, nullptr, rgb(255, 204, 64));
    ui::AddText(ui::Stretch(tag, "Label"), "广告", 14, rgb(90, 60, 0), TextAnchor::MiddleCenter, true);
    auto* open = ui::Child(bar, "Open", {1, 0.5f}, {1, 0.5f}, {-20, 0}, {132, 58}, {1, 0.5f});
    ui::AddImage(open, ui_->house.button, Color::White(), true);
    ui::AddButton(open, [this] { TapBanner(); });
    ui::AddText(ui::Stretch(open, "Label"), "打开", 26, Color::White(), TextAnchor::MiddleCenter, true);
    ui_->banner = root->handle();
    ui_->bar = bar->handle();
    (void)art;
}

// Makes the bar match the banners' flags. It works out the whole result afresh, so it can be
// called after any load, show, hide or destroy.
void AdNetwork::BannerChanged() {
    if (!link_.engineAlive()) return;
    BannerAd* shown = DisplayedBanner();
    if (!shown) {
        if (auto* root = ui_->banner.get()) root->SetActive(false);
        return;
    }
    BuildBanner();
    auto* root = ui_->banner.get();
    auto* bar = ui_->bar.get();
    if (!root || !bar) return;
    // Density-independent units to canvas units: the canvas is as wide as the assumed screen.
    float perDp = 640.0f / static_cast<float>(std::max(1.0, Settings::GetDouble("ads.screenWidthDp", 360)));
    // At the default 360 wide, one dp is about 1.78 units, so a 320 x 50 banner becomes about 569
    // x 89. A width of 468 would be 832 and is cut to 640, while the height is not limited.
    float width = std::min(640.0f, shown->size_.width * perDp), height = shown->size_.height * perDp;
    auto& rt = bar->rect();
    bool top = shown->position_ == AdPosition::Top;
    // Both anchors meet in the middle of the top or bottom edge, and the pivot lies on that same
    // edge, so the bar grows inward from it.
    rt.anchorMin = {0.5f, top ? 1.0f : 0.0f};
    rt.anchorMax = rt.anchorMin;
    rt.pivot = {0.5f, top ? 1.0f : 0.0f};
    rt.sizeDelta = {width, height};
    root->SetActive(true);
    // Counted once in a banner's life: hiding and showing it, or loading it again, sends no second
    // impression or payment.
    if (!shown->impressed_) {
        shown->impressed_ = true;
        AdValue paid = PaidValue(AdFormat::Banner);
        EmitFor(*shown, [](BannerAd& b) {
            if (auto cb = b.onBannerImpression) cb();
        });
        EmitFor(*shown, [paid](BannerAd& b) {
            if (auto cb = b.onBannerPaid) cb(paid);
        });
    }
}

void AdNetwork::TapBanner() {
    // Looked up at the time of the tap, since the shared bar does not record whose it is.
    BannerAd* shown = DisplayedBanner();
    if (!shown) return;
    Log::Info("ads: banner (" + shown->unitId_ + ") tapped");
    // No page is opened, so the opening and closed callbacks are sent one straight after the
    // other.
    EmitFor(*shown, [](BannerAd& b) {
        if (auto cb = b.onBannerOpening) cb();
    });
    EmitFor(*shown, [](BannerAd& b) {
        if (auto cb = b.onBannerClosed) cb();
    });
}

}  // namespace engine::sdk
