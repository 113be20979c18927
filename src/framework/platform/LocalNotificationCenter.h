#pragma once
#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/core/Singleton.h"

namespace Client::Framework {

// The desktop's stand-in for the phone's notification centre. Scheduled notifications are kept in
// "Notifications.json" in the data folder, so they survive the game being closed; when one is due —
// at once on the next start if its time passed meanwhile — a banner slides in at the top of the screen
// for a few seconds with the game's name and the text, and the log says so.
class LocalNotificationCenter : public GameSingleton<LocalNotificationCenter> {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    struct Notification {
        std::string comment;
        int64_t unixSeconds = 0;
    };
    static constexpr float kBannerSeconds = 3.0f;

    void Schedule(const std::string& comment, TimePoint when);
    void Clear();
    [[nodiscard]] const std::vector<Notification>& scheduled() {
        Load();
        return scheduled_;
    }
    [[nodiscard]] engine::SceneObject* banner() const { return banner_.get(); }

    void Update() override;

private:
    void Load();
    void Save();
    [[nodiscard]] std::filesystem::path File() const;
    void ShowBanner(const std::string& comment);

    std::vector<Notification> scheduled_;
    std::deque<std::string> showing_;
    engine::Handle<engine::SceneObject> banner_;
    float bannerTime_ = 0;
    bool loaded_ = false;
};

}  // namespace Client::Framework
