/*
 * Sends log lines to the console, an optional file and registered listeners, all held in one
 * process-wide state behind a mutex. A line first has to reach the minimum level; the outputs are
 * then written under the lock, and listeners are called after it is released. Settings and
 * listeners can be changed from any thread between lines.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "engine/core/PrivateFiles.h"

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    bool console =
#ifdef LUMIROSE_DEBUG_BUILD
        true;
#else
        false;
#endif
    // Release builds log at info: debug lines carry whole tables, server answers and identifiers.
    LogLevel minimum =
#ifdef LUMIROSE_DEBUG_BUILD
        LogLevel::Debug;
#else
        LogLevel::Info;
#endif
    FILE* file = nullptr;
    std::map<int, Log::Listener> listeners;
    int nextListener = 1;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& state() {
    static LogState s;
    return s;
}
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warning:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = state();
    std::map<int, Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        // Checked before any output, so the minimum holds for console, file and listeners alike.
        if (level < s.minimum) return;
        if (s.console) {
            // A string_view need not end in a zero byte, so the length is passed along with the
            // text.
            std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
        }
        if (s.file) {
            std::fprintf(s.file, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
            // Flushed per line so that the lines before a crash are already out of the process's
            // buffer.
            std::fflush(s.file);
        }
        // Listeners run on a copy, outside the lock: one that logs or removes itself would
        // otherwise block on a mutex its own thread holds. A listener removed by another thread
        // during this call may still get this line.
        listeners = s.listeners;
    }
    for (auto& [id, l] : listeners) l(level, message);
}

void Log::SetConsoleEnabled(bool on) {
    std::lock_guard lock(state().mutex);
    state().console = on;
}
bool Log::ConsoleEnabled() {
    std::lock_guard lock(state().mutex);
    return state().console;
}

bool Log::OpenFile(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so a failed open leaves no log file rather than the previous
    // one.
    if (s.file) std::fclose(s.file);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The log may name the player's data: it is theirs alone.
    const int fd = PrivateFiles::OpenForWriting(file, false);
    s.file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    // After a successful fdopen the FILE owns fd and fclose closes it; only on failure is it
    // closed by hand.
    if (fd >= 0 && !s.file) ::close(fd);
    return s.file != nullptr;
}

void Log::CloseFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().minimum = level;
}

bool Log::SetMinimumLevel(std::string_view name) {
    static constexpr std::pair<std::string_view, LogLevel> kNames[] = {{"debug", LogLevel::Debug},
                                                                       {"info", LogLevel::Info},
                                                                       {"warning", LogLevel::Warning},
                                                                       {"error", LogLevel::Error}};
    for (const auto& [text, level] : kNames) {
        if (text != name) continue;
        // No lock is held here, because the overload takes the mutex itself and it is not
        // recursive.
        SetMinimumLevel(level);
        return true;
    }
    return false;
}

LogLevel Log::MinimumLevel() {
    std::lock_guard lock(state().mutex);
    return state().minimum;
}

int Log::AddListener(Listener listener) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Ids count up from 1 and are not reused after removal, so an old id cannot remove a newer
    // listener.
    int id = s.nextListener++;
    s.listeners[id] = std::move(listener);
    return id;
}

void Log::RemoveListener(int id) {
    std::lock_guard lock(state().mutex);
    state().listeners.erase(id);
}

bool Log::IsDebugBuild() {
#ifdef LUMIROSE_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

}  // namespace engine
