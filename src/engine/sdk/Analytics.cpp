/*
 * Turns game events into JSON lines appended to a local file and, when a collector address is set,
 * uploads them in batches by HTTP. Both logging calls meet in Record, which writes the line first
 * and only then queues it in pending_. Post sends the front of that queue when enough events wait,
 * when Frame's timer runs out or on Flush, with one request open at a time. Events leave the queue
 * once a request ends without an error, or when the backlog overflows. Frame must run regularly,
 * since it also delivers the queued dependency answers.
 */
#include "engine/sdk/Analytics.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <random>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"

namespace engine::sdk {
namespace {

// Indexed by the numeric value of DependencyStatus in both directions, so the order here must
// match the enumerators.
constexpr const char* kStatusNames[] = {"Available",
                                        "UnavailableDisabled",
                                        "UnavailableInvalid",
                                        "UnavailableMissing",
                                        "UnavailablePermission",
                                        "UnavailableUpdating",
                                        "UnavailableUpdaterequired",
                                        "UnavailableOther"};

// UTC with milliseconds: 1500 ms after the epoch gives 1970-01-01T00:00:01.500Z. The fraction is
// taken separately because time_t is converted to whole seconds.
std::string isoNow() {
    auto now = DeviceClock::Now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

// Two 32-bit draws printed as 8 hex digits each make 16 characters, plus the terminator: hence 17
// bytes.
std::string newSession() {
    std::random_device rd;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
    return buf;
}

nlohmann::json toJson(const ParameterValue& v) {
    return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}

bool isHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

// A value outside the table, including a negative one that wraps to a huge index, reads as
// UnavailableOther.
const char* DependencyStatusName(DependencyStatus status) {
    auto i = static_cast<size_t>(status);
    return i < std::size(kStatusNames) ? kStatusNames[i] : "UnavailableOther";
}

// The match is exact and case-sensitive; on failure out is left untouched.
bool ParseDependencyStatus(std::string_view name, DependencyStatus& out) {
    for (size_t i = 0; i < std::size(kStatusNames); ++i)
        if (name == kStatusNames[i]) {
            out = static_cast<DependencyStatus>(i);
            return true;
        }
    return false;
}

// Strings come back raw because dump() would put them in quotes; other values use their JSON text,
// so 5 gives 5.
std::string Parameter::ToString() const {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    return toJson(value).dump();
}

Analytics::Analytics(Engine& engine) : link_(engine), session_(newSession()) {
    link_.OnFrame([this](float dt) { Frame(dt); });
}

// Ends the watch that Post's completion callback tests, so a request finishing later returns
// before touching this object.
Analytics::~Analytics() { life_.End(); }

std::filesystem::path Analytics::file() const {
    const auto& dir = link_.engine().dataDir();
    return (dir.empty() ? std::filesystem::path(".") : dir) / "analytics.jsonl";
}

void Analytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> onResult) {
    DependencyStatus status = DependencyStatus::Available;
    std::string wanted = Settings::GetString("analytics.dependencyStatus", "Available");
    if (!ParseDependencyStatus(wanted, status)) {
        Log::Warning("analytics: analytics.dependencyStatus \"" + wanted +
                     "\" is no status name; answering UnavailableOther");
        status = DependencyStatus::UnavailableOther;
    }
    // Answered from the queue, never inside the call, as an SDK check that finishes later would.
    queue_.Post([onResult, status] {
        if (onResult) onResult(status);
    });
}

bool Analytics::IsValidEventName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    // The cast matters: passing a negative char to isalpha is undefined. The first character must
    // be a letter, so level_2 passes while 2_level and _level fail.
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (!IsValidEventName(name)) {
        Log::Warning("analytics: event name \"" + name + "\" refused (letters, digits and _ only, 40 at most)");
        return;
    }
    nlohmann::json params = nlohmann::json::object();
    // Parameters sharing a name collapse into one key, and the last one wins.
    for (auto& p : parameters) params[p.name] = toJson(p.value);
    Record("sdk", name, std::move(params));
}

void Analytics::CustomEvent(const std::string& name, const nlohmann::json& values) {
    if (name.empty()) {
        Log::Warning("analytics: a custom event without a name was dropped");
        return;
    }
    // Params are always stored as an object: a bare 5 becomes {"default": 5}, and null is wrapped
    // the same way.
    Record("custom", name, values.is_object() ? values : nlohmann::json{{"default", values}});
}

bool Analytics::Enabled() { return Settings::GetBool("analytics", true); }

uintmax_t Analytics::FileLimit() {
    return static_cast<uintmax_t>(std::max(4096.0, Settings::GetDouble("analytics.maxFileBytes", 1048576.0)));
}

std::filesystem::path Analytics::previousFile() const {
    auto p = file();
    p += ".1";
    return p;
}

void Analytics::RotateIfFull(size_t adding) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file(), ec);
    // A file that does not exist yet sets ec and needs no rotation. With a limit of 4096 and 4000
    // bytes present, adding 96 still fits and 97 rotates.
    if (ec || size + adding <= FileLimit()) return;
    // One earlier file is kept beside the current one; the one before it goes.
    std::filesystem::rename(file(), previousFile(), ec);
    if (ec) Log::Warning("analytics: cannot rotate " + file().string() + ": " + ec.message());
}

