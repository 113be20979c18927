/*
 * Joins adverts, analytics and the remote settings to the game context and to the script runner.
 * Ads::Install only registers work: the set-up step, the analytics stage, the advert object and
 * the command list are run later by the context. The stage's Start initialises analytics, then
 * calls StartRemoteConfig, whose completion runs ApplyRemoteSettings. That last step writes the
 * review switch and the interstitial interval, the two values the expect commands read back.
 */
#include "game/ads/AdsWiring.h"

#include <cmath>

#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/World.h"
#include "framework/ads/AdMob.h"
#include "framework/analytics/AnalyticsEx.h"
#include "framework/analytics/FirebaseAnaliticsManager.h"
#include "framework/analytics/FirebaseRemoteConfigManager.h"
#include "framework/data/MasterManager.h"
#include "framework/debug/DebugMenuBase.h"
#include "framework/scene/SceneContext.h"
#include "game/ads/BannerSpace.h"
#include "game/context/GameContext.h"
#include "game/model/master/RemoteConfigMaster.h"

namespace Client::Game {
namespace {
// The boot's analytics stage: analytics first, the remote settings once it is ready.
class AnalyticsStage : public Framework::IAnalyticsStage {
public:
    void Start(std::function<void()> onReady) override {
        Framework::FirebaseAnaliticsManager::Instance()->Initialize([onReady] {
            // No callback is passed here, so onReady below does not wait for the remote settings
            // and may run before ApplyRemoteSettings has.
            StartRemoteConfig();
            if (onReady) onReady();
        });
    }
};

// The review prompt's switch for this process and who follows it.
struct ReviewState {
    bool active = true;
    engine::Signal<bool> changed;
};
// ReviewSwitch's functions all go through this reference, so the flag and its listeners stay
// together in one process-wide state.
ReviewState& review() { return engine::Process().value_or<ReviewState>(); }
}  // namespace

bool ReviewSwitch::Active() { return review().active; }

void ReviewSwitch::SetActive(bool active) {
    engine::Log::Info(std::string("ReviewDialog.SetActive:") + (active ? "True" : "False"));
    // The flag is stored before the signal goes out, so a listener that calls Active() already
    // sees the new value. The signal is sent on each call, even if the value is the same as
    // before.
    review().active = active;
    review().changed.Emit(active);
}

engine::Connection ReviewSwitch::OnChanged(std::function<void(bool)> listener) {
    return review().changed.Connect(std::move(listener));
}

void ApplyRemoteSettings() {
    auto* remote = Framework::FirebaseRemoteConfigManager::Instance();
    engine::Log::Info("RemoteConfigMaster Completed");
    // Only the exact text "true" turns the prompt on; "True" or "1" turns it off.
    ReviewSwitch::SetActive(remote->GetString("show_review_dialog") == "true");
    Framework::AdMob::Instance()->SetIntersitialInterval(static_cast<float>(remote->GetInt("interstitial_interval")));
}

void StartRemoteConfig(std::function<void()> onReady) {
    std::vector<Framework::RemoteConfigRow> rows;
    if (const auto* master = Framework::MasterManager::Get<RemoteConfigMaster>()) {
        // A missing table is not fatal: rows stays empty and Initialize below still runs, so
        // onReady is reached by the same path.
        for (const auto& m : master->allList())
            rows.push_back({m->id, m->key, m->value, m->valueType, m->initialVersion, m->comment});
    } else {
        engine::Log::Warning("RemoteConfigMaster is not loaded; the remote settings start without defaults");
    }
    Framework::FirebaseRemoteConfigManager::Instance()->Initialize(rows, [onReady] {
        ApplyRemoteSettings();
        if (onReady) onReady();
    });
}

namespace {
// Each command returns an empty string on success and otherwise the text that explains the
// failure.
void AddScriptCommands(engine::ScriptRunner& runner) {
    // The menu is looked up on each call because it belongs to the current scene. The lambda keeps
    // runner by reference and is copied into the commands, so the runner must outlive them.
    auto menu = [&runner]() -> Framework::DebugMenuBase* {
        return runner.engine().world().FindObjectOfType<Framework::DebugMenuBase>(true);
    };
    runner.AddCommand("debug-open", [menu](const std::string&) -> std::string {
        auto* m = menu();
        if (!m || !m->initialized()) return "this scene has no debug menu (debug builds, or --set debug=true)";
        m->SwitchDebugWindow(true);
        return "";
    });
    runner.AddCommand("debug-close", [menu](const std::string&) -> std::string {
        auto* m = menu();
        if (!m || !m->initialized()) return "this scene has no debug menu";
        m->SwitchDebugWindow(false);
        return "";
    });
    runner.AddCommand("debug-press", [menu](const std::string& name) -> std::string {
        auto* m = menu();
        if (!m || !m->initialized()) return "this scene has no debug menu";
        return m->Press(name) ? "" : "the debug menu has no entry " + name;
    });
    runner.AddCommand("expect-interval", [](const std::string& args) -> std::string {
        float now = Framework::AdMob::Instance()->InterstitialInterval;
        float want = 0;
        try {
            // std::stof throws on text that is no number or is out of range, and the catch turns
            // that into a message. It ignores trailing text, so "30s" reads as 30.
            want = std::stof(args);
        } catch (...) {
            return "expect-interval wants seconds";
        }
        // The tolerance absorbs float rounding: with 30 in force, 30.005 passes and 30.02 fails.
        return std::fabs(now - want) < 0.01f ? "" : "the interstitial interval is " + std::to_string(now);
    });
    runner.AddCommand("expect-review", [](const std::string& args) -> std::string {
        std::string now = ReviewSwitch::Active() ? "on" : "off";
        return now == args ? "" : "the review prompt is " + now + ", expected " + args;
    });
}

}  // namespace

void Ads::Install(GameContext& context) {
    context.oneTimeSetUp.push_back([] {
        Framework::AdMob::Instance()->Initialize();
        // The returned object is not used; the call is there so that the singleton exists and its
        // LateUpdate can follow the banner.
        BannerSpace::Instance();
    });
    context.analytics = std::make_unique<AnalyticsStage>();
    context.SetAds(std::make_unique<Framework::AdMobAds>());
    context.scriptCommands.push_back(&AddScriptCommands);
}

}  // namespace Client::Game
