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

// Every platform service the game's frame builds on, for one running engine. Each one is also reachable
// through its own Current() (AdNetwork::Current(), AudioSystem::Current(), ...).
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

// Installs audio, the simulated SDKs and the developer overlay on an engine that has been initialised.
// They live until the engine quits (a second call replaces them).
Services& InstallAll(Engine& engine);
[[nodiscard]] Services* Installed();

// Script commands for end-to-end runs:
//   ad-close                      close the advert on screen (fails when none is)
//   expect-ad none|interstitial|rewarded|appOpen
//   alert submit|cancel           answer the alert on screen
//   expect-music NAME|none        the music source's clip ("Sounds/BGM/tw009") and that it plays
//   expect-vibration MS           the latest vibration lasted MS milliseconds
//   expect-url ADDRESS            the latest address opened
//   expect-event NAME             an analytics event of that name was logged in this run
void InstallScriptCommands(Engine& engine, ScriptRunner& runner);

}  // namespace engine::sdk
