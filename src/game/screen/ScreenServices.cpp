#include "game/screen/ScreenServices.h"

#include "engine/Engine.h"
#include "game/context/GameContext.h"

namespace Client::Game {

GameContext* ScreenContext() {
    auto* engine = engine::Engine::Current();
    return engine ? GameContext::Of(*engine) : nullptr;
}

Framework::IDialogs& ScreenDialogs() {
    if (auto* context = ScreenContext()) return context->dialogs();
    static Framework::LogDialogs logged;
    return logged;
}

Framework::IAds& ScreenAds() {
    if (auto* context = ScreenContext()) return context->ads();
    static Framework::NoAds none;
    return none;
}

}  // namespace Client::Game
