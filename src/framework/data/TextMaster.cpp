#include "framework/data/TextMaster.h"

#include <openssl/evp.h>

#include <array>
#include <utility>

namespace Client::Framework {

namespace {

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
    return "English";
}

std::string AutoLocalizationMaster::CreateMD5(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string key;
    key.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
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
    return row ? row->Get(language) : std::string();
}

}  // namespace Client::Framework
