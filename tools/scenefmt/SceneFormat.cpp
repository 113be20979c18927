/*
 * Writes JSON in one fixed layout, so the same data gives the same text whatever order its keys
 * had. Format hands the document to write, which recurses through it: a value that may stand on
 * one line and fits in kWidth stays inline, and others are split with two spaces of indent per
 * level. Both ways of writing take their key order from orderedKeys.
 */
#include "scenefmt/SceneFormat.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace scenefmt {
namespace {

constexpr std::array<std::string_view, 20> kFirst = {
    "name", "template", "type", "enabled", "active", "sortingOrder", "rect", "set", "anchor", "anchorMin",
    "anchorMax", "pivot", "pos", "size", "rotation", "scale", "target", "component", "method", "arg"};
constexpr std::array<std::string_view, 3> kLast = {"components", "children", "roots"};

// Lower ranks come first: "pos" is 12, an unlisted key 100, "children" 1001. The first list must
// stay below 100 entries.
int rank(const std::string& key) {
    for (size_t i = 0; i < kFirst.size(); ++i)
        if (kFirst[i] == key) return static_cast<int>(i);
    for (size_t i = 0; i < kLast.size(); ++i)
        if (kLast[i] == key) return 1000 + static_cast<int>(i);
    return 100;
}

std::vector<std::string> orderedKeys(const nlohmann::json& obj) {
    std::vector<std::string> keys;
    for (auto it = obj.begin(); it != obj.end(); ++it) keys.push_back(it.key());
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        int ra = rank(a), rb = rank(b);
        // The alphabetical comparison settles ties among unlisted keys, which all share rank 100.
        return ra != rb ? ra < rb : a < b;
    });
    return keys;
}

// Invalid UTF-8 is replaced; the library's default would throw here.
std::string scalar(const nlohmann::json& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string inlineForm(const nlohmann::json& v) {
    if (v.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + inlineForm(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        if (v.empty()) return "{}";
        std::string out = "{";
        bool first = true;
        for (auto& k : orderedKeys(v)) {
            out += (first ? "" : ", ") + scalar(k) + ": " + inlineForm(v[k]);
            first = false;
        }
        return out + "}";
    }
    return scalar(v);
}

// Columns a text takes: one per character, not per byte.
size_t columns(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A "children" key at any depth forces the value onto several lines, however short it is.
bool mayInline(const nlohmann::json& v) {
    if (v.is_object() && v.contains("children")) return false;
    if (v.is_array())
        return std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return mayInline(e); });
    if (v.is_object())
        return std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return mayInline(e); });
    return true;
}

// The caller has already written the indent and any key; used is the number of columns they take.
// Scalars and empty containers are never split, even when too long.
void write(const nlohmann::json& v, size_t indent, size_t used, std::string& out) {
    if (!v.is_structured() || v.empty()) {
        out += inlineForm(v);
        return;
    }
    if (mayInline(v)) {
        std::string one = inlineForm(v);
        if (used + columns(one) + 1 <= kWidth) {  // + the comma that may follow
            out += one;
            return;
        }
    }
    const std::string pad(indent + 2, ' ');
    if (v.is_array()) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            write(v[i], indent + 2, indent + 2, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
        return;
    }
    out += "{\n";
    auto keys = orderedKeys(v);
    for (size_t i = 0; i < keys.size(); ++i) {
        // The head includes the padding, so its column count is the full width used before the
        // value.
        std::string head = pad + scalar(keys[i]) + ": ";
        out += head;
        write(v[keys[i]], indent + 2, columns(head), out);
        out += i + 1 < keys.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "}";
}

}  // namespace

std::string Format(const nlohmann::json& doc) {
    std::string out;
    write(doc, 0, 0, out);
    return out + "\n";
}

// On failure out is left untouched, and on success error is.
bool FormatText(const std::string& text, std::string& out, std::string& error) {
    // With exceptions off, bad input gives a discarded value without a reason, so the text is
    // parsed again below to obtain the message.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        try {
            auto again = nlohmann::json::parse(text);  // only for the message of the error
            error = "unreadable";
        } catch (const std::exception& e) {
            error = e.what();
        }
        return false;
    }
    out = Format(doc);
    return true;
}

}  // namespace scenefmt
