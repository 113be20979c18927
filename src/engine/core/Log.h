#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The game's log. Console output is for debug builds (the game switches it); a log file given on the
// command line receives every line regardless, so end-to-end runs can read what happened.
class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
    static void Info(std::string_view m) { Write(LogLevel::Info, m); }
    static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
    static void Error(std::string_view m) { Write(LogLevel::Error, m); }

    static void SetConsoleEnabled(bool on);
    [[nodiscard]] static bool ConsoleEnabled();
    static bool OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    // Lines below the minimum go nowhere. Release builds start at Info, debug builds at Debug.
    static void SetMinimumLevel(LogLevel level);
    // "debug", "info", "warning" or "error" (the log.level setting); false for anything else.
    static bool SetMinimumLevel(std::string_view name);
    [[nodiscard]] static LogLevel MinimumLevel();
    // Extra listeners (the in-game log window, tests).
    using Listener = std::function<void(LogLevel, std::string_view)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    [[nodiscard]] static bool IsDebugBuild();
};

}  // namespace engine
