#include "framework/data/LocalizeConfig.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/MasterManager.h"
#include "framework/data/TextMaster.h"

namespace Client::Framework {
namespace {
struct LangState {
    std::string language;
    bool initialized = false;
};
LangState& lang() {
    static LangState s;
    return s;
}
const char* kLanguages[] = {"Japanese",   "English", "Spanish",           "French",
                            "German",     "Italian", "Russian",           "Portuguese",
                            "Korean",     "Chinese", "ChineseSimplified", "ChineseTraditional",
                            "Indonesian", "Thai"};

// "zh_CN.UTF-8", "zh-TW", "ja", ... → a language name.
std::string fromLocale(std::string loc) {
    for (auto& c : loc) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto starts = [&](const char* p) { return loc.rfind(p, 0) == 0; };
    if (starts("zh")) {
        if (loc.find("tw") != std::string::npos || loc.find("hk") != std::string::npos ||
            loc.find("hant") != std::string::npos)
            return "ChineseTraditional";
        return "ChineseSimplified";
    }
    struct P {
        const char* code;
        const char* name;
    };
    static const P table[] = {{"ja", "Japanese"}, {"en", "English"},    {"es", "Spanish"}, {"fr", "French"},
                              {"de", "German"},   {"it", "Italian"},    {"ru", "Russian"}, {"pt", "Portuguese"},
                              {"ko", "Korean"},   {"id", "Indonesian"}, {"th", "Thai"}};
    for (auto& p : table)
        if (starts(p.code)) return p.name;
    return "Unknown";
}
}  // namespace

bool LocalizeConfig::IsLanguageName(const std::string& name) {
    for (auto* l : kLanguages)
        if (name == l) return true;
    return false;
}

std::string LocalizeConfig::DeviceLanguage() {
    std::string chosen = engine::Settings::GetString("language", "");
    if (!chosen.empty()) return IsLanguageName(chosen) ? chosen : fromLocale(chosen);
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string first = locales[0].language ? locales[0].language : "";
        if (locales[0].country) first += std::string("_") + locales[0].country;
        SDL_free(locales);
        if (!first.empty()) return fromLocale(first);
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v && std::string(v) != "C" && std::string(v) != "POSIX")
            return fromLocale(v);
    return "English";
}

std::string LocalizeConfig::systemLanguage() {
    auto& s = lang();
    if (s.initialized) return s.language;
    std::string saved = PlayerPrefsEx::GetString("SelectSystemLanguage");
    s.language = (!saved.empty() && IsLanguageName(saved)) ? saved : DeviceLanguage();
    s.initialized = true;
    return s.language;
}

void LocalizeConfig::setSystemLanguage(const std::string& language) {
    lang().language = language;
    lang().initialized = true;
    PlayerPrefsEx::SetString("SelectSystemLanguage", language);
}

void LocalizeConfig::ResetForTests() { lang() = LangState{}; }

std::string AutoLocalizationService::Convert(const std::string& jpText) {
    auto* master = MasterManager::Get<AutoLocalizationMaster>();
    if (!master) return jpText;
    return master->Convert(jpText, LocalizeConfig::systemLanguage());
}

std::string AutoLocalizationService::LanguageName(const std::string& language) {
    static const std::pair<const char*, const char*> names[] = {{"Japanese", "日本語"},
                                                                {"English", "English"},
                                                                {"Spanish", "Español"},
                                                                {"French", "Français"},
                                                                {"German", "Deutsch"},
                                                                {"Italian", "Italiano"},
                                                                {"Russian", "Русский"},
                                                                {"Portuguese", "Português"},
                                                                {"Korean", "한국인"},
                                                                {"ChineseSimplified", "简体中文"},
                                                                {"ChineseTraditional", "繁體中文"},
                                                                {"Indonesian", "bahasa Indonesia"},
                                                                {"Thai", "แบบไทย"}};
    engine::Log::Info("language:" + language + " / key:" + language);
    for (auto& [k, v] : names)
        if (language == k) return v;
    return "English";
}

void AutoLocalizeObserver::Start() {
    _initialized = false;
    auto* text = GetComponent<engine::Text>();
    _jpString = text ? text->text : "";
    Localize();
}

void AutoLocalizeObserver::Localize() {
    auto* master = MasterManager::Get<AutoLocalizationMaster>();
    auto* text = GetComponent<engine::Text>();
    if (!master || !text) return;
    _convertedString = master->Convert(_jpString, LocalizeConfig::systemLanguage());
    text->SetText(_convertedString);
    _initialized = true;
}

void AutoLocalizeObserver::LateUpdate() {
    if (_initialized && !autoUpdate) return;
    auto* text = GetComponent<engine::Text>();
    if (!text) return;
    if (!_initialized || text->text != _convertedString) Localize();
}

LUMIROSE_COMPONENT(AutoLocalizeObserver, "AutoLocalizeObserver") {
    t.base<SystemBehaviour>();
    t.field("autoUpdate", &AutoLocalizeObserver::autoUpdate);
}

}  // namespace Client::Framework
