#pragma once

// The doors from the economy rules to the screens and services that come with them: message boxes,
// the rewarded video and the analytics event. The dialog service and the ad controller set these when
// they start; until then a message is written to the log and the flow goes on at once, so the start-up
// chain and the tests never wait on a dialog nobody can close.

#include <functional>
#include <string>

namespace Client::Game {

struct GameDialogs {
    using OkDialog = std::function<void(const std::string& title, const std::string& message, std::function<void()> onClicked)>;
    // onClicked gets 1 for Yes and 0 for No.
    using YesNoDialog =
        std::function<void(const std::string& title, const std::string& message, std::function<void(int)> onClicked)>;

    OkDialog showOkDialog;
    YesNoDialog showYesNoDialog;

    [[nodiscard]] static GameDialogs& Get();

    static void ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onClicked = {});
    // Without a dialog service the question is logged and answered No.
    static void ShowYesNoDialog(const std::string& title, const std::string& message, std::function<void(int)> onClicked);
};

struct GameAds {
    // Shows a rewarded video; the callback gets true when the reward was earned.
    std::function<void(std::function<void(bool)> onClosed)> showReward;
    // Reports one analytics event with a value.
    std::function<void(const std::string& eventName, const std::string& value)> logEvent;

    [[nodiscard]] static GameAds& Get();

    // Without an ad service the video counts as not watched.
    static void ShowReward(std::function<void(bool)> onClosed);
    static void LogEvent(const std::string& eventName, const std::string& value);
};

// The main screen's coin display. The header sets it when it starts; the coin wallet shows every change
// of the balance through it, from the first load on.
struct GameHud {
    std::function<void(int coins)> showCoins;

    [[nodiscard]] static GameHud& Get();
    static void ShowCoins(int coins);
};

}  // namespace Client::Game
