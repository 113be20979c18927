/*
 * Turns source texts into the player's language through rows of text tables. One path hashes a
 * whole text with MD5 and finds its row by that key, remembering found rows. The other handles
 * texts with values already filled in: placeholder sources are split once into literals and slots,
 * the text is matched against them, and the captured arguments go into the translated cell. A
 * third table is searched by plain key. The cache and the formats keep pointers to rows, so they
 * depend on those rows staying in place.
 */
#include "framework/data/TextMaster.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace Client::Framework {

namespace {

// The columns that may be asked for as a language; a new language needs an entry here as well as
// in Columns().
constexpr std::array<std::string_view, 13> TranslatedLanguages{
    "Japanese",
    "English",
    "Spanish",
    "French",
    "German",
    "Italian",
    "Russian",
    "Portuguese",
    "Korean",
    "ChineseSimplified",
    "ChineseTraditional",
    "Indonesian",
    "Thai",
};

bool HasColumn(std::string_view language) {
    for (auto name : TranslatedLanguages)
        if (name == language) return true;
    return false;
}

}  // namespace

const ColumnSet<TextModel>& TextModel::Columns() {
    static const ColumnSet<TextModel> columns{
        {"jp", &TextModel::jp},
        {"en", &TextModel::en},
    };
    return columns;
}

const ColumnSet<AutoLocalizationModel>& AutoLocalizationModel::Columns() {
    using M = AutoLocalizationModel;
    static const ColumnSet<M> columns{
        {"md5key", &M::md5key},
        {"Japanese", &M::Japanese},
        {"English", &M::English},
        {"Spanish", &M::Spanish},
        {"French", &M::French},
        {"German", &M::German},
        {"Italian", &M::Italian},
        {"Russian", &M::Russian},
        {"Portuguese", &M::Portuguese},
        {"Korean", &M::Korean},
        {"ChineseSimplified", &M::ChineseSimplified},
        {"ChineseTraditional", &M::ChineseTraditional},
        {"Indonesian", &M::Indonesian},
        {"Thai", &M::Thai},
    };
    return columns;
}

const std::string& AutoLocalizationModel::Get(std::string_view language) const {
    // The list is checked before Find because the column set also holds id and md5key: asked for
    // "md5key", this yields the English text and not the key.
    const auto* column = HasColumn(language) ? Columns().Find(language) : nullptr;
    const auto* text = column ? column->Text(*this) : nullptr;
    return text ? *text : English;
}

std::string AutoLocalizationModel::LanguageName(std::string_view language) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> names{{
        {"Chinese", "简体中文"},
        {"ChineseSimplified", "简体中文"},
        {"ChineseTraditional", "繁體中文"},
        {"French", "Français"},
        {"German", "Deutsch"},
        {"Indonesian", "Indonesia"},
        {"Italian", "Italiano"},
        {"Japanese", "日本語"},
        {"Korean", "한국어"},
        {"Portuguese", "Português"},
        {"Russian", "Русский"},
        {"Spanish", "español"},
        {"Thai", "ไทย"},
    }};
    for (const auto& [name, shown] : names)
        if (name == language) return std::string(shown);
    // English needs no entry above, since it is also the answer for an unknown name.
    return "English";
}

std::string AutoLocalizationMaster::CreateMD5(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // length is set to the digest's real size, 16 bytes for MD5; a failed digest gives an empty
    // key.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string key;
    key.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0xa7 becomes "a7".
        key.push_back(hex[digest[i] >> 4]);
        key.push_back(hex[digest[i] & 0x0f]);
    }
    return key;
}

const AutoLocalizationModel* AutoLocalizationMaster::Get(const std::string& md5key) const {
    if (auto cached = cachedDict.find(md5key); cached != cachedDict.end()) return cached->second;
    const auto* row = FindFirst([&](const AutoLocalizationModel& model) { return model.md5key == md5key; });
    if (row) cachedDict.emplace(md5key, row);
    return row;
}

std::string AutoLocalizationMaster::Get(const std::string& md5key, std::string_view language) const {
    const auto* row = Get(md5key);
    return row ? row->Get(language) : std::string();
}

std::string AutoLocalizationMaster::Convert(const std::string& jpText, std::string_view language) const {
    const auto* row = Get(CreateMD5(jpText));
    if (!row) return jpText;
    const auto& text = row->Get(language);
    return text.empty() ? jpText : text;
}

