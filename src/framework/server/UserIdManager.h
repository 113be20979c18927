#pragma once
#include <functional>
#include <string>

#include "framework/core/Singleton.h"

namespace Client::Framework {

// The installation's user id, made on the device at the first start and kept in the saved data.
class UserIdManager : public GameSingleton<UserIdManager> {
public:
    enum class SaveKey { UserId };

    void Initialize(const std::string& bundleId, std::function<void()> onComplete);
    [[nodiscard]] static std::string CreateUserId();
    void UpdateUserId(const std::string& id);

    std::string userId;
    bool initalized = false;
};

}  // namespace Client::Framework
