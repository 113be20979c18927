#pragma once

// The advert service the game's rules talk to (the rewarded video and its analytics event), behind a
// small interface the game context holds; tests put a fake in its place.

#include <functional>
#include <string>

namespace Client::Framework {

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

}  // namespace Client::Framework
