#pragma once
#include <string>

#include "framework/core/SystemBehaviour.h"

namespace engine {
class Text;
}

namespace Client::Framework {

// The player's language: a saved choice, else the device language (the desktop locale, or the
// "language" setting). Fixed for the process after the first read.
class LocalizeConfig {
public:
    [[nodiscard]] static std::string systemLanguage();
    static void setSystemLanguage(const std::string& language);
    [[nodiscard]] static bool IsLanguageName(const std::string& name);
    // The device language as a language name ("ChineseSimplified", "Japanese", ...).
    [[nodiscard]] static std::string DeviceLanguage();
    static void ResetForTests();
};

// Translates a label's Japanese text into the player's language through the translation table.
class AutoLocalizationService {
public:
    [[nodiscard]] static std::string Convert(const std::string& jpText);
    [[nodiscard]] static std::string LanguageName(const std::string& language);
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
