/*
 * Holds one process-wide JSON object of flat keys that files, command-line overrides and code
 * write into, and that typed getters read back. A write replaces the whole value under its key, so
 * the order of calls sets precedence: the last writer wins. Getters look the key up on each call,
 * convert the kinds of value they accept, and otherwise hand back the caller's default.
 */
#include "engine/core/Settings.h"

#include <fstream>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Built on the first call, so settings work even from another file's static initialisers.
nlohmann::json& store() {
    static nlohmann::json s = nlohmann::json::object();
    return s;
}
// The pointer leads into the store itself; use it before the next write or Clear.
const nlohmann::json* find(const std::string& key) {
    auto it = store().find(key);
    return it == store().end() ? nullptr : &*it;
}
}  // namespace

void Settings::Clear() { store() = nlohmann::json::object(); }

bool Settings::MergeFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return false;
    // The last argument turns exceptions off, so a syntax error or an empty file gives a discarded
    // value instead of a throw.
    auto parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Warning("settings: " + file.string() + " is not a JSON object; ignored");
        return false;
    }
    MergeJson(parsed);
    return true;
}

// The merge is one level deep: an object stored under a key is replaced, not combined with the new
// one. A null is stored as well, so Has then reports the key.
void Settings::MergeJson(const nlohmann::json& object) {
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it) store()[it.key()] = it.value();
}

// Splits at the first '=', so "a=b=c" stores the text "b=c" under "a". "n=5" stores the number 5,
// and "n=" stores an empty text.
bool Settings::Override(const std::string& assignment) {
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        Log::Warning("settings: --set wants key=value, got '" + assignment + "'");
        return false;
    }
    std::string key = assignment.substr(0, eq), text = assignment.substr(eq + 1);
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    // Objects and arrays stay as the text that was typed; an override can only store a scalar.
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
    // Other kinds come back as JSON text: 5 as "5", true as "true".
    return v->dump();
}

// A fraction is cut off (2.9 gives 2) and text is read up to its first non-digit ("12px" gives
// 12). Text without a leading number makes stoi throw, which ends in the default.
int Settings::GetInt(const std::string& key, int def) {
    auto* v = find(key);
    if (v && v->is_number()) return v->get<int>();
    if (v && v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v && v->is_string()) {
        try { return std::stoi(v->get<std::string>()); } catch (...) {}
    }
    return def;
}

// Unlike GetInt, a boolean gives the default here.
double Settings::GetDouble(const std::string& key, double def) {
    auto* v = find(key);
    if (v && v->is_number()) return v->get<double>();
    if (v && v->is_string()) {
        try { return std::stod(v->get<std::string>()); } catch (...) {}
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
        // The match is exact and case-sensitive, so "True" falls through to the default.
        if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
        if (s == "false" || s == "0" || s == "no" || s == "off") return false;
    }
    return def;
}

// Elements that are not strings are skipped; a missing key or a value that is no array gives an
// empty list.
std::vector<std::string> Settings::GetStringList(const std::string& key) {
    std::vector<std::string> out;
    auto* v = find(key);
    if (v && v->is_array())
        for (auto& e : *v)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

// A live reference: later merges and Clear show through it.
const nlohmann::json& Settings::All() { return store(); }

}  // namespace engine
