/*
 * Grants coins when enough game-clock time has passed since the saved moment of the last grant.
 * That saved text is the only state behind the decision: Check and RestTime both read it through
 * LastBonusTime, and _GiveBonus rewrites it. The completion callback is called directly when
 * nothing is due and otherwise handed to the dialog.
 */
#include "game/controller/TimeBonusController.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/core/Dialogs.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/server/CoinManager.h"

namespace Client::Game {

const char* TimeBonusController::Key(SaveKey) { return "LastTimeBonusNow"; }

std::optional<Framework::DateTime> TimeBonusController::LastBonusTime() {
    const std::string saved = Framework::PlayerPrefsEx::GetString(Key(SaveKey::LastTimeBonusNow));
    if (saved.empty()) return std::nullopt;
    auto parsed = Framework::DateTime::Parse(saved);
    // An unreadable text makes Check grant at once, and _GiveBonus then overwrites it with a fresh
    // time.
    if (!parsed)
        engine::Log::Warning("[TimeBonusController] the saved bonus time \"" + saved +
                             "\" cannot be read; it counts as none");
    return parsed;
}

void TimeBonusController::Check(Framework::IDialogs& dialogs, std::function<void()> onComplete) {
    const auto last = LastBonusTime();
    if (last) {
        const double minutes =
            static_cast<double>(Framework::DateTimeEx::Now().unixSeconds() - last->unixSeconds()) / 60.0;
        // The fraction is kept, so 179.9 minutes is still too early and exactly 180 is due. A
        // saved time ahead of the clock gives negative minutes and also waits.
        if (minutes < Interval) {
            if (onComplete) onComplete();
            return;
        }
    }
    _GiveBonus(dialogs, std::move(onComplete));
}

void TimeBonusController::_GiveBonus(Framework::IDialogs& dialogs, std::function<void()> onComplete) {
    Framework::CoinManager::Instance()->Add(AddCoin);
    // Saved before the dialog, so the idle check does not grant again while it is open.
    Framework::PlayerPrefsEx::SetString(Key(SaveKey::LastTimeBonusNow), Framework::DateTimeEx::Now().ToString(), true);
    dialogs.ShowOkDialog("离线奖金",
                         "离线奖金\n金币" + std::to_string(AddCoin) + "个到手了！\n（下一次奖金是在" +
                             std::to_string(Interval) + "分钟后）",
                         std::move(onComplete));
}

int TimeBonusController::RestTime() const {
    const auto last = LastBonusTime();
    if (!last) return Interval;
    const int64_t seconds = last->AddMinutes(Interval).unixSeconds() - Framework::DateTimeEx::Now().unixSeconds();
    // Part minutes are dropped: 119 seconds left gives 1, and 59 seconds left gives 0.
    return static_cast<int>(seconds / 60);
}

LUMIROSE_COMPONENT(TimeBonusController, "TimeBonusController") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