const std::vector<AutoLocalizationMaster::Format>& AutoLocalizationMaster::Formats() const {
    // The flag and not an empty list marks the work as done, so a table without placeholders is
    // scanned once. Rows that arrive after the first call get no format.
    if (formatsBuilt_) return formats_;
    formatsBuilt_ = true;
    for (const auto* row : allList()) {
        const std::string& source = row->ChineseSimplified;
        Format format;
        format.row = row;
        std::string literal;
        // Splits the source: "Hi {0}, $name$!" gives the literals "Hi ", ", " and "!" and the
        // slots "{0}" and "$name$".
        for (size_t i = 0; i < source.size(); ++i) {
            size_t end = std::string::npos;
            // Exactly one digit fits between the braces, so "{10}" stays literal text.
            if (source[i] == '{' && i + 2 < source.size() && source[i + 1] >= '0' && source[i + 1] <= '9' &&
                source[i + 2] == '}')
                end = i + 2;
            else if (source[i] == '$')
                end = source.find('$', i + 1);
            // Rejects "$$" and names with other characters. In "$5 or $name$" the first pair holds
            // spaces, so its "$" becomes literal and the scan goes on, letting the second "$" open
            // "$name$".
            const bool named = end != std::string::npos && end > i + 1 &&
                               std::all_of(source.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                           source.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
                                               return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                                           });
            if (named) {
                // Pushed even when empty, so two adjacent placeholders have an empty literal
                // between them, which MatchFormat refuses.
                format.literals.push_back(std::exchange(literal, {}));
                format.slots.push_back(source.substr(i, end - i + 1));
                i = end;
            } else {
                literal.push_back(source[i]);
            }
        }
        format.literals.push_back(literal);
        if (!format.slots.empty()) formats_.push_back(std::move(format));
    }
    return formats_;
}

namespace {

// Where the text splits into a format's arguments: each argument at least one byte and within one
// line (a text of several lines is translated line by line), each literal found at its first place
// after the argument before it.
std::optional<std::vector<std::string>> MatchFormat(const std::string& text,
                                                    const AutoLocalizationMaster::Format& format) {
    // With the source "{0} x{1}!" the text "Ore x3!" is held by "" in front and "!" at the end; "
    // x" is found at 3, giving "Ore" and "3".
    const auto& literals = format.literals;
    const std::string& first = literals.front();
    const std::string& last = literals.back();
    // Leaves room for both outer literals and one byte per slot, so the two can't overlap and the
    // subtraction below can't wrap.
    if (text.size() < first.size() + last.size() + format.slots.size()) return std::nullopt;
    if (text.compare(0, first.size(), first) != 0) return std::nullopt;
    if (text.compare(text.size() - last.size(), last.size(), last) != 0) return std::nullopt;
    const size_t end = text.size() - last.size();
    std::vector<std::string> arguments;
    size_t at = first.size();
    for (size_t i = 1; i + 1 < literals.size(); ++i) {
        // Starting at at + 1 keeps the argument non-empty. An empty literal marks no border
        // between two arguments, so the format can't match.
        const size_t found = literals[i].empty() ? std::string::npos : text.find(literals[i], at + 1);
        if (found == std::string::npos || found + literals[i].size() > end) return std::nullopt;
        arguments.push_back(text.substr(at, found - at));
        at = found + literals[i].size();
    }
    if (at >= end) return std::nullopt;
    arguments.push_back(text.substr(at, end - at));
    for (const auto& argument : arguments)
        if (argument.find('\n') != std::string::npos) return std::nullopt;
    return arguments;
}

}  // namespace

std::optional<std::string> AutoLocalizationMaster::ConvertFilled(
    const std::string& text, std::string_view language,
    const std::function<std::string(const std::string&)>& argument) const {
    const Format* best = nullptr;
    std::vector<std::string> bestArguments;
    size_t bestLiteral = 0;
    for (const auto& format : Formats()) {
        size_t literal = 0;
        for (const auto& part : format.literals) literal += part.size();
        // More literal bytes count as more specific, and on a tie the earlier format stays. A
        // format made of slots alone scores 0 and is never chosen.
        if (literal <= bestLiteral) continue;
        if (auto arguments = MatchFormat(text, format)) {
            best = &format;
            bestArguments = std::move(*arguments);
            bestLiteral = literal;
        }
    }
    if (!best) return std::nullopt;
    std::string out = best->row->Get(language);
    if (out.empty()) return std::nullopt;
    for (size_t i = 0; i < best->slots.size(); ++i) {
        const std::string& slot = best->slots[i];
        // An empty function is allowed and leaves the argument as captured.
        const std::string value = argument ? argument(bestArguments[i]) : bestArguments[i];
        // Fills every occurrence, so a translation may move or repeat a slot. The search resumes
        // after the inserted value; otherwise a value containing the slot itself would loop
        // without end.
        for (size_t at = out.find(slot); at != std::string::npos; at = out.find(slot, at + value.size()))
            out.replace(at, slot.size(), value);
    }
    return out;
}

const ColumnSet<LocalizationModel>& LocalizationModel::Columns() {
    static const ColumnSet<LocalizationModel> columns{
        {"key", &LocalizationModel::key}, {"jp", &LocalizationModel::jp}, {"en", &LocalizationModel::en},
        {"kr", &LocalizationModel::kr},   {"cn", &LocalizationModel::cn}, {"tw", &LocalizationModel::tw},
    };
    return columns;
}

const std::string& LocalizationModel::Get(std::string_view language) const {
    if (language == "Chinese" || language == "ChineseSimplified") return cn;
    if (language == "Japanese") return jp;
    if (language == "Korean") return kr;
    if (language == "ChineseTraditional") return tw;
    return en;
}

const LocalizationModel* LocalizationMaster::Get(const std::string& key) const {
    return FindFirst([&](const LocalizationModel& row) { return row.key == key; });
}

std::string LocalizationMaster::Get(const std::string& key, std::string_view language) const {
    const auto* row = Get(key);
    // An unknown key and an empty cell both give ""; use the row lookup to tell them apart.
    return row ? row->Get(language) : std::string();
}

}  // namespace Client::Framework
