/*
 * Makes or loads the player's id and looks after the device key that belongs to it. Both exist
 * twice, in memory for this run and in the saved data, and the copies can differ because
 * UpdateUserId writes the saved pair alone. DeviceKeyFor and RememberDeviceKey therefore match the
 * given id against both. Initialize fills the memory copy once and runs its callback before it
 * returns.
 */
#include "framework/server/UserIdManager.h"

#include <cstdio>

#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {

std::string UserIdManager::CreateUserId() {
    // yyMMdd-HHmm-ss from the game clock, then a number 0..99 without leading zeros.
    auto now = DateTimeEx::Now();
    char buf[32];
    // At 09:05:07 with the random number 4, the id ends in "-0905-074".
    std::snprintf(buf, sizeof buf, "%02d%02d%02d-%02d%02d-%02d", now.Year() % 100, now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    return std::string(buf) + std::to_string(engine::Random::Range(0, 100));
}

const char* UserIdManager::Key(SaveKey key) { return key == SaveKey::UserId ? "UserId" : "DeviceKey"; }

void UserIdManager::UpdateUserId(const std::string& id, const std::string& key) {
    PlayerPrefsEx::SetString(Key(SaveKey::UserId), id);
    // Written even when key is empty, so the previous id's key does not stay beside the new id.
    PlayerPrefsEx::SetString(Key(SaveKey::DeviceKey), key);
}

std::string UserIdManager::DeviceKeyFor(const std::string& id) const {
    if (id.empty()) return "";
    if (initalized && id == userId) return deviceKey;
    return id == PlayerPrefsEx::GetString(Key(SaveKey::UserId)) ? PlayerPrefsEx::GetString(Key(SaveKey::DeviceKey))
                                                                : "";
}

void UserIdManager::RememberDeviceKey(const std::string& id, const std::string& key) {
    if (id.empty() || key.empty()) return;
    // Two separate tests, not alternatives: while the id in use is also the saved one, both copies
    // must get the key.
    if (initalized && id == userId) deviceKey = key;
    if (id == PlayerPrefsEx::GetString(Key(SaveKey::UserId))) PlayerPrefsEx::SetString(Key(SaveKey::DeviceKey), key);
}

void UserIdManager::Initialize(const std::string& bundleId, std::function<void()> onComplete) {
    if (initalized) {
        if (onComplete) onComplete();
        return;
    }
    GameSingleton<UserIdManager>::Initialize();
    userId = PlayerPrefsEx::GetString(Key(SaveKey::UserId));
    deviceKey = PlayerPrefsEx::GetString(Key(SaveKey::DeviceKey));
    if (userId.empty()) {
        userId = CreateUserId();
        deviceKey.clear();  // a key without its id belongs to no one
        UpdateUserId(userId);
    } else {
        engine::Log::Debug("UserIdController : [CurrentUserId] = " + userId);
    }
    // Set before the callback, so code run by it gets the key from memory.
    initalized = true;
    if (onComplete) onComplete();
}

LUMIROSE_COMPONENT(UserIdManager, "UserIdManager") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
