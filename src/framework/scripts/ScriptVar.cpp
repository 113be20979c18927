/*
 * Holds the script variables in three typed maps, mirrors them into the preferences and puts their
 * values into command arguments. Load fills the maps, the setters write map and preference
 * together, and the getters look only at the maps. Both parsers pass a non-empty argument through
 * ReplaceString before reading it as a number. ReplaceString and UndefinedNames share one walk
 * over the "$" pairs, so they agree on what counts as a name.
 */
#include "framework/scripts/ScriptVar.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {
namespace {

// The whole text must be the number: "12a" and "1.5" fail because from_chars stops early, and a
// value beyond int fails too. Callers then fall back to ReadDouble.
bool ReadInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Writes out even when it returns false, so callers have to test the result. An overflow such as
// "1e999" becomes infinity and is refused by the isfinite test.
bool ReadDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Walks the "$name$" pairs of a text; calls onText for literal pieces and onName for each name.
template <class OnText, class OnName>
void WalkPairs(const std::string& text, OnText onText, OnName onName) {
    // Example: "a$b$c$d" gives text "a" and name "b", then pos is 4; the "$" at 5 has no partner,
    // so the loop breaks and the tail "c$d" goes out as text. "$$" yields an empty name.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('$', pos);
        if (open == std::string::npos) break;
        size_t close = text.find('$', open + 1);
        if (close == std::string::npos) break;
        onText(text.substr(pos, open - pos));
        onName(text.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
    if (pos < text.size()) onText(text.substr(pos));
}

}  // namespace

void ScriptVar::Load(const std::vector<ScriptData::Var>& table) {
    for (const auto& row : table) {
        const bool saved = PlayerPrefsEx::HasKey(row.key);
        if (row.type == "Int") {
            int def = 0;
            // A default that is not a plain integer is read as a number and cut toward zero, so
            // "2.7" gives 2 and "abc" gives 0. Load does not write defaults to the preferences.
            if (!saved && !row.value.empty() && !ReadInt(row.value, def)) {
                double d = 0;
                def = ReadDouble(row.value, d) ? static_cast<int>(std::trunc(d)) : 0;
            }
            varInts[row.key] = saved ? PlayerPrefsEx::GetInt(row.key) : def;
        } else if (row.type == "Float") {
            double d = 0;
            float def = ReadDouble(row.value, d) ? static_cast<float>(d) : 0.0f;
            varFloats[row.key] = saved ? PlayerPrefsEx::GetFloat(row.key) : def;
        } else if (row.type == "String") {
            varStrings[row.key] = saved ? PlayerPrefsEx::GetString(row.key) : row.value;
        }
    }
}

int ScriptVar::GetInt(const std::string& key) const {
    auto it = varInts.find(key);
    return it == varInts.end() ? 0 : it->second;
}
float ScriptVar::GetFloat(const std::string& key) const {
    auto it = varFloats.find(key);
    return it == varFloats.end() ? 0.0f : it->second;
}
std::string ScriptVar::GetString(const std::string& key) const {
    auto it = varStrings.find(key);
    return it == varStrings.end() ? std::string() : it->second;
}

void ScriptVar::SetInt(const std::string& key, int value) {
    varInts[key] = value;
    PlayerPrefsEx::SetInt(key, value);
}
void ScriptVar::SetFloat(const std::string& key, float value) {
    varFloats[key] = value;
    PlayerPrefsEx::SetFloat(key, value);
}
void ScriptVar::SetString(const std::string& key, const std::string& value) {
    varStrings[key] = value;
    PlayerPrefsEx::SetString(key, value);
}

void ScriptVar::AllSave() {
    // Unsaved defaults are written here as well, so from then on Load finds them as saved values
    // and the table's default no longer counts.
    for (const auto& [k, v] : varInts) PlayerPrefsEx::SetInt(k, v, false);
    for (const auto& [k, v] : varFloats) PlayerPrefsEx::SetFloat(k, v, false);
    for (const auto& [k, v] : varStrings) PlayerPrefsEx::SetString(k, v, false);
    PlayerPrefsEx::Save();
}

int ScriptVar::IntParse(const std::string& arg) const {
    if (arg.empty()) return 0;
    const std::string s = ReplaceString(arg);
    int i = 0;
    if (ReadInt(s, i)) return i;
    double d = 0;
    if (!ReadDouble(s, d)) return 0;
    d = std::trunc(d);
    // Clamped before the cast, because converting a double outside the int range is undefined.
    // "3000000000" fails ReadInt, arrives here as a double and returns 2147483647.
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

float ScriptVar::FloatParse(const std::string& arg) const {
    if (arg.empty()) return 0;
    double d = 0;
    return ReadDouble(ReplaceString(arg), d) ? static_cast<float>(d) : 0.0f;
}

std::string ScriptVar::ReplaceString(const std::string& text) const {
    if (text.find('$') == std::string::npos) return text;
    std::string out;
    // Inserted values are not scanned again: a text variable holding "$x$" lands in the result as
    // it is.
    WalkPairs(
        text, [&](const std::string& piece) { out += piece; },
        [&](const std::string& name) {
            if (auto i = varInts.find(name); i != varInts.end())
                out += std::to_string(i->second);
            else if (auto f = varFloats.find(name); f != varFloats.end()) {
                char buf[32];
                // Gives the shortest digits that read back as the same float, independent of the
                // locale, so 0.1f becomes "0.1".
                auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f->second);
                out.append(buf, ec == std::errc() ? end : buf);
            } else
                out += GetString(name);
        });
    return out;
}

std::vector<std::string> ScriptVar::UndefinedNames(const std::string& text) const {
    std::vector<std::string> names;
    if (text.find('$') == std::string::npos) return names;
    WalkPairs(
        text, [](const std::string&) {},
        [&](const std::string& name) {
            // A name used twice in the text is listed twice.
            if (!IsDefined(name)) names.push_back(name);
        });
    return names;
}

LUMIROSE_COMPONENT(ScriptVar, "ScriptVar") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
