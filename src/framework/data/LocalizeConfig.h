#pragma once
#include <string>
#include <vector>

#include "framework/core/SystemBehaviour.h"

namespace engine {
class Engine;
class Text;
}  // namespace engine

namespace Client::Framework {

// The player's language: the "language" setting when one is given (a run in that language, nothing
// saved), else a saved choice, else the device language. Fixed for the process after the first read.
class LocalizeConfig {
public:
    // The language the game's texts are written in.
    static constexpr const char* SourceLanguage = "ChineseSimplified";
    static constexpr const char* SaveKey = "SelectSystemLanguage";

    [[nodiscard]] static std::string systemLanguage();
    // Chooses the language at once, saves the choice and has every label translate again.
    // (running: the engine whose labels show the new language; none outside a running game.)
    static void setSystemLanguage(const std::string& language, engine::Engine* running);
    [[nodiscard]] static bool IsLanguageName(const std::string& name);
    // The device language as a language name ("ChineseSimplified", "Japanese", ...): the desktop's
    // LC_ALL, then LC_MESSAGES, then LANG; the source language with none of them, or C/POSIX.
    [[nodiscard]] static std::string DeviceLanguage();
    // The languages the game ships, in the order the language list shows them.
    [[nodiscard]] static const std::vector<std::string>& ShippedLanguages();
    static void ResetForTests();
};

// Translates the game's source texts into the player's language through the translation table.
class AutoLocalizationService {
public:
    [[nodiscard]] static std::string Convert(const std::string& jpText);
    [[nodiscard]] static std::string LanguageName(const std::string& language);
    // A text as the player reads it: the text's own row; else the row of a format it was filled from
    // ("卡牌等级上升到{0}了！"), with its arguments translated too; else line by line and between
    // markup tags. Unchanged in the source language and where no row is found.
    [[nodiscard]] static std::string Translate(const std::string& text);
    [[nodiscard]] static std::string Translate(const std::string& text, const std::string& language);
    // Has every label of the engine show its text through Translate (again, after the tables loaded).
    static void Install(engine::Engine* running);
};

// On a text widget: replaces its Japanese source text by the translation, retrying each frame until
// the master data is there, and again whenever the text changes if autoUpdate is set.
class AutoLocalizeObserver : public SystemBehaviour {
public:
    bool autoUpdate = false;
    void Start() override;
    void LateUpdate() override;

private:
    void Localize();
    std::string _jpString;
    std::string _convertedString;
    bool _initialized = false;
};

}  // namespace Client::Framework
