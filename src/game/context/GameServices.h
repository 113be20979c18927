#pragma once

// The header display the economy rules talk to, behind a small interface the game context holds (tests
// put a fake in its place).

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace Client::Game {

// The main screen's top bar. The coin wallet shows every change of the balance through it, from the
// first load on.
class IHeaderDisplay {
public:
    virtual ~IHeaderDisplay() = default;
    virtual void ShowCoins(int coins) = 0;
    virtual void ShowGems(int gems) = 0;
};

// The header of the scene that is loaded (HeaderContainer), if it has one.
class SceneHeaderDisplay : public IHeaderDisplay {
public:
    explicit SceneHeaderDisplay(engine::Engine& engine) : engine_(engine) {}
    void ShowCoins(int coins) override;
    void ShowGems(int gems) override;

private:
    engine::Engine& engine_;
};

}  // namespace Client::Game