void Analytics::Record(const std::string& channel, const std::string& name, nlohmann::json params) {
    // The player's privacy switch: off, nothing is written, counted or sent.
    if (!Enabled()) return;
    nlohmann::json line = {{"time", isoNow()},
                           {"session", session_},
                           {"channel", channel},
                           {"event", name},
                           {"params", std::move(params)}};
    // Invalid UTF-8 is replaced here, since the default strict handler would throw on it.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    ++logged_;
    recent_.push_back(name);
    if (recent_.size() > 200) recent_.pop_front();
    Log::Debug("analytics: " + channel + " " + name + " " +
               line["params"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    {
        // The extra byte is the newline. Rotation has to precede opening the stream, so the line
        // lands in the new file.
        RotateIfFull(text.size() + 1);
        std::ofstream out(file(), std::ios::app);
        if (out) out << text << '\n';
        if (!out) Log::Warning("analytics: cannot append to " + file().string());
    }
    if (CollectorUrl().empty()) return;
    pending_.push_back(std::move(line));
    size_t cap = static_cast<size_t>(std::max(1, Settings::GetInt("analytics.maxPending", 1000)));
    while (pending_.size() > cap) {
        // The file keeps every line; only the upload gives up on the oldest ones.
        pending_.erase(pending_.begin());
        // The events being posted sit at the front, so dropping one shrinks that count too. With
        // 20 in flight and one dropped, success erases 19 and spares the newer events.
        if (inFlight_ > 0) --inFlight_;
        Log::Warning("analytics: upload backlog full; the oldest event is only kept in the file");
    }
    if (pending_.size() >= static_cast<size_t>(std::max(1, Settings::GetInt("analytics.batchSize", 20))) &&
        retryIn_ <= 0)
        Post();
}

std::string Analytics::CollectorUrl() const {
    std::string url = Settings::GetString("analytics.collectorUrl", "");
    if (url.empty()) return "";
    if (!isHttpUrl(url)) {
        if (!warnedUrl_)
            Log::Warning("analytics: analytics.collectorUrl must be an http or https address; not posting");
        warnedUrl_ = true;
        return "";
    }
    return url;
}

// While a retry wait runs, the batch timer stands still. With the defaults, a failed post is
// repeated after about 30 + 10 seconds, or sooner if a new event finds a full batch after the
// wait.
void Analytics::Frame(float dt) {
    queue_.Drain();
    if (pending_.empty() || posting_) return;
    if (retryIn_ > 0) {
        retryIn_ -= dt;
        return;
    }
    sinceBatch_ += dt;
    if (sinceBatch_ >= Settings::GetDouble("analytics.batchSeconds", 10.0)) Post();
}

// Cancels the retry wait and sends at most one batch; if a request is already open, nothing more
// is sent.
void Analytics::Flush() {
    retryIn_ = 0;
    Post();
}

void Analytics::Post() {
    std::string url = CollectorUrl();
    if (posting_ || pending_.empty() || url.empty()) return;
    size_t n = std::min(pending_.size(), static_cast<size_t>(std::max(1, Settings::GetInt("analytics.batchSize", 20))));
    nlohmann::json batch = nlohmann::json::array();
    // Events are copied, not moved, so they remain queued should the request fail.
    for (size_t i = 0; i < n; ++i) batch.push_back(pending_[i]);
    auto request = link_.engine().http().Send("POST", url, {{"Content-Type", "application/json"}},
                                              batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    posting_ = true;
    inFlight_ = n;
    sinceBatch_ = 0;
    auto alive = life_.watch();
    request->onDone = [this, alive](HttpRequest& r) {
        if (!alive) return;
        posting_ = false;
        if (r.error().empty()) {
            // New events may have been appended meanwhile, so only the posted ones are removed
            // from the front.
            pending_.erase(pending_.begin(),
                           pending_.begin() + static_cast<std::ptrdiff_t>(std::min(inFlight_, pending_.size())));
            retryIn_ = 0;
        } else {
            Log::Warning("analytics: posting " + std::to_string(inFlight_) + " events failed (" + r.error() +
                         "); trying again later");
            retryIn_ = Settings::GetDouble("analytics.retrySeconds", 30.0);
        }
        inFlight_ = 0;
    };
}

}  // namespace engine::sdk
