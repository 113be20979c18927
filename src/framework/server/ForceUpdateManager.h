#pragma once
#include <functional>
#include <string>

#include "framework/core/Singleton.h"

namespace Client::Framework {

// Asks the maker's API whether this version may still be played. When the server names a store
// address, an alert that leads only to the store is shown and the start-up goes no further.
class ForceUpdateManager : public GameSingleton<ForceUpdateManager> {
public:
    static constexpr const char* UpdateMessage = "商店有最新版本。请更新";

    using GameSingleton<ForceUpdateManager>::Initialize;
    void Initialize(const std::string& bundleId);

    // `onComplete` runs when the game may go on: after every failure and after a "no update" answer.
    void UpdateCheck(std::function<void()> onComplete);
    void ShowDialog(const std::string& url);

    // The start-up's step: with the API base address set ("server.baseURL"), the transfer and update
    // managers are initialised and the check holds the start-up until `onComplete`; without it the
    // start-up goes on at once.
    static void CheckAtStartUp(const std::string& bundleId, std::function<void()> onComplete);

    bool initialized = false;
    std::string bundleId;

private:
    void OnAnswer(const struct RestRequest& request, const std::function<void()>& onComplete);
    int alertId_ = 0;
    std::string storeUrl_;
};

}  // namespace Client::Framework
