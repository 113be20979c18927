/*
 * Settles the player's language and turns source texts into it through AutoLocalizationMaster. The
 * language is worked out on first use and kept in the process state until setSystemLanguage or a
 * reset changes it. Install gives the engine a translator that calls Translate, which tries the
 * whole text, then formats, then lines and tag runs. AutoLocalizeObserver takes a separate path:
 * it remembers its component's first text and writes the master's conversion over it. Without the
 * master, both paths leave the text as it is.
 */
#include "framework/data/LocalizeConfig.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/core/Process.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/MasterManager.h"
#include "framework/data/TextMaster.h"

namespace Client::Framework {
namespace {
// The language means nothing until initialized is true; systemLanguage and setSystemLanguage set
// both together.
struct LangState {
    std::string language;
    bool initialized = false;
};
LangState& lang() { return engine::Process().value_or<LangState>(); }
const char* kLanguages[] = {"Japanese",   "English", "Spanish",           "French",
                            "German",     "Italian", "Russian",           "Portuguese",
                            "Korean",     "Chinese", "ChineseSimplified", "ChineseTraditional",
                            "Indonesian", "Thai"};

// "zh_CN.UTF-8", "zh-TW", "ja", ... → a language name.
std::string fromLocale(std::string loc) {
    // Lower case first, so "zh_TW.UTF-8" becomes "zh_tw.utf-8" and the "tw" search finds it.
    for (auto& c : loc) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // rfind from position 0 can match only at the start, which makes it a prefix test.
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
    // Only the start of the locale counts, so "pt_BR" and "pt_PT" both give "Portuguese".
    for (auto& p : table)
        if (starts(p.code)) return p.name;
    return "Unknown";
}
}  // namespace

namespace {
// Texts are already written in these languages, so Translate returns them unchanged and the
// resources get an empty language name.
bool IsSource(const std::string& language) {
    return language == "Chinese" || language == LocalizeConfig::SourceLanguage;
}
}  // namespace

// Matches the exact spelling, capitals included. "Unknown" is not in the list, so systemLanguage
// would pass over such a saved value and ask the device.
bool LocalizeConfig::IsLanguageName(const std::string& name) {
    for (auto* l : kLanguages)
        if (name == l) return true;
    return false;
}

std::string LocalizeConfig::DeviceLanguage() {
    // The first of them that is set decides, as it does for every program of the desktop.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (!value || !*value) continue;
        const std::string locale = value;
        // Drops the encoding and modifier, so "C.UTF-8" is recognised as "C" and gives the source
        // language, not "Unknown".
        const std::string base = locale.substr(0, locale.find_first_of(".@"));
        if (base == "C" || base == "POSIX") return SourceLanguage;
        return fromLocale(locale);
    }
    return SourceLanguage;
}

const std::vector<std::string>& LocalizeConfig::ShippedLanguages() {
    static const std::vector<std::string> languages{"ChineseSimplified", "English", "Japanese"};
    return languages;
}

// The "language" setting wins over the saved choice, which wins over the device. The answer is
// kept, so later changes to the setting or the environment have no effect until the state is
// reset.
std::string LocalizeConfig::systemLanguage() {
    auto& s = lang();
    if (s.initialized) return s.language;
    // A run in a given language (tests, screenshots) leaves the saved choice alone.
    if (std::string given = engine::Settings::GetString("language", ""); !given.empty()) {
        // The setting may be a language name or a locale: "English" and "en_US" both give English.
        s.language = IsLanguageName(given) ? given : fromLocale(given);
    } else {
        std::string saved = PlayerPrefsEx::GetString(SaveKey);
        s.language = (!saved.empty() && IsLanguageName(saved)) ? saved : DeviceLanguage();
    }
    s.initialized = true;
    return s.language;
}

// The new language is stored before the engine is told, because the installed translator asks
// systemLanguage when it runs. Without a running engine, the choice is still saved and passed to
// the resources.
void LocalizeConfig::setSystemLanguage(const std::string& language, engine::Engine* running) {
    lang().language = language;
    lang().initialized = true;
    PlayerPrefsEx::SetString(SaveKey, language);
    PlayerPrefsEx::Save();
    engine::Resources::SetLanguage(IsSource(language) ? std::string() : language);
    if (running) running->TextTranslationsChanged();
}

// Forgets only the value in memory; the saved choice stays and may be read again by the next
// systemLanguage call.
void LocalizeConfig::ResetForTests() { lang() = LangState{}; }

std::string AutoLocalizationService::Convert(const std::string& jpText) {
    auto* master = MasterManager::Get<AutoLocalizationMaster>();
    if (!master) return jpText;
    return master->Convert(jpText, LocalizeConfig::systemLanguage());
}

// Gives a language's name as its own speakers write it. A name not in the table, "Chinese" and
// "Unknown" included, reads "English".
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

