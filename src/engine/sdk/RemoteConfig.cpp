/*
 * Keeps settings as text in three layers: defaults set by the game, values last fetched over HTTP
 * and values made active. FetchAsync answers from the cache, refuses by throttle or starts one
 * request, whose answer goes through OnAnswer into the fetched layer. ActivateAsync copies that to
 * the active layer, which GetValue reads before the defaults. Outcomes are recorded in info_
 * before Finish queues the callbacks, and the queue is drained on each frame. State that must
 * outlast a run goes through Save and Load.
 */
#include "engine/sdk/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"

namespace engine::sdk {
namespace {

// Whole milliseconds since the clock's epoch. A default time point becomes 0 and comes back as the
// default, so "never fetched" survives a restart.
int64_t toMs(DeviceClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
DeviceClock::time_point fromMs(int64_t ms) { return DeviceClock::time_point(std::chrono::milliseconds(ms)); }

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

bool parseDouble(const std::string& text, double& out) {
    std::string t = trim(text);
    if (t.empty()) return false;
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, out);
    // The whole text has to be a finite number: "12px" stops early, and "inf" parses but is
    // refused. out may have been written even when this returns false.
    return ec == std::errc() && p == end && std::isfinite(out);
}

// A server value as the text it is kept as.
bool valueText(const nlohmann::json& v, std::string& out) {
    // A null counts as no value, so the key is left out and its default can show through.
    if (v.is_null()) return false;
    if (v.is_string())
        out = v.get<std::string>();
    else if (v.is_boolean())
        out = v.get<bool>() ? "true" : "false";
    else
        out = v.dump();
    return true;
}

std::string defaultText(const RemoteConfig::DefaultValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    return nlohmann::json(std::get<double>(v)).dump();
}

std::string timeText(DeviceClock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

const char* LastFetchStatusName(LastFetchStatus s) {
    switch (s) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "Failure";
}

const char* FetchFailureReasonName(FetchFailureReason r) {
    switch (r) {
        case FetchFailureReason::Invalid:
            return "Invalid";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
    }
    return "Error";
}

bool ConfigValue::BooleanValue() const {
    std::string t = trim(text_);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}

int64_t ConfigValue::LongValue() const {
    std::string t = trim(text_);
    int64_t v = 0;
    const char* end = t.data() + t.size();
    // Tried as an integer first, because a double has only 53 bits of precision and would alter
    // large values.
    if (auto [p, ec] = std::from_chars(t.data(), end, v); ec == std::errc() && p == end && !t.empty()) return v;
    double d = 0;
    // Takes what is not a plain integer: "3.9" gives 3 and "1e3" gives 1000. The limit lies just
    // under 2^63, about 9.22e18, from where the cast would be undefined.
    if (parseDouble(t, d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
    return 0;
}

double ConfigValue::DoubleValue() const {
    double d = 0;
    return parseDouble(text_, d) ? d : 0.0;
}

RemoteConfig::RemoteConfig(Engine& engine) : link_(engine) {
    link_.OnFrame([this](float) { queue_.Drain(); });
    Load();
}

RemoteConfig::~RemoteConfig() {
    // Ended before the request is aborted, so that an onDone that still runs finds alive false and
    // leaves this object alone.
    life_.End();
    if (request_ && link_.engineAlive()) request_->Abort();
}

std::filesystem::path RemoteConfig::file() const {
    const auto& dir = link_.engine().dataDir();
    return (dir.empty() ? std::filesystem::path(".") : dir) / "remote_config.json";
}

void RemoteConfig::SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults, std::function<void()> done) {
    // Merges: a key given again is replaced, the others stay. The values count at once; only done
    // waits for the queue.
    for (auto& [key, value] : defaults) defaults_[key] = defaultText(value);
    queue_.Post([done] {
        if (done) done();
    });
}

void RemoteConfig::Finish(FetchTask task) {
    // The list is emptied here, so each callback is queued once, and one that calls FetchAsync
    // again joins a fresh list.
    auto callbacks = std::move(waiting_);
    waiting_.clear();
    for (auto& cb : callbacks)
        queue_.Post([cb, task] {
            if (cb) cb(task);
        });
}

// Records the outcome only: the values and fetchTime of the last good fetch stay, and the caller
// still has to call Finish.
void RemoteConfig::Fail(FetchFailureReason reason, const std::string& why) {
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    Log::Warning("remote config: fetch failed (" + std::string(FetchFailureReasonName(reason)) + "): " + why);
}

bool RemoteConfig::Throttled(Clock::time_point now) {
    auto window = std::chrono::duration_cast<Clock::time_point::duration>(
        std::chrono::duration<double>(std::max(0.0, Settings::GetDouble("remoteConfig.throttleWindowSeconds", 60))));
    while (!fetchLog_.empty() && now - fetchLog_.front() >= window) fetchLog_.pop_front();
    // Also covers a wait set after an HTTP 429, whatever the log says.
    if (now < info_.throttledEndTime) return true;
    size_t limit = static_cast<size_t>(std::max(1, Settings::GetInt("remoteConfig.maxFetchesPerWindow", 5)));
    if (fetchLog_.size() < limit) return false;
    // The oldest fetch leaving the window frees a place. With 60 seconds and 5 fetches at 0, 10,
    // 20, 30 and 40, a call at 45 is refused until 60. The limit is at least 1, so front() exists
    // here.
    info_.throttledEndTime = fetchLog_.front() + window;
    return true;
}

void RemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(const FetchTask&)> done) {
    auto now = Clock::Now();
    if (request_) {
        // The earlier call is still out: this one ends at once and finds the status pending.
        queue_.Post([done] {
            if (done) done(FetchTask{});
        });
        return;
    }
    // Joined before the checks, because the early exits below and OnAnswer all report through
    // Finish.
    waiting_.push_back(std::move(done));
    // A zero fetchTime means no successful fetch yet. Fetched 600 seconds ago with an expiration
    // of 3600, the call ends as Success and uses up no place in the throttle.
    if (cacheExpiration.count() > 0 && info_.fetchTime != Clock::time_point{} &&
        now - info_.fetchTime < cacheExpiration) {
        info_.lastFetchStatus = LastFetchStatus::Success;
        Finish(FetchTask{});
        return;
    }
    if (Throttled(now)) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Throttled;
        Log::Warning("remote config: fetch throttled until " + timeText(info_.throttledEndTime));
        // Saved so that a restart does not cut the wait short.
        Save();
        Finish(FetchTask{});
        return;
    }
    std::string url = Settings::GetString("remoteConfig.url", "");
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        Fail(FetchFailureReason::Error,
             url.empty() ? "remoteConfig.url is not set" : "remoteConfig.url must be an http or https address");
        Finish(FetchTask{});
        return;
    }
    // Logged when sent, so failed fetches use up the allowance too; an unusable address has
    // returned before this and does not.
    fetchLog_.push_back(now);
    info_.lastFetchStatus = LastFetchStatus::Pending;
    request_ = link_.engine().http().Get(url, {{"Accept", "application/json"}});
    auto alive = life_.watch();
    request_->onDone = [this, alive](HttpRequest& r) {
        if (alive) OnAnswer(r);
    };
}

void RemoteConfig::CancelFetch() {
    if (!request_) return;
    auto r = std::move(request_);
    r->Abort();
    Fail(FetchFailureReason::Error, "cancelled");
    Finish(FetchTask{FetchTask::Status::Canceled, "cancelled"});
}

void RemoteConfig::OnAnswer(HttpRequest& r) {
    auto keep = std::move(request_);  // r lives as long as this
    auto now = Clock::Now();
    // No HTTP status at all: the one failure reported as Faulted. Those below end as Completed,
    // and callers learn of them from info().
    if (r.status() == 0 && !r.error().empty()) {
        Fail(FetchFailureReason::Error, r.error());
        Finish(FetchTask{FetchTask::Status::Faulted, r.error()});
        return;
    }
    // Has to come before the general check for 400 and above, which would record it as Error and
    // set no wait.
    if (r.status() == 429) {
        auto wait =
            std::chrono::duration<double>(std::max(0.0, Settings::GetDouble("remoteConfig.throttleSeconds", 60)));
        info_.throttledEndTime = now + std::chrono::duration_cast<Clock::time_point::duration>(wait);
        Fail(FetchFailureReason::Throttled, "the server asks to wait until " + timeText(info_.throttledEndTime));
        Save();
        Finish(FetchTask{});
        return;
    }
    if (!r.error().empty() || r.status() >= 400) {
        Fail(FetchFailureReason::Error, r.error().empty() ? "HTTP " + std::to_string(r.status()) : r.error());
        Finish(FetchTask{});
        return;
    }
    auto body = nlohmann::json::parse(r.text(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        Fail(FetchFailureReason::Invalid, "the answer is not a JSON object of key and value");
        Finish(FetchTask{});
        return;
    }
    std::map<std::string, std::string> values;
    for (auto& [key, v] : body.items()) {
        std::string text;
        if (valueText(v, text)) values[key] = std::move(text);
    }
    // The whole set is replaced, so keys the server no longer sends disappear. Active values stay
    // as they are until ActivateAsync, so settings do not change in the middle of play.
    fetched_ = std::move(values);
    fetchedNew_ = true;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = now;
    Log::Info("remote config: fetched " + std::to_string(fetched_.size()) + " values");
    Save();
    Finish(FetchTask{});
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
    // Compared before the copy, which makes both maps equal. Active {a: 1} and fetched {a: 2} give
    // true; a second call gives false, as fetchedNew_ is cleared.
    bool changed = fetchedNew_ && fetched_ != active_;
    if (fetchedNew_) {
        active_ = fetched_;
        fetchedNew_ = false;
        Save();
    }
    queue_.Post([done, changed] {
        if (done) done(changed);
    });
}

std::vector<std::string> RemoteConfig::ServerKeys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : active_) keys.push_back(k);
    return keys;
}

