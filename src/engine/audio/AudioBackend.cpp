/*
 * Carries out channel commands in two ways: one backend keeps a table of what would be sounding
 * and moves it on with the frame time, the other hands the commands to SDL_mixer. In the mixer a
 * channel sounds either through a decoded chunk on the mixer channel of the same number or through
 * the single music stream, and streamChannel_ records which channel that stream stands in for.
 * Later calls compare against it to choose between the chunk and the music functions. Play sets no
 * volume in either backend, so the caller does that afterwards.
 */
#include "engine/audio/AudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

NullAudioBackend::NullAudioBackend(int channels) : channels_(static_cast<size_t>(std::max(1, channels))) {}

// An index out of range gives the default entry none_, which is inactive, so IsActive needs no
// range check of its own.
const NullAudioBackend::Channel& NullAudioBackend::channel(int index) const {
    return index >= 0 && index < channelCount() ? channels_[static_cast<size_t>(index)] : none_;
}

bool NullAudioBackend::Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop) {
    if (channel < 0 || channel >= channelCount() || !clip) return false;
    auto& c = channels_[static_cast<size_t>(channel)];
    c.clip = clip;
    c.loop = loop;
    c.active = true;
    c.paused = false;
    c.position = 0;
    ++c.starts;
    return true;
}

// The clip, the volume and the start count stay readable after a stop.
void NullAudioBackend::Stop(int channel) {
    if (channel < 0 || channel >= channelCount()) return;
    auto& c = channels_[static_cast<size_t>(channel)];
    c.active = false;
    c.paused = false;
    c.position = 0;
}

// Advance skips a paused channel, so its position holds while IsActive stays true.
void NullAudioBackend::Pause(int channel) {
    if (channel >= 0 && channel < channelCount() && channels_[static_cast<size_t>(channel)].active)
        channels_[static_cast<size_t>(channel)].paused = true;
}

void NullAudioBackend::Resume(int channel) {
    if (channel >= 0 && channel < channelCount()) channels_[static_cast<size_t>(channel)].paused = false;
}

bool NullAudioBackend::IsActive(int channel) const { return this->channel(channel).active; }

void NullAudioBackend::SetVolume(int channel, float volume) {
    if (channel >= 0 && channel < channelCount())
        channels_[static_cast<size_t>(channel)].volume = std::clamp(volume, 0.0f, 1.0f);
}

void NullAudioBackend::Advance(double dt) {
    for (auto& c : channels_) {
        if (!c.active || c.paused || !c.clip) continue;
        c.position += dt;
        double len = c.clip->length();
        if (c.position < len) continue;
        // The overshoot is kept: a 2 s loop at 1.9 s moved on by 0.3 s lands at 0.2 s. A looping
        // clip of length zero has nothing to wrap around and ends in the other branch.
        if (c.loop && len > 0)
            c.position = std::fmod(c.position, len);
        else {
            c.active = false;
            c.position = 0;
        }
    }
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device: ") + SDL_GetError());
        return nullptr;
    }
    const bool ogg = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
    if (!ogg)
        Log::Warning(std::string("audio: this SDL_mixer cannot decode Ogg Vorbis (") + Mix_GetError() +
                     "); WAV files are played instead");
    // 44100 Hz stereo in buffers of 1024 sample frames, about 23 ms each. On failure the two
    // earlier steps are undone in reverse order.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("audio: the mixer could not open the device: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto b = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
    // The count the mixer reports is kept rather than the one asked for, because the range checks
    // below depend on it.
    b->channels_ = Mix_AllocateChannels(std::max(1, channels));
    b->ogg_ = ogg;
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    EndStream();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The music is freed before the clip is released, since the stream reads the clip's bytes until
// then.
void MixerAudioBackend::EndStream() {
    if (!stream_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(static_cast<Mix_Music*>(stream_));
    stream_ = nullptr;
    streamClip_.reset();
    streamChannel_ = -1;
}

bool MixerAudioBackend::Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop) {
    if (channel < 0 || channel >= channels_ || !clip) return false;
    if (channel == streamChannel_) EndStream();
    if (clip->streamed()) {
        // A chunk may still sound on this channel and a stream may be running for another one;
        // both must end before the new stream takes over.
        Mix_HaltChannel(channel);
        EndStream();
        // The stream reads the clip's bytes as it plays; the clip is held until the stream ends.
        const auto& bytes = clip->bytes();
        Mix_Music* music =
            Mix_LoadMUSType_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), MUS_OGG, 1);
        if (!music) {
            Log::Warning("audio: cannot stream " + clip->name() + ": " + Mix_GetError());
            return false;
        }
        // The loop counts differ between the two calls: here 1 means one pass, while
        // Mix_PlayChannel below takes the number of repeats, so 0 is one pass there. -1 loops
        // forever in both.
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
            Log::Warning("audio: cannot play " + clip->name() + ": " + Mix_GetError());
            Mix_FreeMusic(music);
            return false;
        }
        stream_ = music;
        streamClip_ = clip;
        streamChannel_ = channel;
        return true;
    }
    // Decoding happens on the first play; later plays on any channel share the chunk, which the
    // deleter frees with its last owner.
    if (!clip->decoded) {
        const auto& bytes = clip->bytes();
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) {
            Log::Warning("audio: cannot decode " + clip->name() + ": " + Mix_GetError());
            return false;
        }
        clip->decoded = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    }
    return Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(clip->decoded.get()), loop ? -1 : 0) == channel;
}

// A negative channel never reaches Mix_HaltChannel, where -1 would halt every channel; with no
// stream running it ends in EndStream, which then does nothing.
void MixerAudioBackend::Stop(int channel) {
    if (channel == streamChannel_)
        EndStream();
    else if (channel >= 0 && channel < channels_)
        Mix_HaltChannel(channel);
}

void MixerAudioBackend::Pause(int channel) {
    if (channel == streamChannel_)
        Mix_PauseMusic();
    else if (channel >= 0 && channel < channels_)
        Mix_Pause(channel);
}

void MixerAudioBackend::Resume(int channel) {
    if (channel == streamChannel_)
        Mix_ResumeMusic();
    else if (channel >= 0 && channel < channels_)
        Mix_Resume(channel);
}

bool MixerAudioBackend::IsActive(int channel) const {
    if (channel >= 0 && channel == streamChannel_) return Mix_PlayingMusic() != 0;
    return channel >= 0 && channel < channels_ && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::SetVolume(int channel, float volume) {
    const int v = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // The music stream keeps its volume across tracks: the channel's volume is what it plays at.
    if (channel >= 0 && channel < channels_) Mix_Volume(channel, v);
    // This takes effect only once Play has made the channel the stream's, so a volume set before a
    // streamed clip starts has to be set again after it.
    if (channel >= 0 && channel == streamChannel_) Mix_VolumeMusic(v);
}

}  // namespace engine