namespace {

// A count put into a format reads in the player's language: English and Japanese group its thousands
// ("12,000"), where the game's own texts write it whole. Four to eight digits and nothing else: longer
// numbers are seeds and ids, which read as they are.
std::string CountIn(const std::string& text, const std::string& language) {
    const bool digits = text.size() >= 4 && text.size() <= 8 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || (language != "English" && language != "Japanese")) return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. In "1234567"
        // that is before index 1 (six left) and index 4 (three left), giving "1,234,567"; i > 0
        // keeps "123456" from starting with one.
        if (i > 0 && (text.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(text[i]);
    }
    return out;
}

// A day put into a format ("2027/01/04", as the game writes it) as the language writes a date:
// "January 4, 2027", "2027年1月4日".
std::string DayIn(const std::string& text, const std::string& language) {
    // Reads a fixed run of digits, or gives -1 when one of them is not a digit. The length check
    // below has to pass first, so that the indexes stay inside the text.
    auto digits = [&](size_t from, size_t count) {
        int value = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    if (text.size() != 10 || text[4] != '/' || text[7] != '/') return text;
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    // The month must be within 1 to 12 before it indexes the names: "2027/01/04" gives month 1 and
    // so months[0]. Days are checked only against 31, whatever the month.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return text;
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    if (language == "English")
        return std::string(months[month - 1]) + " " + std::to_string(day) + ", " + std::to_string(year);
    if (language == "Japanese")
        return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
    return text;
}

// Whole texts, then filled-in formats (of a text without markup), then the lines and the runs between
// markup tags one by one.
std::string TranslateWith(const AutoLocalizationMaster& master, const std::string& text, const std::string& language,
                          int depth) {
    // Each nested piece goes one level deeper, and past level 3 it is returned as it stands, which
    // bounds the recursion.
    if (text.empty() || depth > 3) return text;
    // Plain ASCII holds nothing to translate. This also takes out texts made only of spaces, so
    // both searches below are sure to find a character.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return text;
    // Spaces around a text are layout, not words.
    const size_t lead = text.find_first_not_of(' '), trail = text.find_last_not_of(' ');
    // The same depth is passed on, since the trimmed text has no outer spaces left and cannot
    // enter this branch again.
    if (lead > 0 || trail + 1 < text.size())
        return text.substr(0, lead) + TranslateWith(master, text.substr(lead, trail + 1 - lead), language, depth) +
               text.substr(trail + 1);
    // Rows are found by the hash of the exact text. An empty cell counts as no translation, and
    // the search goes on with the formats.
    if (const auto* row = master.Get(AutoLocalizationMaster::CreateMD5(text)))
        if (const auto& cell = row->Get(language); !cell.empty()) return cell;
    auto argument = [&](const std::string& part) { return TranslateWith(master, part, language, depth + 1); };
    // CountIn and DayIn return their input unchanged when it is not theirs, so a difference means
    // they handled it. Anything else is translated as a text of its own, one level deeper.
    auto filledIn = [&](const std::string& part) {
        if (std::string count = CountIn(part, language); count != part) return count;
        if (std::string day = DayIn(part, language); day != part) return day;
        return argument(part);
    };
    // A text with markup is split at its tags first: a format's argument never holds a tag.
    if (text.find('<') == std::string::npos)
        if (auto filled = master.ConvertFilled(text, language, filledIn)) return *filled;
    // Line breaks are split first; a line with tags then comes back through argument and is split
    // at '<'. The first separator found handles the whole text, so the loop body returns.
    for (const char split : {'\n', '<'}) {
        if (text.find(split) == std::string::npos) continue;
        std::string out;
        size_t at = 0;
        while (at < text.size()) {
            // Tags are copied, not translated. In "<b>甲</b>" the first pass copies "<b>", the
            // second translates "甲" and the third copies "</b>". A tag that is never closed is
            // copied to the end of the text.
            if (split == '<' && text[at] == '<') {
                const size_t close = text.find('>', at);
                const size_t end = close == std::string::npos ? text.size() : close + 1;
                out += text.substr(at, end - at);
                at = end;
                continue;
            }
            const size_t next = text.find(split, at);
            const size_t end = next == std::string::npos ? text.size() : next;
            out += argument(text.substr(at, end - at));
            if (split == '\n' && end < text.size()) out += '\n';
            // A line break has just been written and is stepped over, while a '<' is left in place
            // for the next pass to copy as a tag. After a last line without a break, at lies one
            // past the size, which ends the loop.
            at = split == '\n' ? end + 1 : end;
        }
        return out;
    }
    // What the tables still lack, for whoever completes them (a debug log lists it).
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE3; }))
        engine::Log::Debug("[Localize] no " + language + " text for: " + text);
    return text;
}

}  // namespace

std::string AutoLocalizationService::Translate(const std::string& text) {
    return Translate(text, LocalizeConfig::systemLanguage());
}

// Source languages return before the master is fetched, so they need no table at all.
std::string AutoLocalizationService::Translate(const std::string& text, const std::string& language) {
    if (IsSource(language)) return text;
    auto* master = MasterManager::Get<AutoLocalizationMaster>();
    if (!master) return text;
    return TranslateWith(*master, text, language, 0);
}

void AutoLocalizationService::Install(engine::Engine* running) {
    const std::string language = LocalizeConfig::systemLanguage();
    engine::Resources::SetLanguage(IsSource(language) ? std::string() : language);
    // The translator looks up the language on each call, so a later setSystemLanguage takes effect
    // without installing it again.
    if (running) running->SetTextTranslator([](const std::string& text) { return Translate(text); });
}

// The text has to be remembered before Localize writes over it, as later conversions start from
// this copy.
void AutoLocalizeObserver::Start() {
    _initialized = false;
    auto* text = GetComponent<engine::Text>();
    _jpString = text ? text->text : "";
    Localize();
}

// Converts from the remembered text, not the displayed one, so a result is never converted twice.
// If the master or the text component is absent, _initialized stays as it was, and after Start
// that lets LateUpdate try again.
void AutoLocalizeObserver::Localize() {
    auto* master = MasterManager::Get<AutoLocalizationMaster>();
    auto* text = GetComponent<engine::Text>();
    if (!master || !text) return;
    _convertedString = master->Convert(_jpString, LocalizeConfig::systemLanguage());
    text->SetText(_convertedString);
    _initialized = true;
}

// Repeats Localize until it has succeeded once. After that it does nothing unless autoUpdate is
// on, in which case it converts again when the shown text differs from the last result.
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
