/*
 * Creates the engine's services, hands them over as one Services object and looks them up again.
 * InstallAll builds the full set, after which ServiceOf finds a service by its type and gives null
 * when it is absent. InstallScriptCommands adds text commands that drive or check the services
 * through the same lookup, each answering with empty text on success and with a sentence on
 * failure.
 */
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
// Constructor and destructor are defined here because unique_ptr must see a complete type to
// delete it, and the headers above supply that.
Services::Services() = default;
Services::~Services() = default;

Services& InstallAll(Engine& engine) {
    engine.SetServices(nullptr);  // the ones replaced go before their successors start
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
    // The new services are reachable through the engine only from here on, so their constructors
    // cannot count on finding one another. The reference returned is valid until the services are
    // next replaced.
    engine.SetServices(std::move(s));
    return *raw;
}

namespace {
// Null comes back for a null engine, an engine without services and a slot not filled, so callers
// test one result.
template <class T>
T* On(Engine* engine, std::unique_ptr<T> Services::*member) {
    auto* s = engine ? engine->services() : nullptr;
    return s ? (s->*member).get() : nullptr;
}
template <class T>
T* On(Engine& engine, std::unique_ptr<T> Services::*member) {
    return On(&engine, member);
}
}  // namespace

// Each specialisation ties a type to its slot in Services. A new service needs a slot, a line in
// InstallAll and a specialisation here.
template <>
AudioSystem* ServiceOf<AudioSystem>(Engine* e) {
    return On(e, &Services::audio);
}
template <>
AdNetwork* ServiceOf<AdNetwork>(Engine* e) {
    return On(e, &Services::ads);
}
template <>
Analytics* ServiceOf<Analytics>(Engine* e) {
    return On(e, &Services::analytics);
}
template <>
RemoteConfig* ServiceOf<RemoteConfig>(Engine* e) {
    return On(e, &Services::remoteConfig);
}
template <>
StoreReview* ServiceOf<StoreReview>(Engine* e) {
    return On(e, &Services::storeReview);
}
template <>
Vibrator* ServiceOf<Vibrator>(Engine* e) {
    return On(e, &Services::vibrator);
}
template <>
NativeAlert* ServiceOf<NativeAlert>(Engine* e) {
    return On(e, &Services::alerts);
}
template <>
UrlOpener* ServiceOf<UrlOpener>(Engine* e) {
    return On(e, &Services::urls);
}
template <>
DevOverlay* ServiceOf<DevOverlay>(Engine* e) {
    return On(e, &Services::devOverlay);
}

// An engine without services gets an object with empty slots, which lets a caller fill just the
// ones it needs. A set already installed is kept.
Services& ServicesOf(Engine& engine) {
    if (!engine.services()) engine.SetServices(std::make_unique<Services>());
    return *engine.services();
}

// The lambdas hold a reference to engine, so the engine has to outlive the commands. Services are
// looked up on each run, so the commands follow a later InstallAll.
void InstallScriptCommands(Engine& engine, ScriptRunner& runner) {
    runner.AddCommand("ad-close", [&engine](const std::string&) -> std::string {
        auto* ads = On(engine, &Services::ads);
        if (!ads || !ads->fullScreenOpen()) return "no advert is on screen";
        ads->CloseShowing();
        return "";
    });
    runner.AddCommand("expect-ad", [&engine](const std::string& args) -> std::string {
        auto* ads = On(engine, &Services::ads);
        // A missing advert service reads as no advert, so an expected "none" passes then too.
        auto shown = ads ? ads->showingFormat() : std::nullopt;
        std::string now = "none";
        if (shown) {
            now = AdFormatName(*shown);
            // Only the first letter is lowered: a name AbCd is compared as abCd.
            now[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(now[0])));
        }
        return now == args ? "" : "the advert on screen is " + now + ", expected " + args;
    });
    runner.AddCommand("alert", [&engine](const std::string& args) -> std::string {
        auto* alerts = On(engine, &Services::alerts);
        // Id 0 stands for no alert. This is tested before the argument, so a wrong word with no
        // alert up gets this message.
        if (!alerts || alerts->shownId() == 0) return "no alert is on screen";
        if (args == "submit")
            alerts->Submit();
        else if (args == "cancel")
            alerts->Cancel();
        else
            return "alert wants submit or cancel";
        return "";
    });
    runner.AddCommand("expect-music", [&engine](const std::string& args) -> std::string {
        auto* audio = On(engine, &Services::audio);
        if (!audio) return "no audio system";
        auto& m = audio->music();
        // A clip that is set but not playing counts as "none".
        std::string now = m.clip && m.isPlaying() ? m.clip->name() : "none";
        return now == args ? "" : "the music is " + now + ", expected " + args;
    });
    runner.AddCommand("expect-vibration", [&engine](const std::string& args) -> std::string {
        auto* v = On(engine, &Services::vibrator);
        if (!v || v->history().empty()) return "nothing vibrated";
        std::string last = std::to_string(v->history().back());
        // Compared as text, so "40" matches 40 and "040" does not.
        return last == args ? "" : "the latest vibration lasted " + last + " ms, expected " + args;
    });
    runner.AddCommand("expect-url", [&engine](const std::string& args) -> std::string {
        auto* u = On(engine, &Services::urls);
        if (!u || u->opened().empty()) return "no address was opened";
        return u->opened().back() == args ? "" : "the latest address was " + u->opened().back() + ", expected " + args;
    });
    runner.AddCommand("expect-event", [&engine](const std::string& args) -> std::string {
        auto* a = On(engine, &Services::analytics);
        if (!a) return "no analytics";
        const auto& names = a->recentEvents();
        // Searches all the recent events, where the vibration and address checks look only at the
        // latest entry.
        return std::find(names.begin(), names.end(), args) != names.end()
                   ? ""
                   : "no analytics event " + args + " was logged";
    });
}

}  // namespace engine::sdk
