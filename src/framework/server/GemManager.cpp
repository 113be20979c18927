/*
 * Keeps two saved gem counts and collects gems the server owes. Set and Add load the saved counts
 * if needed, work out both new parts and hand them to _Set, which stores them and then signals the
 * total. CompensationCheck asks for an owed amount; OnCompensationAnswer keeps a device key that
 * came with the answer, grants a non-zero amount and posts a second request to clear the debt, and
 * the caller hears the amount after that request ends.
 */
#include "framework/server/GemManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/server/CoinManager.h"
#include "framework/server/UserIdManager.h"

namespace Client::Framework {
namespace {

// The owed amount as a decimal integer; surrounding blanks and line ends are allowed.
std::optional<int> ParseAmount(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r\n");
    text = text.substr(first, last - first + 1);
    int amount = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    // from_chars stops at the first character it cannot use and reports a number too large for
    // int, so both are tested: "12x", "+12" and "99999999999" give no value. A minus sign is
    // accepted.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return amount;
}

}  // namespace

const char* GemManager::Key(SaveKey key) {
    switch (key) {
        case SaveKey::Gems:
            return "Gems";
        case SaveKey::FreeGems:
            return "FreeGems";
        case SaveKey::Time:
            return "Time";
        case SaveKey::Log:
            return "Log";
    }
    return "";
}

void GemManager::Initialize(const std::string& id) {
    // Later calls stop here, so the counts in memory are not reloaded and a different bundle id is
    // not taken over.
    if (initialized) return;
    bundleId = id;
    _gems = PlayerPrefsEx::GetInt(Key(SaveKey::Gems), 0);
    _freeGems = PlayerPrefsEx::GetInt(Key(SaveKey::FreeGems), 0);
    initialized = true;
}

int GemManager::Gems() const { return WalletSum(_gems, _freeGems); }

void GemManager::_Set(int gemsSum, int freeGemsSum, bool) {
    Initialize(bundleId);
    _freeGems = freeGemsSum;
    PlayerPrefsEx::SetInt(Key(SaveKey::FreeGems), _freeGems, true);
    _gems = gemsSum;
    PlayerPrefsEx::SetInt(Key(SaveKey::Gems), _gems, true);
    // Raised after both parts are updated, so a listener that reads the counts sees the new pair
    // and not a half-changed one.
    _changeValue.Emit(Gems());
}

void GemManager::Set(int value, bool freeGem, bool updateServer) {
    Initialize(bundleId);
    if (freeGem)
        _Set(_gems, value, updateServer);
    else
        _Set(value, _freeGems, updateServer);
}

void GemManager::Add(int value, bool freeGems, bool updateServer) {
    // The parts are read after a possible first load, so a grant before initialisation adds to the
    // saved balance rather than to zero.
    Initialize(bundleId);
    const int paid = _gems;
    const int free = _freeGems;
    if (value >= 0) {
        if (freeGems)
            _Set(paid, WalletSum(free, value), updateServer);
        else
            _Set(WalletSum(paid, value), free, updateServer);
        return;
    }
    // Here value is negative. With 10 paid and 3 free gems, Add(-5) leaves rest at -2, so the free
    // count becomes 0 and the paid count 8. The spend is not checked against the balance, so the
    // paid count can fall below zero.
    const int rest = WalletSum(free, value);
    if (rest >= 0)
        _Set(paid, rest, updateServer);
    else
        _Set(WalletSum(paid, rest), 0, updateServer);
}

std::string GemManager::CompensationUserId() const {
    return userIdProvider ? userIdProvider()
                          : PlayerPrefsEx::GetString(UserIdManager::Key(UserIdManager::SaveKey::UserId));
}

ServerApi::Fields GemManager::CompensationFields() const {
    const std::string userId = CompensationUserId();
    // CompensationCheck logs the first two fields by position, so these must stay in front; the
    // device key goes last, and only when one is known.
    ServerApi::Fields fields{{"bundleid", bundleId}, {"userid", userId}};
    const std::string key = UserIdManager::Instance()->DeviceKeyFor(userId);
    if (!key.empty()) fields.emplace_back("devicekey", key);
    return fields;
}

void GemManager::CompensationCheck(std::function<void(int)> onComplete) {
    if (!initialized) return;
    auto fields = CompensationFields();
    engine::Log::Debug("CompensationCheck => bundleid:" + fields[0].second + " / userid:" + fields[1].second);
    ServerApi::Post(ServerApi::OperationCoinCheckAPI, fields,
                    [this, handle = handleAs<GemManager>(),
                     onComplete = std::move(onComplete)](const ServerApi::Response& response) {
                        // The wallet lives for the process; a test that tore the game down gets no answer.
                        if (!handle.get()) return;
                        OnCompensationAnswer(response, onComplete);
                    });
}

void GemManager::OnCompensationAnswer(const ServerApi::Response& response, const std::function<void(int)>& onComplete) {
    auto answer = [&](int amount) {
        if (onComplete) onComplete(amount);
    };
    engine::Log::Info("CompensationCheck Finish...");
    if (response.finished && response.error.empty()) {
        // Done before the amount is handled, because CompensationFields looks the key up again for
        // the delete request below. An answer without a key gives "", which RememberDeviceKey
        // ignores.
        UserIdManager::Instance()->RememberDeviceKey(CompensationUserId(),
                                                     ServerApi::ReadKey(response.text, "devicekey"));
    }
    if (!response.finished) {
        engine::Log::Info("GemController Compensation [TimeOut] ");
        answer(0);
        return;
    }
    // A request error leaves value empty, so the body of a failed request is not parsed as an
    // amount.
    const auto value = response.error.empty() ? ServerApi::ReadValue(response.text) : std::nullopt;
    const auto amount = value ? ParseAmount(*value) : std::nullopt;
    if (!amount) {
        if (value)
            engine::Log::Warning("GemController Compensation: the owed amount \"" + *value + "\" is not a number");
        engine::Log::Info("GemController Compensation [None or Error] ");
        answer(0);
        return;
    }
    if (*amount == 0) {
        engine::Log::Info("GemController Compensation [None] " + std::to_string(*amount));
        answer(0);
        return;
    }
    engine::Log::Info("GemController Compensation [Exist] " + std::to_string(*amount));
    compenationValue = *amount;
    // The gems are granted before the delete request is posted, and onComplete then runs whatever
    // that request returned.
    Add(*amount, true);
    ServerApi::Post(ServerApi::OperationCoinDeleteAPI, CompensationFields(),
                    [owed = *amount, onComplete](const ServerApi::Response&) {
                        engine::Log::Info("GemController Compesation [Delete]");
                        if (onComplete) onComplete(owed);
                    });
}

LUMIROSE_COMPONENT(GemManager, "GemManager") {
    t.base<SystemBehaviour>();
    t.opFn("Add", [](GemManager& g, const engine::CallArg& a) { g.Add(a.asInt()); });
}

}  // namespace Client::Framework
