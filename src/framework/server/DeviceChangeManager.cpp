/*
 * Moves an account from one device to another through chained server requests, each started from
 * the answer to the one before. CreatePassword runs on the old device: it gets a transfer
 * password, stores the gem total on the server and only then hands the password out. ChangeExecute
 * runs on the new one: it redeems the password, FetchBalance reads the gems and CloseTransfer ends
 * the transfer and takes over the id. The form is passed along by value and gains fields on the
 * way. The redeem members remember a redemption that broke off, so calling ChangeExecute again
 * with the same password can resume it.
 */
#include "framework/server/DeviceChangeManager.h"

#include <charconv>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/server/GemManager.h"
#include "framework/server/UserIdManager.h"

namespace Client::Framework {
namespace {

using Done = std::function<void(bool, const std::string&)>;

// Overwrites a field that is already there instead of appending a second one, since later steps
// reuse a form that may hold the same name.
void SetField(ServerApi::Fields& form, const std::string& name, const std::string& value) {
    for (auto& [key, v] : form) {
        if (key == name) {
            v = value;
            return;
        }
    }
    form.emplace_back(name, value);
}

// A missing field and an empty one both come back as "".
std::string FieldOf(const ServerApi::Fields& form, const std::string& name) {
    for (const auto& [key, value] : form) {
        if (key == name) return value;
    }
    return "";
}

// A gem balance as the server stores it: a whole decimal number, not negative.
std::optional<int> ParseBalance(const std::string& text) {
    // Takes "120" but refuses "", "12.5", "-3" and numbers beyond int, so a malformed answer ends
    // the transfer with a failure and is not taken for a balance.
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// A request the time-out gave up on may or may not have reached the server: it counts as failed.
bool Failed(const RestRequest& r) { return !r.finished || !r.error.empty(); }

}  // namespace

// Until this has run, CreatePassword and ChangeExecute return without calling their callback. A
// later call replaces the bundle id.
void DeviceChangeManager::Initialize(const std::string& id) {
    bundleId = id;
    initialized = true;
}

// Reports the password, or "" when a step fails. The callbacks do not capture this object, so the
// chain goes on without it.
void DeviceChangeManager::CreatePassword(std::function<void(const std::string&)> onComplete) {
    if (!initialized) return;
    // Copied once, so that a key issued in the answer is remembered for the id the request was
    // made with.
    const std::string userId = UserIdManager::Instance()->userId;
    ServerApi::Fields form{{"bundleid", bundleId}, {"userid", userId}, {"device", ServerConfig::Device}};
    const std::string deviceKey = UserIdManager::Instance()->DeviceKeyFor(userId);
    if (!deviceKey.empty()) form.emplace_back("devicekey", deviceKey);
    engine::Log::Info("bundleid:" + bundleId + " / userid:" + userId);
    auto done = [onComplete](const std::string& password) {
        if (onComplete) onComplete(password);
    };
    ServerApi::Post(ServerConfig::DeviceChangeGenerateAPI, form, [form, userId, done](const RestRequest& r) mutable {
        const auto value = Failed(r) || r.text.empty() ? std::nullopt : ServerApi::ReadValue(r.text);
        if (!value || value->empty()) {
            engine::Log::Warning("DeviceChange: no transfer password (" +
                                 (r.finished ? (r.error.empty() ? "answer without value=" : r.error) : "time-out") +
                                 ")");
            done("");
            return;
        }
        const std::string password = *value;
        // The first call for this id: the server hands out the key that proves this device from now on.
        if (const auto issued = ServerApi::ReadKey(r.text, "devicekey"); !issued.empty()) {
            // Stored before the gem request is sent, so the key is kept even if that request
            // fails.
            UserIdManager::Instance()->RememberDeviceKey(userId, issued);
            SetField(form, "devicekey", issued);
        }
        auto* gems = GemManager::Instance();
        gems->Initialize(gems->bundleId);
        form.emplace_back("value", std::to_string(gems->Gems()));
        // The password is held back until the total is stored; if that fails, the caller gets ""
        // although the server has already answered with a password.
        ServerApi::Post(ServerConfig::GemSetAPI, form, [password, done](const RestRequest& stored) {
            if (Failed(stored)) {
                engine::Log::Warning("DeviceChange: the gem total was not stored (" +
                                     (stored.finished ? stored.error : std::string("time-out")) + ")");
                done("");
                return;
            }
            done(password);
        });
    });
}

void DeviceChangeManager::ChangeExecute(const std::string& password, Done onComplete) {
    if (!initialized) return;
    ServerApi::Fields form{{"bundleid", bundleId}, {"password", password}, {"device", ServerConfig::Device}};
    // A redemption of this password that broke off is taken up again with the key it was given.
    if (!password.empty() && password == redeemingPassword_) form.emplace_back("redeemkey", redeemKey_);
    engine::Log::Info("bundleid:" + bundleId);
    Done done = [onComplete](bool ok, const std::string& message) {
        if (onComplete) onComplete(ok, message);
    };
    if (!password.empty() && password == redeemingPassword_ && redeemBalance_) {
        // Only the close is left: its answer never came, and the server lets this device close again.
        SetField(form, "pw", "");
        SetField(form, "userid", redeemUserId_);
        return CloseTransfer(form, redeemUserId_, *redeemBalance_, done);
    }
    ServerApi::Post(
        ServerConfig::DeviceChangeExecuteAPI, form,
        [this, handle = handleAs<DeviceChangeManager>(), form, password, done](const RestRequest& r) mutable {
            // The answer may come after this object is gone. The members below must not be touched
            // then, and the caller is not called back.
            if (!handle.get()) return;
            if (!r.error.empty()) return done(false, std::string(ErrorPrefix) + r.text);
            if (r.text.empty()) return done(false, ServerFailureMessage);
            if (r.text.find("invalid_password") != std::string::npos) return done(false, WrongPasswordMessage);
            const auto oldUserId = ServerApi::ReadValue(r.text);
            if (!oldUserId || oldUserId->empty()) {
                engine::Log::Warning("DeviceChange: unrecognised answer to the redemption");
                return done(false, ServerFailureMessage);
            }
            // Kept before the next request starts: if a later step fails, the next ChangeExecute
            // with this password sends the key along.
            if (const auto key = ServerApi::ReadKey(r.text, "redeemkey"); !key.empty()) {
                redeemingPassword_ = password;
                redeemKey_ = key;
            }
            // Also covers an answer without a new key, where the one remembered for this password
            // is used. A key remembered for a different password is not attached.
            if (password == redeemingPassword_) SetField(form, "redeemkey", redeemKey_);
            FetchBalance(form, *oldUserId, done);
        });
}

void DeviceChangeManager::FetchBalance(ServerApi::Fields form, std::string oldUserId, Done done) {
    SetField(form, "pw", "");
    SetField(form, "userid", oldUserId);
    ServerApi::Post(ServerConfig::GemBalanceAPI, form,
                    [this, handle = handleAs<DeviceChangeManager>(), form, oldUserId, done](const RestRequest& r) {
                        if (!handle.get()) return;
                        if (Failed(r)) {
                            engine::Log::Warning("DeviceChange: the gem balance could not be read (" +
                                                 (r.finished ? r.error : std::string("time-out")) + ")");
                            // A time-out has no answer text to show, so it gets the general
                            // message; a finished request with an error shows the prefix and the
                            // server's text.
                            return done(false, r.finished ? std::string(ErrorPrefix) + r.text : ServerFailureMessage);
                        }
                        const auto value = ServerApi::ReadValue(r.text);
                        const auto balance = value ? ParseBalance(*value) : std::nullopt;
                        if (!balance) {
                            engine::Log::Warning("DeviceChange: the gem balance answer is not a number");
                            return done(false, ServerFailureMessage);
                        }
                        // Remembered before the close is tried, so that after a lost answer
                        // ChangeExecute can go straight to CloseTransfer. This needs a redeem key
                        // that belongs to the password in this form.
                        if (!redeemKey_.empty() && FieldOf(form, "password") == redeemingPassword_) {
                            redeemBalance_ = *balance;
                            redeemUserId_ = oldUserId;
                        }
                        CloseTransfer(form, oldUserId, *balance, done);
                    });
}

// The user id and the gems on this device change only after the server has confirmed the close. On
// failure the redeem members stay as they are, ready for another try.
void DeviceChangeManager::CloseTransfer(ServerApi::Fields form, std::string oldUserId, int balance, Done done) {
    SetField(form, "pw", "");
    ServerApi::Post(ServerConfig::DeviceChangeDeleteAPI, form,
                    [this, handle = handleAs<DeviceChangeManager>(), oldUserId, balance, done](const RestRequest& r) {
                        if (!handle.get()) return;
                        if (Failed(r)) {
                            engine::Log::Warning("DeviceChange: the transfer could not be closed (" +
                                                 (r.finished ? r.error : std::string("time-out")) + ")");
                            return done(false, r.finished ? std::string(ErrorPrefix) + r.text : ServerFailureMessage);
                        }
                        // The account is this device's now: the id, with the device key the server gave it in place of
                        // the old device's, takes over at the next start.
                        UserIdManager::Instance()->UpdateUserId(oldUserId, ServerApi::ReadKey(r.text, "devicekey"));
                        // The redemption is complete, so all four members are reset together and
                        // the next ChangeExecute starts from the beginning.
                        redeemingPassword_.clear();
                        redeemKey_.clear();
                        redeemBalance_.reset();
                        redeemUserId_.clear();
                        auto* gems = GemManager::Instance();
                        gems->Initialize(gems->bundleId);  // the free part must be the saved one, not an unread zero
                        // Combines the balance fetched from the server with the free gems already
                        // on this device.
                        gems->_Set(balance, gems->FreeGems());
                        done(true, SuccessMessage);
                    });
}

LUMIROSE_COMPONENT(DeviceChangeManager, "DeviceChangeManager") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
