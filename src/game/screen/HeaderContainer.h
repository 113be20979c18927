#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"
#include "game/context/GameServices.h"

namespace engine {
class Engine;
}

namespace Client::Game {

// The main screen's top bar: the coin balance (and a gem text the scene sets up).
class HeaderContainer : public Framework::SystemBehaviour {
public:
    engine::Handle<engine::Text> coinText;
    engine::Handle<engine::Text> gemText;

    void SetCoins(int coins);
    void SetGems(int gems);
};

// The header of the scene that is loaded, if it has one.
class SceneHeaderDisplay : public IHeaderDisplay {
public:
    explicit SceneHeaderDisplay(engine::Engine& engine) : engine_(engine) {}
    void ShowCoins(int coins) override;
    void ShowGems(int gems) override;

private:
    engine::Engine& engine_;
};

}  // namespace Client::Game
