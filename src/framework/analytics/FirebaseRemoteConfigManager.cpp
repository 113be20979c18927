/*
 * Brings a list of default rows into force and lays the server's values over them, in a chain of
 * asynchronous steps: Initialize checks and registers the rows, _Fetch asks the server,
 * _FetchComplete judges the answer, _Activate and _RefrectProperties take the values over, and
 * _Complete ends the start. modelDict holds each current value as text; the same Parse functions
 * check it on entry and convert it on reading. The typed getters give zero values until _Complete
 * has run. Update only watches the time limit of a running fetch.
 */
#include "framework/analytics/FirebaseRemoteConfigManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/Sdk.h"
#include "framework/data/ModelBase.h"

namespace Client::Framework {
namespace {
using engine::Log;
namespace sdk = engine::sdk;
using Type = RemoteConfigRow::ValueType;

// One table for both directions: reading a row's type text and naming a type in the log.
constexpr std::array<NamedMember<Type>, 4> kTypeNames{
    {{"String", Type::String}, {"Bool", Type::Bool}, {"Int", Type::Int}, {"Float", Type::Float}}};

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    // Text made of nothing but blanks has no first position and gives an empty string.
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the unsigned char parameter.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

const char* valueTypeName(Type t) { return MemberName(t, kTypeNames).data(); }

std::string floatText(float v) {
    std::ostringstream out;
    // The stream's default format keeps six significant digits: 1.50 becomes 1.5, and 0.1234567
    // becomes 0.123457.
    out << v;
    return out.str();
}

std::string timeText(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

// The wait for the server is measured on the wall clock: a virtual game clock runs far ahead of a
// real network.
double wallSeconds() {
    // The steady clock has no meaningful zero point, so only the difference of two readings may be
    // used.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::optional<Type> RemoteConfigRow::GetValueType() const { return ParseMemberName(valueType, kTypeNames, true); }

// Only the verdict counts here; the parsed values are thrown away. A row whose type text names no
// type accepts nothing.
bool RemoteConfigRow::Accepts(const std::string& text) const {
    auto type = GetValueType();
    if (!type) return false;
    bool b = false;
    int i = 0;
    float f = 0;
    switch (*type) {
        case Type::String:
            return true;
        case Type::Bool:
            return FirebaseRemoteConfigManager::ParseBool(text, b);
        case Type::Int:
            return FirebaseRemoteConfigManager::ParseInt(text, i);
        case Type::Float:
            return FirebaseRemoteConfigManager::ParseFloat(text, f);
    }
    return false;
}

bool FirebaseRemoteConfigManager::ParseBool(const std::string& text, bool& out) {
    std::string t = lower(trim(text));
    // The comma expression assigns out and then returns true. For an unknown word out is left
    // untouched.
    if (t == "true" || t == "1" || t == "t" || t == "yes" || t == "y" || t == "on") return out = true, true;
    if (t == "false" || t == "0" || t == "f" || t == "no" || t == "n" || t == "off") return out = false, true;
    return false;
}

bool FirebaseRemoteConfigManager::ParseInt(const std::string& text, int& out) {
    std::string t = trim(text);
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is removed first.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, out);
    // The whole text must be used up, and a number too large for int fails through ec. On "12a"
    // out already holds 12 although the result is false, so callers must go by the result.
    return !t.empty() && ec == std::errc() && p == end;
}

bool FirebaseRemoteConfigManager::ParseFloat(const std::string& text, float& out) {
    std::string t = trim(text);
    double d = 0;
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, d);
    // std::from_chars also reads "inf" and "nan", which are refused here. The bound lies just
    // under the largest float, so the cast below stays in range; 1e39 is a valid double but fails.
    if (t.empty() || ec != std::errc() || p != end || !std::isfinite(d) || std::fabs(d) > 3.4e38) return false;
    out = static_cast<float>(d);
    return true;
}

void FirebaseRemoteConfigManager::Initialize(const std::vector<RemoteConfigRow>& defaultModelList,
                                             std::function<void()> onCompletedCallback) {
    Log::Info("RemoveConfigManager.Initialize");
    // After the start has finished, a further call only runs its callback, at once; its rows are
    // not looked at.
    if (initailized_) {
        if (onCompletedCallback) onCompletedCallback();
        return;
    }
    if (started_) {
        Log::Warning("[RemoteConfig] already starting; the second start is ignored");
        return;
    }
    // A default row that names no type, or whose value is not of its type, is a fault of the packaged
    // table: nothing is registered, and the game keeps its own defaults.
    for (auto& row : defaultModelList) {
        // Every row is checked before the first one is stored. This is what lets later code
        // dereference GetValueType() without a test.
        if (!row.GetValueType() || !row.Accepts(row.value)) {
            Log::Error("[RemoteConfig] default row is not valid, remote configuration is not started: id:" +
                       std::to_string(row.id) + " key:" + row.key + " value:" + row.value + " type:" + row.valueType);
            // started_ is still false here, so a later call with a valid list can start. The
            // callback of this call is not run.
            return;
        }
    }
    started_ = true;
    // When two rows share a key, the later one replaces the earlier, and only that one is
    // registered below.
    for (auto& row : defaultModelList) modelDict[row.key] = row;
    std::map<std::string, sdk::RemoteConfig::DefaultValue> defaults;
    for (auto& [key, row] : modelDict) {
        bool b = false;
        int i = 0;
        float f = 0;
        switch (*row.GetValueType()) {
            case Type::String:
                defaults[key] = row.value;
                break;
            case Type::Bool:
                (void)ParseBool(row.value, b);
                // The results of the parse calls in this switch can be ignored because Accepts has
                // already passed the same text.
                defaults[key] = b;
                break;
            case Type::Int:
                (void)ParseInt(row.value, i);
                defaults[key] = static_cast<int64_t>(i);
                break;
            case Type::Float:
                (void)ParseFloat(row.value, f);
                defaults[key] = static_cast<double>(f);
                break;
        }
        Log::Info("[RemoveConfig] Default KEY[" + key + "] = " + row.value);
    }
    // An empty callback becomes one that does nothing, so _Complete has something to call either
    // way.
    onCompleted = onCompletedCallback ? std::move(onCompletedCallback) : [] {};
    debugMode = Log::IsDebugBuild();
    auto* service = engine::sdk::ServiceOf<engine::sdk::RemoteConfig>(engine());
    if (!service) {
        Log::Warning("[RemoteConfig] there is no remote-configuration service; the defaults stay");
        // Without a service the start ends within this call: the callback runs before Initialize
        // returns, and the getters serve the defaults.
        _Complete();
        return;
    }
    // The handle tells the callback whether this component still exists; this may be used only
    // after that check.
    auto self = handleAs<FirebaseRemoteConfigManager>();
    service->SetDefaultsAsync(defaults, [this, self] {
        if (self.get()) _Fetch();
    });
}

void FirebaseRemoteConfigManager::_Fetch() {
    auto* service = engine::sdk::ServiceOf<engine::sdk::RemoteConfig>(engine());
    if (!service) {
        _Complete();
        return;
    }
    if (debugMode) Log::Info("[RemoteConfig] debug mode version check");
    // Both fields are set before the request, so a callback that ran inside FetchAsync could clear
    // the flag without it being set again afterwards.
    fetching_ = true;
    fetchStarted_ = wallSeconds();
    auto self = handleAs<FirebaseRemoteConfigManager>();
    service->FetchAsync(std::chrono::seconds(0), [this, self](const sdk::FetchTask& task) {
        if (self.get()) _FetchComplete(task);
    });
}

void FirebaseRemoteConfigManager::Update() {
    if (!fetching_) return;
    double limit = engine::Settings::GetDouble("remoteConfig.timeoutSeconds", 10.0);
    // A limit of zero or less switches the timeout off. With the default of 10, a fetch begun at
    // second 100 is given up in the first frame at or after second 110.
    if (limit <= 0 || wallSeconds() - fetchStarted_ < limit) return;
    // Cleared before the cancel, so the timeout fires once per fetch and not in every later frame.
    // The start is not ended here: _Complete is called from _FetchComplete, which has a branch for
    // a canceled task.
    fetching_ = false;
    Log::Warning("[RemoteConfig] no answer within " + floatText(static_cast<float>(limit)) +
                 " seconds; keeping the defaults");
    if (auto* service = engine::sdk::ServiceOf<engine::sdk::RemoteConfig>(engine())) service->CancelFetch();
}

void FirebaseRemoteConfigManager::_FetchComplete(const sdk::FetchTask& task) {
    // Stops the time limit in Update as soon as any answer arrives, whatever its outcome.
    fetching_ = false;
    Log::Info("[RemoteConfig] _FetchComplete");
    if (task.IsCanceled()) {
        Log::Info("[RemoteConfig] Fetch canceled.");
        _Complete();
        return;
    }
    if (task.IsFaulted()) {
        Log::Info("[RemoteConfig] Fetch encountered an error.");
        _Complete();
        return;
    }
    if (!task.IsCompleted()) {
        Log::Info("[RemoteConfig] Fetch completed Failed!");
        _Complete();
        return;
    }
    auto* service = engine::sdk::ServiceOf<engine::sdk::RemoteConfig>(engine());
    if (!service) {
        _Complete();
        return;
    }
    const auto& info = service->info();
    Log::Info("ActivateFetched start");
    // A completed task alone is not enough: only a fetch status of Success leads on to activation.
    switch (info.lastFetchStatus) {
        case sdk::LastFetchStatus::Success:
            _Activate();
            return;
        case sdk::LastFetchStatus::Pending:
            Log::Info("[RemoteConfig] Latest Fetch call still pending.");
            return;
        case sdk::LastFetchStatus::Failure:
            break;
    }
    // The reason only decides the log line; each case goes on to _Complete with the defaults
    // unchanged.
    switch (info.lastFetchFailureReason) {
        case sdk::FetchFailureReason::Throttled:
            Log::Info("[RemoteConfig] Fetch throttled until " + timeText(info.throttledEndTime));
            break;
        case sdk::FetchFailureReason::Error:
            Log::Info("[RemoteConfig] Fetch failed for unknown reason");
            break;
        case sdk::FetchFailureReason::Invalid:
            // An answer that is no settings object: the defaults stay, as after any other failed fetch.
            Log::Warning("[RemoteConfig] the server's answer is not a JSON object of settings; keeping the defaults");
            break;
    }
    _Complete();
}

void FirebaseRemoteConfigManager::_Activate() {
    auto* service = engine::sdk::ServiceOf<engine::sdk::RemoteConfig>(engine());
    if (!service) {
        _Complete();
        return;
    }
    auto self = handleAs<FirebaseRemoteConfigManager>();
    // The flag passed by the service is ignored, so the values are read again in either case.
    // _RefrectProperties must come before _Complete, whose callback may read settings at once.
    service->ActivateAsync([this, self](bool) {
        if (!self.get()) return;
        Log::Info("ActivateFetched end");
        _RefrectProperties();
        _Complete();
    });
}

void FirebaseRemoteConfigManager::_RefrectProperties() {
    Log::Info("[RemoteConfig] _RefrectProperties");
    auto* service = engine::sdk::ServiceOf<engine::sdk::RemoteConfig>(engine());
    if (!service) return;
    // Rows are read from this copy while modelDict is written, so each server value is checked
    // against, and on refusal logged with, the value held before this pass.
    const auto snapshot = modelDict;
    for (const auto& key : service->ServerKeys()) {
        Log::Info("[RemoteConfig] Server Key :" + key);
        auto it = snapshot.find(key);
        if (it == snapshot.end()) continue;  // the server cannot bring in new keys
        const RemoteConfigRow& row = it->second;
        auto type = *row.GetValueType();
        std::string text = service->GetValue(key).StringValue();
        // A refused value affects its own key only; the loop goes on with the others.
        if (!row.Accepts(text)) {
            Log::Warning("[RemoteConfig] key:" + key + " server value \"" + text + "\" is not " + valueTypeName(type) +
                         "; keeping the default " + row.value);
            continue;
        }
        bool b = false;
        int i = 0;
        float f = 0;
        // Accepted text is stored in one uniform spelling: " yes " becomes True, "+7" becomes 7.
        // Strings are kept exactly as received, blanks included.
        switch (type) {
            case Type::String:
                break;
            case Type::Bool:
                (void)ParseBool(text, b);
                text = b ? "True" : "False";
                break;
            case Type::Int:
                (void)ParseInt(text, i);
                text = std::to_string(i);
                break;
            case Type::Float:
                (void)ParseFloat(text, f);
                text = floatText(f);
                break;
        }
        Log::Info("key:" + key + " / type:" + valueTypeName(type) + " / server value:" + text);
        // Only the value changes; id, type and comment stay those of the default row.
        RemoteConfigRow updated = row;
        updated.value = text;
        modelDict[key] = std::move(updated);
    }
}

void FirebaseRemoteConfigManager::_Complete() {
    // Set before the callback runs, because Typed answers null until then and the callback could
    // read no setting.
    initailized_ = true;
    auto cb = std::move(onCompleted);
    // A moved-from std::function has an unspecified state, so the member gets a fresh empty
    // action; a second call here would not run the caller's callback again.
    onCompleted = [] {};
    if (cb) cb();
}

const RemoteConfigRow* FirebaseRemoteConfigManager::Row(const std::string& key) const {
    // Does not wait for the start to finish: default rows can be found as soon as they are stored.
    // The pointer leads into modelDict, so a server value written later shows through it.
    auto it = modelDict.find(key);
    return it == modelDict.end() ? nullptr : &it->second;
}

const RemoteConfigRow* FirebaseRemoteConfigManager::Typed(const std::string& key, Type type) const {
    if (!initailized_) return nullptr;
    const auto* row = Row(key);
    // The type must match exactly; an Int row read through GetFloat gives 0, not the converted
    // number.
    return row && row->GetValueType() == type ? row : nullptr;
}

bool FirebaseRemoteConfigManager::GetBool(const std::string& key) const {
    bool v = false;
    const auto* row = Typed(key, Type::Bool);
    // False can mean a stored false, an unknown key, a row of another type or a start not yet
    // finished; callers that need the difference can use Row and initailized.
    return row && ParseBool(row->value, v) && v;
}

int FirebaseRemoteConfigManager::GetInt(const std::string& key) const {
    int v = 0;
    const auto* row = Typed(key, Type::Int);
    // v is used only after a successful parse, since ParseInt may leave a partial number in it.
    return row && ParseInt(row->value, v) ? v : 0;
}

float FirebaseRemoteConfigManager::GetFloat(const std::string& key) const {
    float v = 0;
    const auto* row = Typed(key, Type::Float);
    return row && ParseFloat(row->value, v) ? v : 0.0f;
}

std::string FirebaseRemoteConfigManager::GetString(const std::string& key) const {
    const auto* row = Typed(key, Type::String);
    // Returns a copy, which stays valid when the row changes; an absent row and an empty value
    // look the same.
    return row ? row->value : std::string();
}

LUMIROSE_COMPONENT(FirebaseRemoteConfigManager, "FirebaseRemoteConfigManager") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
