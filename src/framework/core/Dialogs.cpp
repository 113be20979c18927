// The plain services: what the game does while no dialog or advert service is installed.
#include "framework/core/Dialogs.h"

#include "engine/core/Log.h"
#include "framework/core/AdService.h"

namespace Client::Framework {

void LogDialogs::ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onClicked) {
    engine::Log::Info("[OkDialog] " + title + " : " + message);
    // The callback runs inside this call, so the completion that Ok returns has already been
    // answered.
    if (onClicked) onClicked();
}

void LogDialogs::ShowYesNoDialog(const std::string& title, const std::string& message,
                                 std::function<void(int)> onClicked) {
    engine::Log::Info("[YesNoDialog] " + title + " : " + message + " (no dialog service: No)");
    // 0 is No. The default ShowRiskyYesNoDialog also ends here, so a question that deletes or
    // spends is declined when nobody can answer it.
    if (onClicked) onClicked(0);
}

void LogDialogs::ShowInputDialog(const std::string& title, const std::string& defaultText,
                                 std::function<void(int, std::string)> onClicked) {
    engine::Log::Info("[InputDialog] " + title + " : " + defaultText + " (no dialog service: Cancel)");
    // Passes the default text back with the 0, so Input yields an InputAnswer holding that text.
    if (onClicked) onClicked(0, defaultText);
}

void NoAds::ShowReward(std::function<void(bool)> onClosed) {
    engine::Log::Warning("[GameAds] no advert service: the rewarded video is not shown");
    // false means no reward was earned; the caller still gets its answer.
    if (onClosed) onClosed(false);
}

}  // namespace Client::Framework
