#pragma once
#include <functional>
#include <string>

#include "framework/core/Singleton.h"

namespace Client::Framework {

// The installation's user id, made on the device at the first start and kept in the saved data, with the
// device key the maker's API handed out for it: once the server knows an id, it answers only calls
// that carry that key.
class UserIdManager : public GameSingleton<UserIdManager> {
public:
    enum class SaveKey { UserId, DeviceKey };
    [[nodiscard]] static const char* Key(SaveKey key);

    void Initialize(const std::string& bundleId, std::function<void()> onComplete);
    [[nodiscard]] static std::string CreateUserId();
    // Saves the id (and its device key) for the next start; the id in use stays as it is.
    void UpdateUserId(const std::string& id, const std::string& key = "");

    // The device key for `id`: the one of the id in use, or the saved one of a saved id that takes
    // over at the next start; empty when the server has not handed one out yet.
    [[nodiscard]] std::string DeviceKeyFor(const std::string& id) const;
    // Keeps a key the server handed out for `id` (in memory for the id in use, saved for the saved id).
    void RememberDeviceKey(const std::string& id, const std::string& key);

    std::string userId;
    std::string deviceKey;
    bool initalized = false;
};

}  // namespace Client::Framework
