#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Where sound goes: numbered channels that each play one clip. The mixer backend plays through SDL_mixer;
// the null backend plays nothing but keeps the same books (what plays where, at which volume, until when),
// so headless runs and tests see the same state a player would hear.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    [[nodiscard]] virtual const char* name() const = 0;
    [[nodiscard]] virtual int channelCount() const = 0;
    // Whether clips of this kind can be played (the mixer's Vorbis decoder may be missing).
    [[nodiscard]] virtual bool Decodes(AudioClip::Format format) const { return true; }
    // Starts the clip from its beginning on the channel (replacing what played there).
    virtual bool Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void Pause(int channel) = 0;
    virtual void Resume(int channel) = 0;
    // Playing or paused; false once a clip that does not loop has ended.
    [[nodiscard]] virtual bool IsActive(int channel) const = 0;
    virtual void SetVolume(int channel, float volume) = 0;  // 0..1, mute and fades included
    // Frame time, for backends that keep their own clock.
    virtual void Advance(double dt) {}
};

class NullAudioBackend final : public AudioBackend {
public:
    struct Channel {
        std::shared_ptr<AudioClip> clip;
        bool loop = false, active = false, paused = false;
        float volume = 1;
        double position = 0;  // seconds into the clip
        int starts = 0;       // how often a clip was started here
    };
    explicit NullAudioBackend(int channels);
    [[nodiscard]] const char* name() const override { return "null"; }
    [[nodiscard]] int channelCount() const override { return static_cast<int>(channels_.size()); }
    bool Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop) override;
    void Stop(int channel) override;
    void Pause(int channel) override;
    void Resume(int channel) override;
    [[nodiscard]] bool IsActive(int channel) const override;
    void SetVolume(int channel, float volume) override;
    void Advance(double dt) override;
    [[nodiscard]] const Channel& channel(int index) const;

private:
    std::vector<Channel> channels_;
    Channel none_;
};

// Clips that stream (AudioClip::streamed) play through SDL_mixer's one music stream, which decodes as
// it plays; one streamed clip sounds at a time, so starting another on any channel ends the first (a
// music crossfade between two streamed tracks becomes a cut). Other clips are decoded whole on first play.
class MixerAudioBackend final : public AudioBackend {
public:
    // Null when no audio device could be opened.
    static std::unique_ptr<MixerAudioBackend> Open(int channels);
    ~MixerAudioBackend() override;
    [[nodiscard]] const char* name() const override { return "mixer"; }
    [[nodiscard]] int channelCount() const override { return channels_; }
    [[nodiscard]] bool Decodes(AudioClip::Format format) const override {
        return format != AudioClip::Format::Ogg || ogg_;
    }
    bool Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop) override;
    void Stop(int channel) override;
    void Pause(int channel) override;
    void Resume(int channel) override;
    [[nodiscard]] bool IsActive(int channel) const override;
    void SetVolume(int channel, float volume) override;

private:
    MixerAudioBackend() = default;
    void EndStream();
    int channels_ = 0;
    bool ogg_ = false;
    // The streamed clip playing now, the channel it plays for and the mixer's stream of it.
    std::shared_ptr<AudioClip> streamClip_;
    int streamChannel_ = -1;
    void* stream_ = nullptr;
};

}  // namespace engine
