/*
 * Derives a cool-down from one saved start time per key: showing a video writes the time, and the
 * rest is computed from the clock on each request, so no timer runs.
 */
#include "game/controller/AdTimeController.h"

#include <cstdint>
#include <cstdio>

#include "framework/core/AdService.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/Utility.h"

namespace Client::Game {

int AdTimeController::GetRestTime(const std::string& key, int defaultIntervalTime) {
    // The saved start and the clock are taken as 32-bit values, as the timer always kept them.
    const auto now = static_cast<int32_t>(Framework::Utility::GetUnixTime());
    const auto last = static_cast<int32_t>(Framework::PlayerPrefsEx::GetLong(key));
    // Subtracting as unsigned keeps the wrap of the 32-bit clock defined: from 2147483600 to
    // -2147483600 gives 96 seconds, leaving 504 of 600.
    const auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(last));
    return elapsed < defaultIntervalTime ? defaultIntervalTime - elapsed : 0;
}

std::string AdTimeController::GetRestTimeString(const std::string& key) {
    const int rest = GetRestTime(key, DefaultInterval);
    if (rest <= 0) return "0:00";
    char text[24];
    // A rest of 125 seconds reads "2:05".
    std::snprintf(text, sizeof text, "%d:%02d", rest / 60, rest % 60);
    return text;
}

void AdTimeController::ShowVideo(Framework::IAds& ads, const std::string& key, std::function<void(bool)> onClosed) {
    ads.LogEvent(ShowVideoEvent, key);
    Framework::PlayerPrefsEx::SetLong(key, Framework::Utility::GetUnixTime(), true);
    ads.ShowReward(std::move(onClosed));
}

}  // namespace Client::Game
