/*
 * Keeps the coin balance in memory, stores it in the preferences and signals each new value to its
 * listeners.
 */
#include "framework/server/CoinManager.h"

#include "engine/core/Registry.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {

const char* CoinManager::Key(SaveKey key) { return key == SaveKey::Coins ? "Coins" : "Time"; }

void CoinManager::Initialize(const std::string& id) {
    if (initialized) return;
    bundleId = id;
    _coins = PlayerPrefsEx::GetInt(Key(SaveKey::Coins), 0);
    Changed();
    // Set only after the signal, so a Set made while the loaded balance is being announced is
    // ignored.
    initialized = true;
}

void CoinManager::Coins(int value) {
    _coins = value;
    Changed();
}

void CoinManager::Set(int value, bool) {
    if (!initialized) return;
    _coins = value;
    Changed();
    PlayerPrefsEx::SetInt(Key(SaveKey::Coins), _coins, true);
}

// Works through Set, so it is dropped before Initialize; a negative value spends and may take the
// balance below zero.
void CoinManager::Add(int value, bool updateServer) { Set(WalletSum(_coins, value), updateServer); }

void CoinManager::CompensationCheck(std::function<void(int)> onComplete) {
    if (!initialized) return;
    if (onComplete) onComplete(0);
}

void CoinManager::Changed() { _changeValue.Emit(_coins); }

LUMIROSE_COMPONENT(CoinManager, "CoinManager") {
    t.base<SystemBehaviour>();
    t.opFn("Add", [](CoinManager& c, const engine::CallArg& a) { c.Add(a.asInt()); });
}

}  // namespace Client::Framework
