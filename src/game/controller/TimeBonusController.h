#pragma once

// The offline bonus: 500 coins at most every 180 minutes of the game clock.

#include <functional>
#include <optional>

#include "framework/core/DateTimeEx.h"
#include "framework/core/Singleton.h"

namespace Client::Framework {
class IDialogs;
}

namespace Client::Game {

class TimeBonusController : public Framework::GameSingleton<TimeBonusController> {
public:
    enum class SaveKey { LastTimeBonusNow };
    [[nodiscard]] static const char* Key(SaveKey key);

    static constexpr int Interval = 180;  // minutes
    static constexpr int AddCoin = 500;

    void Initialize() override { initialized = true; }
    // Gives the bonus when it is due and calls back after its dialog; calls back at once otherwise.
    void Check(Framework::IDialogs& dialogs, std::function<void()> onComplete);
    // Whole minutes until the next bonus; 0 or less once it is due.
    [[nodiscard]] int RestTime() const;
    void _GiveBonus(Framework::IDialogs& dialogs, std::function<void()> onComplete);

    bool initialized = false;

private:
    // The moment of the last bonus; none before the first, and for a saved text that cannot be read.
    [[nodiscard]] static std::optional<Framework::DateTime> LastBonusTime();
};

}  // namespace Client::Game
