/*
 * Pays the login bonus by comparing the saved day with today's and, when they differ, adding the
 * coins, storing the new day and showing a dialog that receives the callback.
 */
#include "game/controller/LoginBonusController.h"

#include "engine/core/Registry.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/Dialogs.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/server/CoinManager.h"

namespace Client::Game {

const char* LoginBonusController::Key(SaveKey key) {
    return key == SaveKey::LastLoginBonusDay ? "LastLoginBonusDay" : "LoginBonusIndex";
}

void LoginBonusController::Check(Framework::IDialogs& dialogs, std::function<void()> onComplete) {
    const std::string today = Framework::DateTimeEx::Today();
    if (Framework::PlayerPrefsEx::GetString(Key(SaveKey::LastLoginBonusDay)) == today) {
        if (onComplete) onComplete();
        return;
    }
    const int index = Framework::PlayerPrefsEx::GetInt(Key(SaveKey::LoginBonusIndex), 0);
    Framework::CoinManager::Instance()->Add(BonusCoin);
    // The day is stored before the dialog opens, so another Check while it is showing takes the
    // early return.
    Framework::PlayerPrefsEx::SetString(Key(SaveKey::LastLoginBonusDay), today, true);
    Framework::PlayerPrefsEx::SetInt(Key(SaveKey::LoginBonusIndex), index + 1, true);
    // The message spells out 1000 itself, so it has to change together with BonusCoin.
    dialogs.ShowOkDialog("登录奖金", today + "\n的登录奖金\n金币1000个获得！", std::move(onComplete));
}

LUMIROSE_COMPONENT(LoginBonusController, "LoginBonusController") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
