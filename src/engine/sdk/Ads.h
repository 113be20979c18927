#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/EngineLink.h"
#include "engine/core/Lifetime.h"

namespace engine {
class Engine;
class SceneObject;
class Text;
class Image;
}  // namespace engine

namespace engine::sdk {

// The in-process ad network the game's advert controller drives. It loads adverts after a delay with a
// fill rate and failures taken from the settings (ads.*, optionally per format: ads.rewarded.fillRate),
// and really shows them: a full-screen house advert the engine draws above everything, with a close
// button at "AdOverlay/Close", and a banner along the bottom ("AdBanner"). While a full-screen advert is
// open it takes every tap, so nothing reaches the game below. Every event reaches the game on the main
// thread, from a queue drained once per frame before the game's updates.

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2, AppOpen = 3 };
[[nodiscard]] const char* AdFormatName(AdFormat format);

// Error codes the network answers with.
enum AdErrorCode : int {
    kAdErrorInternal = 0,
    kAdErrorInvalidRequest = 1,
    kAdErrorNetwork = 2,
    kAdErrorNoFill = 3,
    kAdErrorNotReady = 4,
    kAdErrorAlreadyUsed = 5,
    kAdErrorAnotherAdShowing = 6,
    kAdErrorShowFailed = 7,
};

struct AdError {
    int code = kAdErrorInternal;
    std::string message;
    std::string domain = "lumirose.ads";
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// Revenue reported for an impression: micros of the currency (1 000 000 = one unit).
struct AdValue {
    enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    std::string currencyCode;
    int64_t valueMicros = 0;
    Precision precision = Precision::Estimated;
};

struct AdapterStatus {
    enum class State { NotReady = 0, Ready = 1 };
    std::string name;
    State state = State::Ready;
    std::string description;
    int latencyMs = 0;
};

enum class AdPosition { Top = 0, Bottom = 1 };
enum class AdOrientation { Portrait = 0, Landscape = 1 };

// Size of a banner in density-independent units.
struct AdSize {
    int width = 320;
    int height = 50;
};

class AdNetwork;

// An interstitial, a rewarded video or an app-open advert. Single use: once shown and closed (or failed
// to show) it must be loaded again. The events are plain callbacks the owner assigns; they are never
// called from inside Load or Show, only from the per-frame queue.
class FullScreenAd {
public:
    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
    std::function<void()> onAdOpened;  // the advert covers the screen ("presented" for app-open adverts)
    std::function<void(const AdError&)> onAdFailedToShow;
    std::function<void()> onAdImpression;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdClicked;
    std::function<void(const AdReward&)> onUserEarnedReward;  // rewarded videos only, at most once per show
    std::function<void()> onAdClosed;                         // the player closed it ("dismissed" for app-open adverts)

    [[nodiscard]] AdFormat format() const { return format_; }
    [[nodiscard]] const std::string& unitId() const { return unitId_; }
    void Load();
    [[nodiscard]] bool IsLoaded() const { return state_ == State::Loaded; }
    [[nodiscard]] bool IsShowing() const { return state_ == State::Showing; }
    void Show();
    // Drops the advert: pending events are not delivered and an open overlay closes without events.
    void Destroy();
    [[nodiscard]] bool destroyed() const { return state_ == State::Destroyed; }

    FullScreenAd(AdNetwork& network, AdFormat format, std::string unitId);
    ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

private:
    friend class AdNetwork;
    enum class State { New, Loading, Loaded, FailedToLoad, Showing, Used, Destroyed };
    [[nodiscard]] AdNetwork* network() const;
    AdNetwork* network_;
    Lifetime::Watch networkAlive_;
    AdFormat format_;
    std::string unitId_;
    State state_ = State::New;
    int generation_ = 0;  // bumped by Destroy and each load, so late timers of an old load do nothing
    Lifetime life_;       // what the callbacks it hands out check
};

// The banner: drawn at the bottom (or top) of the canvas once loaded and shown.
class BannerAd {
public:
    std::function<void()> onBannerLoaded;
    std::function<void(const AdError&)> onBannerFailedToLoad;
    std::function<void()> onBannerOpening;  // the player tapped it
    std::function<void()> onBannerClosed;   // the player came back from it
    std::function<void()> onBannerImpression;
    std::function<void(const AdValue&)> onBannerPaid;

