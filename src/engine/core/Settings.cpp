/*
 * Holds one process-wide JSON object of settings and converts its values to the type a caller asks
 * for. Files, overrides and Set all write into it key by key, so the last one applied wins. A file
 * contributes only if it parses as a JSON object. The getters convert loosely and, apart from the
 * list one, fall back to the caller's default.
 */
#include "engine/core/Settings.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
nlohmann::json& store() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static nlohmann::json s = nlohmann::json::object();
    return s;
}
// The pointer leads into the store, so use it before anything changes or clears the settings.
const nlohmann::json* find(const std::string& key) {
    auto it = store().find(key);
    return it == store().end() ? nullptr : &*it;
}
}  // namespace

void Settings::Clear() { store() = nlohmann::json::object(); }

bool Settings::MergeFile(const std::filesystem::path& file) {
    auto parsed = ReadObjectFile(file);
    if (!parsed) return false;
    MergeJson(*parsed);
    return true;
}

bool Settings::MergePlayerFile(const std::filesystem::path& file) {
    auto parsed = ReadObjectFile(file);
    if (!parsed) return false;
    std::string refused;
    // Refused keys are removed before merging, so values set earlier by the build survive. The
    // other keys still apply and the result is still true.
    for (const char* key : kBuildOnlyKeys) {
        if (!parsed->contains(key)) continue;
        parsed->erase(key);
        refused += (refused.empty() ? "" : ", ") + std::string(key);
    }
    if (!refused.empty())
        Log::Warning("settings: " + file.string() + " may not set " + refused + " (they guard the save); ignored");
    MergeJson(*parsed);
    return true;
}

std::optional<nlohmann::json> Settings::ReadObjectFile(const std::filesystem::path& file) {
    const auto read = FileRead::Read(file, kMaxFileBytes);
    if (read.status == FileRead::Status::Missing) return std::nullopt;
    if (!read.ok()) {
        Log::Warning("settings: " + file.string() + " " + read.reason + "; ignored");
        return std::nullopt;
    }
    // The false argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    auto parsed = nlohmann::json::parse(read.bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Warning("settings: " + file.string() + " is not a JSON object; ignored");
        return std::nullopt;
    }
    return parsed;
}

void Settings::MergeJson(const nlohmann::json& object) {
    if (!object.is_object()) return;
    // The merge is shallow: a nested object replaces the old value whole, and a null is stored
    // rather than removing the key.
    for (auto it = object.begin(); it != object.end(); ++it) store()[it.key()] = it.value();
}

bool Settings::Override(const std::string& assignment) {
    // Splits at the first equals sign, so "a=b=c" sets a to "b=c".
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        Log::Warning("settings: --set wants key=value, got '" + assignment + "'");
        return false;
    }
    std::string key = assignment.substr(0, eq), text = assignment.substr(eq + 1);
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    // Objects and arrays stay text: "k=[1]" stores the string "[1]", which GetStringList does not
    // read as a list.
    if (parsed.is_discarded() || parsed.is_object() || parsed.is_array()) {
        store()[key] = text;
    } else {
        store()[key] = parsed;
    }
    return true;
}

void Settings::Set(const std::string& key, nlohmann::json value) { store()[key] = std::move(value); }
bool Settings::Has(const std::string& key) { return find(key) != nullptr; }

std::string Settings::GetString(const std::string& key, const std::string& def) {
    auto* v = find(key);
    if (!v) return def;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_null()) return def;
    // Other types come back as JSON text, such as 5 as "5" and true as "true".
    return v->dump();
}

// Fractions are cut, so 2.9 gives 2. Text is read up to the first character that does not fit, so
// "12px" gives 12; text with no leading number, or one out of range, makes stoi throw and yields
// def.
int Settings::GetInt(const std::string& key, int def) {
    auto* v = find(key);
    if (v && v->is_number()) return v->get<int>();
    if (v && v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v && v->is_string()) {
        try {
            return std::stoi(v->get<std::string>());
        } catch (...) {
        }
    }
    return def;
}

// Unlike GetInt, this has no boolean case, so true yields def.
double Settings::GetDouble(const std::string& key, double def) {
    auto* v = find(key);
    if (v && v->is_number()) return v->get<double>();
    if (v && v->is_string()) {
        try {
            return std::stod(v->get<std::string>());
        } catch (...) {
        }
    }
    return def;
}

bool Settings::GetBool(const std::string& key, bool def) {
    auto* v = find(key);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
        auto s = v->get<std::string>();
        // The words are case-sensitive: "True" matches neither list and yields def.
        if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
        if (s == "false" || s == "0" || s == "no" || s == "off") return false;
    }
    return def;
}

// Entries that are not strings are skipped; a missing key or a non-array gives an empty list.
std::vector<std::string> Settings::GetStringList(const std::string& key) {
    std::vector<std::string> out;
    auto* v = find(key);
    if (v && v->is_array())
        for (auto& e : *v)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

const nlohmann::json& Settings::All() { return store(); }

}  // namespace engine
