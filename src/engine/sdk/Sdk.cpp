#include "engine/sdk/Sdk.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/debug/DevOverlay.h"
#include "engine/sdk/Ads.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/StoreReview.h"
#include "engine/sdk/UrlOpener.h"
#include "engine/sdk/Vibrator.h"

namespace engine::sdk {
namespace {
// The services of the running engine: one engine runs at a time, and its quit ends them.
std::unique_ptr<Services>& installed() {
    static std::unique_ptr<Services> s;
    return s;
}
Connection& endOnQuit() {
    static Connection c;
    return c;
}
}  // namespace

Services::Services() = default;
Services::~Services() = default;

Services& InstallAll(Engine& engine) {
    installed().reset();
    auto s = std::make_unique<Services>();
    bool headless = engine.options().headless;
    s->audio = std::make_unique<AudioSystem>(engine, AudioSystem::CreateBackend(headless));
    s->ads = std::make_unique<AdNetwork>(engine);
    s->analytics = std::make_unique<Analytics>(engine);
    s->remoteConfig = std::make_unique<RemoteConfig>(engine);
    s->storeReview = std::make_unique<StoreReview>(engine);
    s->vibrator = std::make_unique<Vibrator>(engine);
    s->alerts = std::make_unique<NativeAlert>(engine);
    s->urls = std::make_unique<UrlOpener>(engine);
    s->devOverlay = std::make_unique<DevOverlay>(engine);
    Services* raw = s.get();
    installed() = std::move(s);
    // Registered after the services' own quit hooks, so they have let go of the world by now.
    endOnQuit() = engine.AddQuitHook([raw] {
        if (installed().get() == raw) installed().reset();
    });
    return *raw;
}

Services* Installed() { return installed().get(); }

void InstallScriptCommands(Engine& engine, ScriptRunner& runner) {
    runner.AddCommand("ad-close", [](const std::string&) -> std::string {
        auto* ads = AdNetwork::Current();
        if (!ads || !ads->fullScreenOpen()) return "no advert is on screen";
        ads->CloseShowing();
        return "";
    });
    runner.AddCommand("expect-ad", [](const std::string& args) -> std::string {
        auto* ads = AdNetwork::Current();
        auto shown = ads ? ads->showingFormat() : std::nullopt;
        std::string now = "none";
        if (shown) {
            now = AdFormatName(*shown);
            now[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(now[0])));
        }
        return now == args ? "" : "the advert on screen is " + now + ", expected " + args;
    });
    runner.AddCommand("alert", [](const std::string& args) -> std::string {
        auto* alerts = NativeAlert::Current();
        if (!alerts || alerts->shownId() == 0) return "no alert is on screen";
        if (args == "submit") alerts->Submit();
        else if (args == "cancel") alerts->Cancel();
        else return "alert wants submit or cancel";
        return "";
    });
    runner.AddCommand("expect-music", [](const std::string& args) -> std::string {
        auto* audio = AudioSystem::Current();
        if (!audio) return "no audio system";
        auto& m = audio->music();
        std::string now = m.clip && m.isPlaying() ? m.clip->name() : "none";
        return now == args ? "" : "the music is " + now + ", expected " + args;
    });
    runner.AddCommand("expect-vibration", [](const std::string& args) -> std::string {
        auto* v = Vibrator::Current();
        if (!v || v->history().empty()) return "nothing vibrated";
        std::string last = std::to_string(v->history().back());
        return last == args ? "" : "the latest vibration lasted " + last + " ms, expected " + args;
    });
    runner.AddCommand("expect-url", [](const std::string& args) -> std::string {
        auto* u = UrlOpener::Current();
        if (!u || u->opened().empty()) return "no address was opened";
        return u->opened().back() == args ? "" : "the latest address was " + u->opened().back() + ", expected " + args;
    });
    runner.AddCommand("expect-event", [](const std::string& args) -> std::string {
        auto* a = Analytics::Current();
        if (!a) return "no analytics";
        const auto& names = a->recentEvents();
        return std::find(names.begin(), names.end(), args) != names.end() ? "" : "no analytics event " + args + " was logged";
    });
    (void)engine;
}

}  // namespace engine::sdk
