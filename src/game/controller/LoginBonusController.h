#pragma once

// The daily login bonus: 1000 coins on the first check of each calendar day of the game clock.

#include <functional>

#include "framework/core/Singleton.h"

namespace Client::Framework {
class IDialogs;
}

namespace Client::Game {

class LoginBonusController : public Framework::GameSingleton<LoginBonusController> {
public:
    enum class SaveKey { LastLoginBonusDay, LoginBonusIndex };
    [[nodiscard]] static const char* Key(SaveKey key);

    static constexpr int BonusCoin = 1000;

    void Initialize() override { initialized = true; }
    // Gives today's bonus if it has not been given, then calls back (after the bonus dialog is closed).
    void Check(Framework::IDialogs& dialogs, std::function<void()> onComplete);

    bool initialized = false;
};

}  // namespace Client::Game
