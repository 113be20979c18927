#pragma once

// The gem wallet: paid gems and free gems (granted by the game). Every caller sees their sum; a spend
// takes the free gems first. Saved on every change, never clamped.

#include <functional>
#include <string>

#include "engine/core/Signal.h"
#include "framework/core/Singleton.h"
#include "framework/server/ServerApi.h"

namespace Client::Framework {

class GemManager : public GameSingleton<GemManager> {
public:
    enum class SaveKey { Gems, FreeGems, Time, Log };
    [[nodiscard]] static const char* Key(SaveKey key);

    using GameSingleton<GemManager>::Initialize;
    void Initialize(const std::string& bundleId);

    [[nodiscard]] int Gems() const;
    [[nodiscard]] int PaidGems() const { return _gems; }
    [[nodiscard]] int FreeGems() const { return _freeGems; }

    // The one writer: initialises from storage first if need be, then saves both parts.
    void _Set(int gemsSum, int freeGemsSum, bool updateServer = true);
    void Set(int value, bool freeGem, bool updateServer = true);
    void Add(int value, bool freeGems = true, bool updateServer = true);

    // Asks the maker's API whether gems are owed to this player; grants them as free gems and tells the
    // server to forget the debt. Every failure answers 0; before initialisation there is no answer.
    void CompensationCheck(std::function<void(int)> onComplete);

    // Raised with the total whenever it changes (the header's gem text follows it).
    [[nodiscard]] engine::Sink<int> onChangeValue() { return engine::Sink(_changeValue); }
    // The player's id for the API; the saved local user id unless the user-id service says otherwise.
    std::function<std::string()> userIdProvider;
    bool initialized = false;
    int compenationValue = 0;
    std::string bundleId;

private:
    engine::Signal<int> _changeValue;
    [[nodiscard]] std::string CompensationUserId() const;
    [[nodiscard]] ServerApi::Fields CompensationFields() const;
    void OnCompensationAnswer(const ServerApi::Response& response, const std::function<void(int)>& onComplete);

    int _gems = 0;
    int _freeGems = 0;
};

}  // namespace Client::Framework
