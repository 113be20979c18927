#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/EngineLink.h"

namespace engine {

class AudioSystem;

// One source of sound: a clip it holds, whether it loops, its volume and mute. Effects started with
// PlayOneShot play beside the held clip on spare channels and follow the source's volume and mute.
class AudioSource {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] float volume() const { return volume_; }
    void setVolume(float v);
    [[nodiscard]] bool mute() const { return mute_; }
    void setMute(bool m);

    // Starts the held clip from its beginning.
    void Play();
    void Stop();  // also ends its one-shots
    void Pause();
    void UnPause();
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPaused() const { return paused_; }
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Volume the listener hears from the held clip now (volume, mute, fades and the master volume).
    [[nodiscard]] float effectiveVolume() const;

private:
    friend class AudioSystem;
    AudioSource(AudioSystem& system, std::string name, int channel)
        : system_(&system), name_(std::move(name)), channel_(channel) {}
    AudioSystem* system_;
    std::string name_;
    int channel_;
    float volume_ = 1.0f, gain_ = 1.0f;  // gain: the music crossfade
    bool mute_ = false, paused_ = false;
};

// The game's sound: one looping music source, a bank of effect sources (at least four) and a voice
// source, over a backend — SDL_mixer with a window, the null backend in headless runs (setting
// audio.backend: auto, mixer or null). Clips load from the packaged resources by path and are cached.
class AudioSystem {
public:
    static constexpr int kMinEffectSources = 4;
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend, int effectSources = kMinEffectSources);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    // The backend the settings ask for; the null one when the device cannot be opened or headless.
    [[nodiscard]] static std::unique_ptr<AudioBackend> CreateBackend(bool headless,
                                                                     int effectSources = kMinEffectSources);

    // "Sounds/SE/click" → Sounds/SE/click.wav or .ogg. A missing or broken file is logged and gives null.
    [[nodiscard]] std::shared_ptr<AudioClip> LoadClip(std::string_view path);

    AudioSource& music() { return *music_; }
    AudioSource& voice() { return *voice_; }
    AudioSource& effect(int index);
    [[nodiscard]] int effectCount() const { return static_cast<int>(effects_.size()); }
    // Moves the music to another clip over seconds (0: at once), fading the old one out meanwhile.
    void CrossFadeMusic(const std::shared_ptr<AudioClip>& next, float seconds);

    [[nodiscard]] float masterVolume() const { return master_; }
    void setMasterVolume(float v);
    AudioBackend& backend() { return *backend_; }
    void StopAll();
    // Per frame: fades, ended clips, the backend's clock. The engine calls it; tests may too.
    void Update(double dt);

private:
    friend class AudioSource;
    static constexpr int kOneShotChannels = 8;
    void Apply(AudioSource& s);
    void Pause(bool paused);
    int FreeOneShotChannel() const;

    EngineLink link_;
    std::unique_ptr<AudioBackend> backend_;
    std::unique_ptr<AudioSource> music_, voice_;
    std::vector<std::unique_ptr<AudioSource>> effects_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    struct OneShot {
        AudioSource* owner = nullptr;
        float scale = 1;
    };
    std::vector<OneShot> oneShots_;  // by channel, for the spare channels
    int firstOneShot_ = 0;
    // The music's second channel for crossfades, and the fade of whatever is leaving.
    int musicA_ = 0, musicB_ = 1;
    int fadingChannel_ = -1;
    float fadeGain_ = 0, fadeRate_ = 0, fadeInRate_ = 0, fadeSourceVolume_ = 0;
    float master_ = 1.0f;
    bool appPaused_ = false;
};

}  // namespace engine
