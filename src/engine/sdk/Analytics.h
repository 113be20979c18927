#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/EngineLink.h"
#include "engine/core/Lifetime.h"

namespace engine {
class Engine;
class HttpClient;
}  // namespace engine

namespace engine::sdk {

// Usage analytics. Two channels, as the game uses them: the analytics SDK's events (standard names such
// as app_open, or the game's own, with typed parameters) and the engine's custom events (a name with a
// small dictionary of values). Both are appended as JSON lines to <dataDir>/analytics.jsonl; when the
// setting analytics.collectorUrl names an http(s) address they are also posted there in batches
// (a JSON array per request), and a batch that could not be delivered is tried again later.
// The setting "analytics" false turns both channels off; the file rotates at analytics.maxFileBytes.

// Answer of the dependency check, as the SDK reports it.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdating = 5,
    UnavailableUpdaterequired = 6,
    UnavailableOther = 7,
};
[[nodiscard]] const char* DependencyStatusName(DependencyStatus status);
[[nodiscard]] bool ParseDependencyStatus(std::string_view name, DependencyStatus& out);

// Standard event and parameter names of the SDK channel.
namespace event {
inline constexpr const char* kAppOpen = "app_open";
inline constexpr const char* kSpendVirtualCurrency = "spend_virtual_currency";
inline constexpr const char* kSelectContent = "select_content";
inline constexpr const char* kEarnVirtualCurrency = "earn_virtual_currency";
}  // namespace event
namespace param {
inline constexpr const char* kItemName = "item_name";
inline constexpr const char* kVirtualCurrencyName = "virtual_currency_name";
inline constexpr const char* kValue = "value";
inline constexpr const char* kContentType = "content_type";
inline constexpr const char* kItemId = "item_id";
}  // namespace param

using ParameterValue = std::variant<std::string, int64_t, double, bool>;

struct Parameter {
    std::string name;
    ParameterValue value;
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Parameter(std::string n, int v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
    Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, bool v) : name(std::move(n)), value(v) {}
    // The value as text ("12", "0.5", "true", or the string).
    [[nodiscard]] std::string ToString() const;
};

class Analytics {
public:
    explicit Analytics(Engine& engine);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Checks (and would fix) what the SDK needs. The answer comes on the main thread a frame or more later;
    // analytics.dependencyStatus (a status name) makes the check answer something other than Available.
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onResult);

    // The SDK channel. Event names are letters, digits and underscores, starting with a letter, at most
    // 40 characters; other names are refused with a log line, as the real SDK drops them.
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {});
    // The engine's custom-event channel: any non-empty name and a JSON object of values.
    void CustomEvent(const std::string& name, const nlohmann::json& values = nlohmann::json::object());
    [[nodiscard]] static bool IsValidEventName(std::string_view name);

    // Posts what is waiting now instead of at the next batch time.
    void Flush();
    [[nodiscard]] size_t pendingUpload() const { return pending_.size(); }
    [[nodiscard]] uint64_t eventsLogged() const { return logged_; }
    // Names of the latest events (the last 200), oldest first, for automation checks.
    [[nodiscard]] const std::deque<std::string>& recentEvents() const { return recent_; }
    [[nodiscard]] std::filesystem::path file() const;
    // The file before the last rotation: once file() would grow past analytics.maxFileBytes (1 MiB by
    // default) it is renamed to this name, replacing an older one, and a new file is begun.
    [[nodiscard]] std::filesystem::path previousFile() const;
    // The setting "analytics" (on by default); off, no event of either channel is recorded or sent.
    [[nodiscard]] static bool Enabled();
    [[nodiscard]] static uintmax_t FileLimit();

private:
    void RotateIfFull(size_t adding);
    void Record(const std::string& channel, const std::string& name, nlohmann::json params);
    void Frame(float dt);
    void Post();
    [[nodiscard]] std::string CollectorUrl() const;

    EngineLink link_;
    MainQueue queue_;
    std::string session_;
    uint64_t logged_ = 0;
    std::deque<std::string> recent_;
    std::vector<nlohmann::json> pending_;  // waiting for the collector
    size_t inFlight_ = 0;                  // lines of pending_ that the running post carries
    bool posting_ = false;
    mutable bool warnedUrl_ = false;
    double sinceBatch_ = 0, retryIn_ = 0;
    Lifetime life_;  // what the callbacks it hands out check
};

}  // namespace engine::sdk
