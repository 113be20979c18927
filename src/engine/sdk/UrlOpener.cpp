/*
 * Checks web and mail addresses or local folders and hands them to an external opener program.
 * Open and OpenFolder each validate their own input and meet in Launch, which records the address
 * and starts the process without waiting for it. The frame callback polls the running processes
 * through Reap and reports their outcomes there; refusals, failed starts and runs that do not
 * launch report within the call itself.
 */
#include "engine/sdk/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

extern char** environ;

namespace engine::sdk {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

UrlOpener::UrlOpener(Engine& engine) : UrlOpener(engine, !engine.options().headless) {}

UrlOpener::UrlOpener(Engine& engine, bool launch) : link_(engine), launch_(launch) {
    link_.OnFrame([this](float dt) { Reap(dt); });
}

// A step of 0 tells Reap to collect finished children without calling their outcomes.
UrlOpener::~UrlOpener() { Reap(0); }

bool UrlOpener::IsAllowed(std::string_view url) {
    if (url.empty() || url.size() > 8192) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    for (std::string_view scheme : {"http://", "https://"})
        if (startsWithNoCase(url, scheme)) {
            auto host = url.substr(scheme.size());
            return !host.empty() && host.front() != '/';
        }
    // "mailto:" is 7 characters long, so at least one must follow it.
    if (startsWithNoCase(url, "mailto:")) return url.size() > 7;
    return false;
}

bool UrlOpener::Open(const std::string& url, Outcome outcome) {
    if (!IsAllowed(url)) {
        Log::Warning("url opener: refused \"" + url + "\" (only http, https and mailto addresses open)");
        if (outcome) outcome(false);
        return false;
    }
    return Launch(url, std::move(outcome));
}

// Works byte by byte on unsigned values, so UTF-8 names encode correctly. A space is 0x20 and
// becomes hex[2] and hex[0], giving "%20".
std::string UrlOpener::FolderUrl(const std::filesystem::path& folder) {
    std::string out = "file://";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : folder.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool UrlOpener::OpenFolder(const std::filesystem::path& folder, Outcome outcome) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(folder, ec);
    if (ec || !absolute.is_absolute() || !std::filesystem::is_directory(absolute, ec)) {
        Log::Warning("url opener: refused folder \"" + folder.string() + "\" (not an existing folder)");
        if (outcome) outcome(false);
        return false;
    }
    return Launch(FolderUrl(absolute.lexically_normal()), std::move(outcome));
}

bool UrlOpener::Launch(const std::string& url, Outcome outcome) {
    // Recorded before the start is tried, so opened() also lists addresses whose opener could not
    // start.
    opened_.push_back(url);
    if (!launch_) {
        Log::Info("url opener: would open " + url);
        if (outcome) outcome(true);
        return true;
    }
    std::string program = Settings::GetString("urlOpener.command", "xdg-open");
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself instead of setting errno,
    // hence strerror(rc).
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Warning("url opener: cannot start " + program + ": " + std::strerror(rc));
        if (outcome) outcome(false);
        return false;
    }
    children_.push_back({pid, std::move(outcome), 0});
    Log::Info("url opener: opening " + url);
    return true;
}

void UrlOpener::Reap(float dt) {
    // The opener hands the address on and exits (with an error when nothing could take it); collect
    // it so no zombie stays behind. One that keeps running (an opener that waits for its program)
    // is taken as opened after a while and still collected later.
    constexpr float kPatience = 4.0f;
    // Outcomes are called only after the sweep, because one may call Open, and adding to children_
    // during erase_if would invalidate its iterators.
    std::vector<std::pair<Outcome, bool>> done;
    std::erase_if(children_, [&](Child& c) {
        int status = 0;
        pid_t r = waitpid(c.pid, &status, WNOHANG);
        if (r == 0) {
            c.waited += dt;
            // Emptying the stored outcome ensures it is told only once, while the child stays
            // listed until it exits.
            if (c.outcome && c.waited >= kPatience) done.emplace_back(std::exchange(c.outcome, {}), true);
            return false;
        }
        // An opener killed by a signal, or a failed waitpid, counts as a failure too.
        bool ok = r == c.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ok) Log::Warning("url opener: the opener reported that nothing could open the address");
        if (c.outcome) done.emplace_back(std::move(c.outcome), ok);
        return true;
    });
    if (dt <= 0) return;  // while the opener itself goes away, nobody is left to tell
    for (auto& [outcome, ok] : done) outcome(ok);
}

}  // namespace engine::sdk
