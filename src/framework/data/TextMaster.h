#pragma once

// The text tables: plain Japanese/English texts, and the two translation tables the screens use
// to show their Japanese-authored labels in the player's language. Languages are named by their
// identifiers ("Japanese", "English", "ChineseSimplified", ...).

#include <string>
#include <string_view>
#include <unordered_map>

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

private:
    mutable std::unordered_map<std::string, const AutoLocalizationModel*> cachedDict;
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
