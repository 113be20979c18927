/*
 * Supplies the texts that identify the game outside its code: store address, URL scheme, version
 * and the names of the save keys. The first two are looked up in the settings at each call, with a
 * built-in text passed along as the default.
 */
#include "framework/core/GameConfig.h"

#include "engine/core/Settings.h"

namespace Client::Framework {

std::string GameConfig::StoreURL() {
    return engine::Settings::GetString("store.url", "https://lumirose.example/store");
}
std::string GameConfig::URLScheme() { return engine::Settings::GetString("app.urlScheme", "com_brindlework_lumirose"); }

// The build passes the project's version (CMakeLists.txt); the menu, --version, the server checks and
// the package all read this one.
#ifndef LUMIROSE_VERSION
#error "LUMIROSE_VERSION is set by the build"
#endif
std::string GameConfig::ApplicationVersion() { return LUMIROSE_VERSION; }

// These texts are the names of saved entries, so changing one cuts players off from the value
// stored under the old name. The switch has no default label, which lets compilers warn when a new
// key lacks a case; "" is reached only by a value outside the enum.
const char* GameConfig::Key(SaveKey k) {
    switch (k) {
        case SaveKey::StartUp:
            return "StartUp";
        case SaveKey::CurrentName:
            return "CurrentName";
        case SaveKey::CurrentScore:
            return "CurrentScore";
        case SaveKey::RankingName:
            return "RankingName";
        case SaveKey::RankingScore:
            return "RankingScore";
        case SaveKey::Vibration:
            return "Vibration";
        case SaveKey::AdsCount:
            return "AdsCount";
        case SaveKey::AndroidVibrationPower:
            return "AndroidVibrationPower";
        case SaveKey::RemoveAd:
            return "RemoveAd";
        case SaveKey::SoundBGMIndex:
            return "SoundBGMIndex";
        case SaveKey::Yoyaku10Present:
            return "Yoyaku10Present";
        case SaveKey::EffectOffMode:
            return "EffectOffMode";
    }
    return "";
}

const char* SystemConfig::Key(SaveKey k) {
    switch (k) {
        case SaveKey::FirstInstallVersion:
            return "FirstInstallVersion";
        case SaveKey::MaterForceUpdated:
            return "MaterForceUpdated";
    }
    return "";
}

}  // namespace Client::Framework
