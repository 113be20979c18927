#pragma once

// The game context's services as the main screen's parts reach them: the running engine's context, or
// (with none installed) logged dialogs and no adverts.

#include "framework/core/AdService.h"
#include "framework/core/Dialogs.h"

namespace Client::Game {

class GameContext;

[[nodiscard]] GameContext* ScreenContext();
[[nodiscard]] Framework::IDialogs& ScreenDialogs();
[[nodiscard]] Framework::IAds& ScreenAds();

}  // namespace Client::Game
