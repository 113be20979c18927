#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "framework/core/AdService.h"
#include "framework/core/Dialogs.h"
#include "framework/scene/SceneContext.h"
#include "framework/ui/DialogHost.h"
#include "game/context/GameServices.h"
#include "game/context/ResultHooks.h"

namespace engine {
class SceneObject;
class ScriptRunner;
}  // namespace engine

namespace Client::Game {

using Framework::IAds;
using Framework::IDialogs;
using Framework::InputAnswer;
using Framework::LogDialogs;
using Framework::NoAds;

// The game's services for its scenes and screens, built once at start-up (MakeGameContext) and
// installed on the engine, which keeps it until the world is gone. The main scene and the economy rules
// reach dialogs, adverts and the header through it; tests build one and put fakes in its slots.
class GameContext : public Framework::SceneContext {
public:
    // Plain services: logged dialogs, no adverts, no header.
    explicit GameContext(engine::Engine& engine);

    // The engine the context was made for (and is installed on).
    [[nodiscard]] engine::Engine& engine() const { return engine_; }

    [[nodiscard]] IDialogs& dialogs() const { return *dialogs_; }
    [[nodiscard]] IAds& ads() const { return *ads_; }
    [[nodiscard]] IHeaderDisplay& header() const { return *header_; }
    void SetDialogs(std::unique_ptr<IDialogs> dialogs);
    void SetAds(std::unique_ptr<IAds> ads);
    void SetHeader(std::unique_ptr<IHeaderDisplay> header);

    // Runs a flow that asks and waits (`co_await dialogs().YesNo(...)`, then a request, then a message)
    // on the engine's world, frame by frame until it ends; no object owns it, so it ends its own way
    // even when the screen that started it closes.
    void Run(engine::Routine flow);

    // The main screen's start and its footer, as later layers fill them in.
    struct MainScreen {
        engine::Signal<> beforeInit;  // card collection, then what follows it (in the order they connect)
        std::vector<std::function<void()>> initSteps;                                 // wallets, thumbnails, ...
        std::function<void(engine::SceneObject*, std::function<void()>)> showDialog;  // open a footer dialog
        std::function<void(engine::SceneObject*)> closeDialog;
        std::function<void(std::function<void()>)> loginBonus;
        std::function<void(std::function<void()>)> timeBonus;
        std::function<void(int)> selectFooterTab;      // as if the player tapped it
        std::vector<std::function<void()>> idleSteps;  // once the screen is idle
    };
    MainScreen mainScreen;

    // The dialogs the main screen's side buttons open by name (the shop, the inbox, the menu, ...),
    // each registered by its feature's Install.
    Framework::DialogHost sideDialogs;
    // The draw result view's doors to the review prompt, the interstitial and the advert busy gate.
    ResultHooks result;
    // Whether a rewarded video is playing (the review prompt waits while one is); none when empty.
    std::function<bool()> videoPlaying;
    // The features' script commands for end-to-end runs, added to the runner when a script starts.
    std::vector<std::function<void(engine::ScriptRunner&)>> scriptCommands;
    // The header following the wallets; made again by each main screen, let go with the context.
    engine::Connection coinsShown, gemsShown;
    // Listeners on the process's switches and stores that follow them while this context lives.
    engine::Connections hooks;

    // The game context installed on the engine: the one way scenes and screens reach the services
    // (`GameContext::Of(*engine()).dialogs()`). An engine without one gets a plain one, which also takes
    // over a plain scene context the scenes installed before (a scene started without the game's set-up).
    [[nodiscard]] static GameContext& Of(engine::Engine& engine);

private:
    engine::Engine& engine_;
    std::unique_ptr<IDialogs> dialogs_;
    std::unique_ptr<IAds> ads_;
    std::unique_ptr<IHeaderDisplay> header_;
};

// The context the game starts with: the card collection, the owned items, the wallets, the thumbnails
// and the login and offline bonuses hooked into the boot's one-time set-up and the main screen's start.
[[nodiscard]] std::unique_ptr<GameContext> MakeGameContext(engine::Engine& engine);

}  // namespace Client::Game
