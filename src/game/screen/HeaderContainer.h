#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

// The main screen's top bar: the coin balance (and a gem text the scene sets up).
class HeaderContainer : public Framework::SystemBehaviour {
public:
    engine::Handle<engine::Text> coinText;
    engine::Handle<engine::Text> gemText;

    void SetCoins(int coins);
    void SetGems(int gems);
};

}  // namespace Client::Game
