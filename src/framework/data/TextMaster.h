#pragma once

// The text tables: plain Japanese/English texts, and the two translation tables the screens use
// to show their Japanese-authored labels in the player's language. Languages are named by their
// identifiers ("Japanese", "English", "ChineseSimplified", ...).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Framework {

class TextModel : public ColumnModel<TextModel> {
public:
    std::string jp;
    std::string en;

    [[nodiscard]] static const ColumnSet<TextModel>& Columns();
};

class TextMaster : public MasterBase<TextModel> {
public:
    static constexpr const char* MasterName = "TextMaster";

    TextMaster() : MasterBase(MasterName) {}
};

// One translated text, found by the MD5 digest of its Japanese source.
class AutoLocalizationModel : public ColumnModel<AutoLocalizationModel> {
public:
    std::string md5key;
    std::string Japanese;
    std::string English;
    std::string Spanish;
    std::string French;
    std::string German;
    std::string Italian;
    std::string Russian;
    std::string Portuguese;
    std::string Korean;
    std::string ChineseSimplified;
    std::string ChineseTraditional;
    std::string Indonesian;
    std::string Thai;

    [[nodiscard]] static const ColumnSet<AutoLocalizationModel>& Columns();

    // The column named like the language; the English one for a language without a column.
    [[nodiscard]] const std::string& Get(std::string_view language) const;
    // The language's own name for itself ("English" for languages not listed).
    [[nodiscard]] static std::string LanguageName(std::string_view language);
};

class AutoLocalizationMaster : public MasterBase<AutoLocalizationModel> {
public:
    static constexpr const char* MasterName = "AutoLocalizationMaster";

    AutoLocalizationMaster() : MasterBase(MasterName) {}

    // 32 lower-case hexadecimal digits of the MD5 digest of the text's UTF-8 bytes.
    [[nodiscard]] static std::string CreateMD5(std::string_view text);

    // The first row with that key, or none. Found rows are remembered; misses are looked up again.
    [[nodiscard]] const AutoLocalizationModel* Get(const std::string& md5key) const;
    // That row's text in the language, "" without a row.
    [[nodiscard]] std::string Get(const std::string& md5key, std::string_view language) const;
    // The translation of a Japanese text; the text itself when there is no row or the cell is empty.
    [[nodiscard]] std::string Convert(const std::string& jpText, std::string_view language) const;

    // A row whose source text (its ChineseSimplified cell, the language the game is written in) holds
    // placeholders, {0} to {9} or a script variable such as $playerName$: the source split at them.
    struct Format {
        std::vector<std::string> literals;  // one more than slots: before, between and after them
        std::vector<std::string> slots;     // "{0}", "$playerName$", ...
        const AutoLocalizationModel* row = nullptr;
    };
    // The translation of a text filled in from one of the formats: the most specific format whose
    // literal parts the text holds, its arguments passed through `argument` and put into the
    // language's cell. Nothing when no format matches or the cell is empty.
    [[nodiscard]] std::optional<std::string> ConvertFilled(
        const std::string& text, std::string_view language,
        const std::function<std::string(const std::string&)>& argument) const;

private:
    [[nodiscard]] const std::vector<Format>& Formats() const;
    mutable std::unordered_map<std::string, const AutoLocalizationModel*> cachedDict;
    mutable std::vector<Format> formats_;
    mutable bool formatsBuilt_ = false;
};

// Key-based translations in five columns.
class LocalizationModel : public ColumnModel<LocalizationModel> {
public:
    std::string key;
    std::string jp;
    std::string en;
    std::string kr;
    std::string cn;
    std::string tw;

    [[nodiscard]] static const ColumnSet<LocalizationModel>& Columns();

    // cn for Chinese and ChineseSimplified, jp for Japanese, kr for Korean, tw for
    // ChineseTraditional, en for every other language.
    [[nodiscard]] const std::string& Get(std::string_view language) const;
};

class LocalizationMaster : public MasterBase<LocalizationModel> {
public:
    static constexpr const char* MasterName = "LocalizationMaster";

    LocalizationMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const LocalizationModel* Get(const std::string& key) const;
    [[nodiscard]] std::string Get(const std::string& key, std::string_view language) const;
};

}  // namespace Client::Framework
