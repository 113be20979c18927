#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "framework/core/Singleton.h"
#include "framework/sound/SoundVolume.h"

namespace engine {
class AudioSource;
}

namespace Client::Framework {

// The game's sound player, alive for the whole run: one looping music source and four effect sources,
// short names mapped to clips from "Sounds/BGM/<name>" and "Sounds/SE/<name>", and the player's volumes
// applied every frame. Without an audio device the game is silent and nothing else changes.
class SoundManager : public GameSingleton<SoundManager> {
public:
    static constexpr const char* SoundBasePath = "Sounds";
    static constexpr const char* BGMPath = "BGM";
    static constexpr const char* SEPath = "SE";
    static constexpr int SEBankCount = 4;

    void LoadBGM(const std::vector<std::string>& bgm_files);
    void SetBGM(const std::vector<std::string>& bgm_files);
    void LoadSE(const std::vector<std::string>& se_files);
    void SetSE(const std::vector<std::string>& se_files);
    void PlayBGM(const std::string& file, bool force = false);
    void StopBGM();
    void PlaySE(const std::string& file, int intervalFrame = 0);
    void StopSE();

    // Loads and registers the game's music and effects, then starts the music the player chose.
    void LoadDefaults();

    [[nodiscard]] static std::string MusicPath(const std::string& name);
    [[nodiscard]] static std::string EffectPath(const std::string& name);
    [[nodiscard]] bool HasBGM(const std::string& name) const { return BGM.count(name) > 0; }
    [[nodiscard]] bool HasSE(const std::string& name) const { return SEClip.count(name) > 0; }

    void Start() override;
    void Update() override;

    std::string currentBGM;
    std::map<std::string, int> playingSEDict;
    SoundVolume volume;

    // The engine's sources (none when the game runs without audio).
    [[nodiscard]] engine::AudioSource* BGMsource() const;
    [[nodiscard]] engine::AudioSource* SEsource(int index) const;

private:
    void ApplyVolumes();
    std::map<std::string, std::shared_ptr<engine::AudioClip>> BGM;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> SEClip;
};

}  // namespace Client::Framework
