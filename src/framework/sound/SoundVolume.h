#pragma once
#include <string>

namespace Client::Framework {

// The player's volumes (0..1) and mute, kept in the saved preferences as whole percentages. Every
// change is saved at once.
class SoundVolume {
public:
    static constexpr const char* SaveBGMKey = "SoundBGMVolume";
    static constexpr const char* SaveSEKey = "SoundSEVolume";
    static constexpr const char* SaveVoiceKey = "SoundVoiceVolume";
    static constexpr const char* SaveMuteKey = "SoundMute";

    [[nodiscard]] float BGM() const { return bgm; }
    [[nodiscard]] float SE() const { return se; }
    [[nodiscard]] float Voice() const { return voice; }
    [[nodiscard]] bool Mute() const { return mute; }
    void SetBGM(float v);
    void SetSE(float v);
    void SetVoice(float v);
    void SetMute(bool m);

    void Initialize() { Update(); }
    // Reads all four values back from the preferences.
    void Update();
    // The values of a first launch: every volume at one half, not muted.
    void SetFirstLaunchValues();

    float bgm = 0, se = 0, voice = 0;
    bool mute = false;
    bool update = false;

private:
    static void Store(const char* key, float v);
};

}  // namespace Client::Framework
