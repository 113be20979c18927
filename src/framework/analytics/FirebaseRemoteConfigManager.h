#pragma once

// Settings the operator can change without a release. Every setting has a default row in the master
// data; at start-up the defaults are registered with the remote-configuration service, the server's
// values are fetched, activated and laid over the defaults, and the game reads typed values by key.
// A server value that is not of its row's type, or a key without a default row, is left out; a fetch
// that fails, times out or brings no JSON leaves every default in force.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"

namespace engine::sdk {
struct FetchTask;
}

namespace Client::Framework {

// One default row (the game's remote-configuration table hands its rows over in this form).
struct RemoteConfigRow {
    enum class ValueType { String = 0, Bool = 1, Int = 2, Float = 3 };
    int id = 0;
    std::string key, value, valueType, initialVersion, comment;
    // `valueType` in any letter case; none for a text naming no type.
    [[nodiscard]] std::optional<ValueType> GetValueType() const;
    // Whether `text` reads as a value of this row's type.
    [[nodiscard]] bool Accepts(const std::string& text) const;
};

class FirebaseRemoteConfigManager : public GameSingleton<FirebaseRemoteConfigManager> {
public:
    using GameSingleton<FirebaseRemoteConfigManager>::Initialize;
    void Initialize(const std::vector<RemoteConfigRow>& defaultModelList, std::function<void()> onCompleted);
    void Update() override;

    [[nodiscard]] bool GetBool(const std::string& key) const;
    [[nodiscard]] int GetInt(const std::string& key) const;
    [[nodiscard]] float GetFloat(const std::string& key) const;
    [[nodiscard]] std::string GetString(const std::string& key) const;
    [[nodiscard]] bool initailized() const { return initailized_; }
    // The current row of a key (default, or the server's value), or null.
    [[nodiscard]] const RemoteConfigRow* Row(const std::string& key) const;

    // Parsing rules shared by the defaults and the server's values.
    [[nodiscard]] static bool ParseBool(const std::string& text, bool& out);
    [[nodiscard]] static bool ParseInt(const std::string& text, int& out);
    [[nodiscard]] static bool ParseFloat(const std::string& text, float& out);

private:
    void _Fetch();
    void _FetchComplete(const engine::sdk::FetchTask& task);
    void _Activate();
    void _RefrectProperties();
    void _Complete();
    [[nodiscard]] const RemoteConfigRow* Typed(const std::string& key, RemoteConfigRow::ValueType type) const;

    std::map<std::string, RemoteConfigRow> modelDict;
    std::function<void()> onCompleted = [] {};
    bool initailized_ = false;
    bool started_ = false;
    bool debugMode = false;
    bool fetching_ = false;
    double fetchStarted_ = 0;
};

}  // namespace Client::Framework
