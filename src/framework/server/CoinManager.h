#pragma once

// The coin wallet: the everyday currency, saved on every change and never clamped (callers check the
// balance before they spend).

#include <functional>
#include <string>

#include "engine/core/Signal.h"
#include "framework/core/AMath.h"
#include "framework/core/Singleton.h"

namespace Client::Framework {

class CoinManager : public GameSingleton<CoinManager> {
public:
    enum class SaveKey { Coins, Time };
    [[nodiscard]] static const char* Key(SaveKey key);

    using GameSingleton<CoinManager>::Initialize;
    // Loads the balance once per process and raises onChangeValue with it.
    void Initialize(const std::string& bundleId);

    [[nodiscard]] int Coins() const { return _coins; }
    // Changes the balance and the display without saving.
    void Coins(int value);

    // Ignored until the wallet is initialised.
    void Set(int value, bool updateServer = false);
    void Add(int value, bool updateServer = false);
    // The coin wallet is owed nothing: 0 at once once initialised, no answer before.
    void CompensationCheck(std::function<void(int)> onComplete);

    // Raised with the balance whenever it changes (the header's coin text follows it).
    [[nodiscard]] engine::Sink<int> onChangeValue() { return engine::Sink(_changeValue); }
    bool initialized = false;
    int compenationValue = 0;
    std::string bundleId;

private:
    engine::Signal<int> _changeValue;
    void Changed();
    int _coins = 0;
};

// Wallet sums stop at the 32-bit limits (2,147,483,647 coins plus a bonus stays 2,147,483,647).
[[nodiscard]] inline int WalletSum(int a, int b) { return SaturatingAdd(a, b); }

}  // namespace Client::Framework