std::vector<std::string> RemoteConfig::Keys() const {
    std::vector<std::string> keys = ServerKeys();
    for (auto& [k, v] : defaults_)
        if (!active_.count(k)) keys.push_back(k);
    // Two sorted runs were joined: active b, d plus default a reads b, d, a until this sort.
    std::sort(keys.begin(), keys.end());
    return keys;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
    // An unknown key gives empty text marked StaticValue, which reads as false, 0 and 0.0.
    return {};
}

void RemoteConfig::Load() {
    const auto read = FileRead::Read(file());
    // Having no file is normal on a first start, so there is no warning. A failed read becomes a
    // null value, which the object check below turns into the warning.
    if (read.status == FileRead::Status::Missing) return;
    auto j = read.ok() ? nlohmann::json::parse(read.bytes, nullptr, false) : nlohmann::json();
    auto readMap = [&](const char* name, std::map<std::string, std::string>& out) {
        if (!j.contains(name) || !j[name].is_object()) return;
        for (auto& [k, v] : j[name].items())
            if (v.is_string()) out[k] = v.get<std::string>();
    };
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning("remote config: " + file().string() + " is unreadable; starting without cached values");
        return;
    }
    readMap("fetched", fetched_);
    readMap("active", active_);
    fetchedNew_ = j.value("fetchedNew", false);
    if (j.contains("fetchTime") && j["fetchTime"].is_number_integer())
        info_.fetchTime = fromMs(j["fetchTime"].get<int64_t>());
    if (j.contains("throttledUntil") && j["throttledUntil"].is_number_integer())
        info_.throttledEndTime = fromMs(j["throttledUntil"].get<int64_t>());
    if (j.contains("fetchLog") && j["fetchLog"].is_array())
        for (auto& t : j["fetchLog"])
            if (t.is_number_integer()) fetchLog_.push_back(fromMs(t.get<int64_t>()));
}

void RemoteConfig::Save() const {
    // Defaults and the last status are not written: after a restart the defaults have to be set
    // again and the status begins as Failure.
    nlohmann::json j = {{"fetched", fetched_},
                        {"active", active_},
                        {"fetchedNew", fetchedNew_},
                        {"fetchTime", toMs(info_.fetchTime)},
                        {"throttledUntil", toMs(info_.throttledEndTime)}};
    j["fetchLog"] = nlohmann::json::array();
    for (auto t : fetchLog_) j["fetchLog"].push_back(toMs(t));
    // Written beside and renamed over, so a crash never leaves half a file.
    auto tmp = file();
    tmp += ".tmp";
    {
        // The block closes the stream before the rename. Text that is not valid UTF-8 is written
        // with replacement characters, where the default handler would throw.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!out) {
            Log::Warning("remote config: cannot write " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file(), ec);
    if (ec) Log::Warning("remote config: cannot replace " + file().string() + ": " + ec.message());
}

}  // namespace engine::sdk
