#pragma once

// The game context's services as the main screen's parts reach them: the context installed on the
// part's engine, or (with no engine or no context) logged dialogs and no adverts.

#include "framework/core/AdService.h"
#include "framework/core/Dialogs.h"

namespace engine {
class Engine;
}

namespace Client::Game {

class GameContext;

[[nodiscard]] GameContext* ScreenContext(engine::Engine* engine);
[[nodiscard]] Framework::IDialogs& ScreenDialogs(engine::Engine* engine);
[[nodiscard]] Framework::IAds& ScreenAds(engine::Engine* engine);

}  // namespace Client::Game
