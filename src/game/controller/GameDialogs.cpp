/*
 * Routes static calls to whatever function a service has put in the matching slot of a shared
 * instance, and falls back at once when that slot is empty. The slot is read anew on each call, so
 * a service set later takes over from the next one. A fallback for a dialog or a video runs the
 * given callback before it returns.
 */
#include "game/controller/GameDialogs.h"

#include "engine/core/Log.h"
#include "framework/core/Singleton.h"

namespace Client::Game {

GameDialogs& GameDialogs::Get() { return *Framework::Singleton<GameDialogs>::Instance(); }

void GameDialogs::ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onClicked)
{
    // The service gets onClicked as it is, even when empty, so it has to test it before calling
    // it.
    if (auto& show = Get().showOkDialog) {
        show(title, message, std::move(onClicked));
        return;
    }
    engine::Log::Info("[OkDialog] " + title + " : " + message);
    if (onClicked) onClicked();
}

void GameDialogs::ShowYesNoDialog(const std::string& title, const std::string& message, std::function<void(int)> onClicked)
{
    if (auto& show = Get().showYesNoDialog) {
        show(title, message, std::move(onClicked));
        return;
    }
    engine::Log::Info("[YesNoDialog] " + title + " : " + message + " (no dialog service: No)");
    if (onClicked) onClicked(0);
}

GameAds& GameAds::Get() { return *Framework::Singleton<GameAds>::Instance(); }

void GameAds::ShowReward(std::function<void(bool)> onClosed)
{
    if (auto& show = Get().showReward) {
        show(std::move(onClosed));
        return;
    }
    engine::Log::Warning("[GameAds] no advert service: the rewarded video is not shown");
    if (onClosed) onClosed(false);
}

void GameAds::LogEvent(const std::string& eventName, const std::string& value)
{
    if (auto& log = Get().logEvent) log(eventName, value);
}

GameHud& GameHud::Get() { return *Framework::Singleton<GameHud>::Instance(); }

void GameHud::ShowCoins(int coins)
{
    if (auto& show = Get().showCoins) show(coins);
}

}  // namespace Client::Game
