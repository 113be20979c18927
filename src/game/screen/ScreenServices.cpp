/*
 * Each service getter asks the engine's context first and otherwise returns a static object built
 * on first use, so callers get a valid reference even for a null engine.
 */
#include "game/screen/ScreenServices.h"

#include "engine/Engine.h"
#include "game/context/GameContext.h"

namespace Client::Game {

GameContext* ScreenContext(engine::Engine* engine) { return engine ? GameContext::Of(*engine) : nullptr; }

Framework::IDialogs& ScreenDialogs(engine::Engine* engine) {
    if (auto* context = ScreenContext(engine)) return context->dialogs();
    static Framework::LogDialogs logged;
    return logged;
}

Framework::IAds& ScreenAds(engine::Engine* engine) {
    if (auto* context = ScreenContext(engine)) return context->ads();
    static Framework::NoAds none;
    return none;
}

}  // namespace Client::Game
