#pragma once

// Starts the analytics service during boot, reports the standard app-open event once it is usable and
// offers the typed event calls. The service's readiness check may answer on another thread: its answer
// only sets two flags, and the per-frame step does the rest on the main thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/Analytics.h"
#include "framework/core/Singleton.h"

namespace Client::Framework {

class FirebaseAnaliticsManager : public GameSingleton<FirebaseAnaliticsManager> {
public:
    enum class Step { Idle = 0, Initalizeing = 1, Initialized = 2 };

    using GameSingleton<FirebaseAnaliticsManager>::Initialize;
    // Once per process; a later call neither restarts nor calls back.
    void Initialize(std::function<void()> onCompleted);
    void Update() override;

    void LogEvent(const std::string& key);
    void LogEvent(const std::string& key, const std::vector<engine::sdk::Parameter>& parameters);
    // One parameter named `value` holding `param`; only for text, 32- and 64-bit integers and doubles.
    template <class T>
    void LogEvent(const std::string& key, const std::string& value, const T& param) {
        if (!result) return;
        using U = std::decay_t<T>;
        if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
            Send(key, value, std::string(param), std::string(param));
        } else if constexpr (std::is_same_v<U, int32_t> || std::is_same_v<U, int64_t> || std::is_same_v<U, double>) {
            Send(key, value, param, engine::sdk::Parameter(value, param).ToString());
        }
    }

    void SetProgress(int stageId);
    void ClearMission(int stageId, int index);
    void GetPresent(int stageIndex, int index);
    void SetCustomEvent(const std::string& key, const std::string& itemId);

    // What the readiness check reports (any thread).
    void OnDependencyResult(engine::sdk::DependencyStatus status);

    // Texts of the three progress-like events ("Progress_0007", "MissionClear_007_2", "Present_007_2").
    [[nodiscard]] static std::string ProgressText(int stageId);
    [[nodiscard]] static std::string MissionClearText(int stageId, int index);
    [[nodiscard]] static std::string PresentText(int stageIndex, int index);

    std::atomic<bool> initialized{false};
    std::atomic<bool> result{false};
    Step step = Step::Idle;

private:
    void Send(const std::string& key, const std::vector<engine::sdk::Parameter>& parameters);
    template <class V>
    void Send(const std::string& key, const std::string& name, const V& v, const std::string& text) {
        engine::Log::Info(key + " / value:" + name + " / param:" + text);
        Send(key, {engine::sdk::Parameter(name, v)});
    }
    void SpendEvent(const std::string& text);
    std::function<void()> onCompleted;
};

}  // namespace Client::Framework
