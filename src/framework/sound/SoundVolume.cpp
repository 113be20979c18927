/*
 * Holds the volumes and mute in memory and mirrors them in the saved preferences. The setters
 * clamp, raise the update flag and save, while Update goes the other way and reads everything
 * back. SoundManager watches the flag to know when its sources need the values.
 */
#include "framework/sound/SoundVolume.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {
namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// Fractions of a percent are lost on saving: 0.555 is stored as 55 and comes back as 0.55.
void SoundVolume::Store(const char* key, float v) {
    // Truncated to a whole percentage; the tiny allowance keeps 0.29 from becoming 28 through float rounding.
    PlayerPrefsEx::SetInt(key, static_cast<int>(static_cast<double>(v) * 100.0 + 1e-4));
}

void SoundVolume::SetBGM(float v) {
    bgm = clamp01(v);
    update = true;
    Store(SaveBGMKey, bgm);
}

void SoundVolume::SetSE(float v) {
    se = clamp01(v);
    update = true;
    Store(SaveSEKey, se);
}

void SoundVolume::SetVoice(float v) {
    voice = clamp01(v);
    update = true;
    Store(SaveVoiceKey, voice);
}

void SoundVolume::SetMute(bool m) {
    mute = m;
    update = true;
    PlayerPrefsEx::SetInt(SaveMuteKey, m ? 1 : 0);
    engine::Log::Info(std::string("Set Mute : ") + (m ? "True" : "False"));
}

// A volume that was never saved reads as 0, which is silent. Only a stored 1 means muted.
void SoundVolume::Update() {
    // A damaged value outside 0..100 is read as the nearest end.
    bgm = clamp01(static_cast<float>(PlayerPrefsEx::GetInt(SaveBGMKey, 0)) * 0.01f);
    se = clamp01(static_cast<float>(PlayerPrefsEx::GetInt(SaveSEKey, 0)) * 0.01f);
    voice = clamp01(static_cast<float>(PlayerPrefsEx::GetInt(SaveVoiceKey, 0)) * 0.01f);
    mute = PlayerPrefsEx::GetInt(SaveMuteKey, 0) == 1;
    update = true;
}

// Goes through the setters, so the values are also saved and flagged.
void SoundVolume::SetFirstLaunchValues() {
    SetBGM(0.5f);
    SetSE(0.5f);
    SetVoice(0.5f);
    SetMute(false);
}

}  // namespace Client::Framework