    [[nodiscard]] const std::string& unitId() const { return unitId_; }
    [[nodiscard]] AdSize size() const { return size_; }
    [[nodiscard]] AdPosition position() const { return position_; }
    void Load();
    [[nodiscard]] bool IsLoaded() const { return loaded_; }
    void Show();
    void Hide();
    [[nodiscard]] bool visible() const { return visible_; }
    void Destroy();
    [[nodiscard]] bool destroyed() const { return destroyed_; }

    BannerAd(AdNetwork& network, std::string unitId, AdSize size, AdPosition position);
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

private:
    friend class AdNetwork;
    [[nodiscard]] AdNetwork* network() const;
    AdNetwork* network_;
    Lifetime::Watch networkAlive_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loading_ = false, loaded_ = false, visible_ = true, destroyed_ = false, impressed_ = false;
    int generation_ = 0;
    Lifetime life_;  // what the callbacks it hands out check
};

class AdNetwork {
public:
    explicit AdNetwork(Engine& engine);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Starts the network; onComplete gets the state of each mediation adapter.
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> onComplete);
    [[nodiscard]] bool initialized() const { return initialized_; }
    // The mediation partner's own start call; only logged.
    void InitializeMediationAdapter();

    // Adverts are owned by the caller; dropping the last reference destroys them.
    [[nodiscard]] std::shared_ptr<BannerAd> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
    [[nodiscard]] std::shared_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId);
    [[nodiscard]] std::shared_ptr<FullScreenAd> CreateRewarded(const std::string& unitId);
    // Loads an app-open advert; the callback gets the advert, or null and the error.
    using AppOpenLoaded = std::function<void(std::shared_ptr<FullScreenAd> ad, const AdError* error)>;
    void LoadAppOpen(const std::string& unitId, AdOrientation orientation, AppOpenLoaded onLoaded);
    // The adaptive banner size for a width in density-independent units.
    [[nodiscard]] static AdSize AnchoredAdaptiveBannerSize(int widthDp);

    // What is on screen (for the game's own checks and for tests).
    [[nodiscard]] bool fullScreenOpen() const { return showing_ != nullptr; }
    [[nodiscard]] std::optional<AdFormat> showingFormat() const;
    // Seconds until a rewarded video's reward; 0 once earned or when none is playing.
    [[nodiscard]] double rewardSecondsLeft() const { return showing_ ? std::max(0.0, countdown_) : 0.0; }
    // The close button: an early close of a rewarded video earns nothing.
    void CloseShowing();
    // The advert's button ("立即下载"): reports a click; the house advert leads nowhere.
    void ClickShowing();
    [[nodiscard]] SceneObject* overlayRoot() const;
    [[nodiscard]] SceneObject* bannerRoot() const;

private:
    friend class FullScreenAd;
    friend class BannerAd;
    struct Ui;
    void Frame(float dt);
    void Teardown();
    [[nodiscard]] double Setting(AdFormat format, const char* name, double def) const;
    [[nodiscard]] bool Flag(AdFormat format, const char* name) const;
    void Emit(std::function<void()> fn) { queue_.Post(std::move(fn)); }
    [[nodiscard]] bool DecideFill(AdFormat format, AdError& error) const;
    [[nodiscard]] AdValue PaidValue(AdFormat format) const;

    void StartLoad(FullScreenAd& ad);
    void StartShow(FullScreenAd& ad);
    void Forget(FullScreenAd& ad);
    void StartLoad(BannerAd& banner);
    void BannerChanged();
    void TapBanner();

    template <class Ad, class F>
    void EmitFor(Ad& ad, F call);
    std::vector<std::shared_ptr<FullScreenAd>> pendingAppOpen_;
    [[nodiscard]] BannerAd* DisplayedBanner() const;
    void BuildOverlay();
    void BuildBanner();
    void OpenOverlay(FullScreenAd& ad);
    void HideOverlay();
    void UpdateCountdown();

    EngineLink link_;
    MainQueue queue_;
    Lifetime life_;  // what the callbacks it hands out check
    Timers timers_;
    // Fill decisions use their own generator so adverts never shift the game's seeded random draws.
    mutable std::mt19937 rng_{std::random_device{}()};
    bool initialized_ = false, initializing_ = false;

    FullScreenAd* showing_ = nullptr;
    std::weak_ptr<bool> showingAlive_;
    double countdown_ = 0;
    bool rewardEarned_ = false;
    std::vector<BannerAd*> banners_;
    std::unique_ptr<Ui> ui_;
};

}  // namespace engine::sdk
