#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Settings of the build and of the player: defaults shipped in resources/Settings/settings.json,
// overridden by the user's file and then by --set key=value. Keys are flat dotted names.
class Settings {
public:
    static void Clear();
    // Keys of the build that the player's own settings file may not change: the keys that check the
    // saved data. A player file setting them would make the whole save read as forged.
    static constexpr const char* kBuildOnlyKeys[] = {"prefs.privateKey", "prefs.integrityKeys"};
    static constexpr size_t kMaxFileBytes = 4u * 1024u * 1024u;

    // Merges a JSON object file; a missing file is fine, a malformed or unreadable one is logged and skipped.
    static bool MergeFile(const std::filesystem::path& file);
    // The same for the player's settings file, leaving out (with one log line) the build-only keys.
    static bool MergePlayerFile(const std::filesystem::path& file);
    static void MergeJson(const nlohmann::json& object);
    // "key=value": the value is read as JSON when it parses (numbers, true/false), else as text.
    static bool Override(const std::string& assignment);
    static void Set(const std::string& key, nlohmann::json value);

    [[nodiscard]] static bool Has(const std::string& key);
    [[nodiscard]] static std::string GetString(const std::string& key, const std::string& def = "");
    [[nodiscard]] static int GetInt(const std::string& key, int def = 0);
    [[nodiscard]] static double GetDouble(const std::string& key, double def = 0);
    [[nodiscard]] static bool GetBool(const std::string& key, bool def = false);
    [[nodiscard]] static std::vector<std::string> GetStringList(const std::string& key);
    [[nodiscard]] static const nlohmann::json& All();

private:
    static std::optional<nlohmann::json> ReadObjectFile(const std::filesystem::path& file);
};

}  // namespace engine
