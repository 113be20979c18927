#pragma once

// The advert and header services the economy rules talk to, behind small interfaces the game context
// holds (tests put fakes in their place).

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace Client::Game {

class IAds {
public:
    virtual ~IAds() = default;
    // Shows a rewarded video; the callback gets true when the reward was earned.
    virtual void ShowReward(std::function<void(bool)> onClosed) = 0;
    // Reports one analytics event with a value.
    virtual void LogEvent(const std::string& eventName, const std::string& value) = 0;
};

// No advert service: the video counts as not watched, and events go nowhere.
class NoAds : public IAds {
public:
    void ShowReward(std::function<void(bool)> onClosed) override;
    void LogEvent(const std::string&, const std::string&) override {}
};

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
