#pragma once
#include <functional>
#include <optional>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/server/ServerApi.h"

namespace Client::Framework {

// Moves the player's id and gem balance to another device through the maker's API. The old device
// makes a one-time password and leaves its gem total on the server; the new device redeems the password
// and takes over the id (from the next start on) and the stored gems as paid gems.
class DeviceChangeManager : public GameSingleton<DeviceChangeManager> {
public:
    static constexpr const char* SuccessMessage = "手机变更成功了。请重新启动。";
    static constexpr const char* ServerFailureMessage = "发生错误。机器停止运行。";
    static constexpr const char* WrongPasswordMessage = "密码不正确";
    static constexpr const char* ErrorPrefix = "[エラー]";

    using GameSingleton<DeviceChangeManager>::Initialize;
    void Initialize(const std::string& bundleId);

    // Old device: `onComplete(password)`, or "" on any failure.
    void CreatePassword(std::function<void(const std::string&)> onComplete);
    // New device: `onComplete(true, SuccessMessage)`, or false with the reason. Nothing is saved unless
    // every request succeeded.
    void ChangeExecute(const std::string& password, std::function<void(bool, const std::string&)> onComplete);

    bool initialized = false;
    std::string bundleId;

private:
    void FetchBalance(ServerApi::Fields form, std::string oldUserId,
                      std::function<void(bool, const std::string&)> onComplete);
    void CloseTransfer(ServerApi::Fields form, std::string oldUserId, int balance,
                       std::function<void(bool, const std::string&)> onComplete);

    // The password whose redemption this device began, with the key that lets it finish it, and once
    // read, the balance and the old id (a retry after a lost close answer only closes again).
    std::string redeemingPassword_;
    std::string redeemKey_;
    std::optional<int> redeemBalance_;
    std::string redeemUserId_;
};

}  // namespace Client::Framework
