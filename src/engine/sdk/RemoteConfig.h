#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/EngineLink.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Time.h"

namespace engine {
class Engine;
class HttpRequest;
}  // namespace engine

namespace engine::sdk {

// Remote configuration: defaults registered by the game, values fetched from the address in the setting
// remoteConfig.url (a JSON object of key → value), activated on request, read as text, boolean, 64-bit
// integer or double. Fetches are throttled like a hosted service would (remoteConfig.maxFetchesPerWindow
// network fetches per remoteConfig.throttleWindowSeconds, and an HTTP 429 answer throttles for
// remoteConfig.throttleSeconds); fetched and activated values, and the throttle, are kept in
// <dataDir>/remote_config.json across starts. Every completion arrives on the main thread a frame later.

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
enum class ValueSource { StaticValue = 0, DefaultValue = 1, RemoteValue = 2 };
[[nodiscard]] const char* LastFetchStatusName(LastFetchStatus s);
[[nodiscard]] const char* FetchFailureReasonName(FetchFailureReason r);

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;  // nothing fetched yet
    DeviceClock::time_point fetchTime{};                                      // of the last successful fetch
    DeviceClock::time_point throttledEndTime{};                               // when fetching is allowed again
};

// How a fetch call ended as a task: completed (look at ConfigInfo for the outcome), cancelled, or
// faulted (no answer from the server at all).
struct FetchTask {
    enum class Status { Completed = 0, Canceled = 1, Faulted = 2 };
    Status status = Status::Completed;
    std::string error;
    [[nodiscard]] bool IsCompleted() const { return status == Status::Completed; }
    [[nodiscard]] bool IsCanceled() const { return status == Status::Canceled; }
    [[nodiscard]] bool IsFaulted() const { return status == Status::Faulted; }
};

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}
    [[nodiscard]] const std::string& StringValue() const { return text_; }
    // "1", "true", "t", "yes", "y", "on" (any case) are true; everything else false.
    [[nodiscard]] bool BooleanValue() const;
    // 0 when the text is no number; a decimal fraction is cut off.
    [[nodiscard]] int64_t LongValue() const;
    [[nodiscard]] double DoubleValue() const;
    [[nodiscard]] ValueSource source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::StaticValue;
};

class RemoteConfig {
public:
    using DefaultValue = std::variant<std::string, bool, int64_t, double>;

    explicit RemoteConfig(Engine& engine);
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    void SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults, std::function<void()> done);
    // Asks the server unless a successful fetch is younger than cacheExpiration (zero: always ask).
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(const FetchTask&)> done);
    // Ends a running fetch: its callbacks get a cancelled task.
    void CancelFetch();
    // Makes the last fetched values the active ones; done(true) when that changed anything.
    void ActivateAsync(std::function<void(bool activated)> done);

    [[nodiscard]] const ConfigInfo& info() const { return info_; }
    // Keys of the active server values.
    [[nodiscard]] std::vector<std::string> ServerKeys() const;
    // Keys with a default or an active server value.
    [[nodiscard]] std::vector<std::string> Keys() const;
    [[nodiscard]] ConfigValue GetValue(const std::string& key) const;
    [[nodiscard]] std::filesystem::path file() const;

private:
    using Clock = DeviceClock;
    void Finish(FetchTask task);
    void OnAnswer(HttpRequest& r);
    void Fail(FetchFailureReason reason, const std::string& why);
    [[nodiscard]] bool Throttled(Clock::time_point now);
    void Load();
    void Save() const;

    EngineLink link_;
    MainQueue queue_;
    std::map<std::string, std::string> defaults_, fetched_, active_;
    bool fetchedNew_ = false;  // fetched values not activated yet
    ConfigInfo info_;
    std::deque<Clock::time_point> fetchLog_;  // network fetches inside the throttle window
    std::shared_ptr<HttpRequest> request_;
    std::vector<std::function<void(const FetchTask&)>> waiting_;  // callbacks of the running fetch
    Lifetime life_;                                               // what the callbacks it hands out check
};

}  // namespace engine::sdk
