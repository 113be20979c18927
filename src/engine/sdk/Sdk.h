#pragma once
#include <memory>

namespace engine {
class Engine;
class ScriptRunner;
class AudioSystem;
class DevOverlay;
}  // namespace engine

namespace engine::sdk {

class AdNetwork;
class Analytics;
class RemoteConfig;
class StoreReview;
class Vibrator;
class NativeAlert;
class UrlOpener;

// Every platform service the game's frame builds on, for one running engine, which owns them
// (Engine::services()).
struct Services {
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<AdNetwork> ads;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<RemoteConfig> remoteConfig;
    std::unique_ptr<StoreReview> storeReview;
    std::unique_ptr<Vibrator> vibrator;
    std::unique_ptr<NativeAlert> alerts;
    std::unique_ptr<UrlOpener> urls;
    std::unique_ptr<DevOverlay> devOverlay;
    Services();
    ~Services();
};

// The service of one kind installed on an engine (AdNetwork, AudioSystem, ...); null when the engine is
// null or has none of that kind.
template <class T>
[[nodiscard]] T* ServiceOf(Engine* engine);
template <>
AudioSystem* ServiceOf<AudioSystem>(Engine* engine);
template <>
AdNetwork* ServiceOf<AdNetwork>(Engine* engine);
template <>
Analytics* ServiceOf<Analytics>(Engine* engine);
template <>
RemoteConfig* ServiceOf<RemoteConfig>(Engine* engine);
template <>
StoreReview* ServiceOf<StoreReview>(Engine* engine);
template <>
Vibrator* ServiceOf<Vibrator>(Engine* engine);
template <>
NativeAlert* ServiceOf<NativeAlert>(Engine* engine);
template <>
UrlOpener* ServiceOf<UrlOpener>(Engine* engine);
template <>
DevOverlay* ServiceOf<DevOverlay>(Engine* engine);

// The engine's services, an empty set first when it has none (a test puts the one it needs in).
Services& ServicesOf(Engine& engine);

// Installs audio, the simulated SDKs and the developer overlay on an engine that has been initialised.
// The engine keeps them until it quits (a second call replaces them).
Services& InstallAll(Engine& engine);

// Script commands for end-to-end runs:
//   ad-close                      close the advert on screen (fails when none is)
//   expect-ad none|interstitial|rewarded|appOpen
//   alert submit|cancel           answer the alert on screen
//   expect-music NAME|none        the music source's clip ("Sounds/BGM/tw009") and that it plays
//   expect-vibration MS           the latest vibration lasted MS milliseconds
//   expect-url ADDRESS            the latest address opened
//   expect-event NAME             an analytics event of that name was logged in this run
// They look at the services installed on that engine.
void InstallScriptCommands(Engine& engine, ScriptRunner& runner);

}  // namespace engine::sdk
