#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Settings of the build and of the player: defaults shipped in resources/Settings/settings.json,
// overridden by the user's file and then by --set key=value. Keys are flat dotted names.
class Settings {
public:
    static void Clear();
    // Merges a JSON object file; a missing file is fine, a malformed one is logged and skipped.
    static bool MergeFile(const std::filesystem::path& file);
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
};

}  // namespace engine
