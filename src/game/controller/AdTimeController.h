#pragma once

// A cool-down between rewarded videos of one kind, kept under a key the caller chooses, timed by the
// raw device clock.

#include <functional>
#include <string>

namespace Client::Framework {
class IAds;
}

namespace Client::Game {

class AdTimeController {
public:
    static constexpr int DefaultInterval = 600;  // seconds

    // Seconds left in the cool-down of `key`; 0 once it has passed.
    [[nodiscard]] static int GetRestTime(const std::string& key, int defaultIntervalTime = DefaultInterval);
    // The rest against the fixed 600 seconds as "m:ss", "0:00" when over.
    [[nodiscard]] static std::string GetRestTimeString(const std::string& key);
    // Reports the event, starts the cool-down and shows the video; onClosed gets whether the reward was
    // earned. The cool-down runs whether or not the video is watched.
    static void ShowVideo(Framework::IAds& ads, const std::string& key, std::function<void(bool)> onClosed);

    static constexpr const char* ShowVideoEvent = "ShowVideo";
};

}  // namespace Client::Game
