/*
 * Gives the game named sources for music, voice and effects, and maps them to numbered channels of
 * a backend. A source starts its clip on its channel, then Apply works out the volume from the
 * source's own settings, its fade gain and the master volume and sends it to the backend.
 * One-shots borrow spare channels, and oneShots_ records which source owns each so that its volume
 * and Stop reach them too. Update must run each frame to move the backend's clock, the music fades
 * and the release of finished one-shots.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
// Channels: the music's two (for crossfades), the voice, the effect bank, then spare ones for one-shots.
constexpr int kVoiceChannel = 2, kFirstEffectChannel = 3;
}  // namespace

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    system_->Apply(*this);
}

void AudioSource::setMute(bool m) {
    mute_ = m;
    system_->Apply(*this);
}

void AudioSource::Play() {
    if (!clip) {
        Log::Debug("audio: " + name_ + " has no clip to play");
        return;
    }
    paused_ = false;
    // Apply follows a successful start because the backend's Play sets no volume and a music
    // stream can only be given one once it runs.
    if (system_->backend_->Play(channel_, clip, loop)) system_->Apply(*this);
}

// This also ends the one-shots started through this source, whereas Pause and UnPause act on its
// main channel alone.
void AudioSource::Stop() {
    system_->backend_->Stop(channel_);
    paused_ = false;
    for (size_t i = 0; i < system_->oneShots_.size(); ++i) {
        if (system_->oneShots_[i].owner != this) continue;
        system_->backend_->Stop(system_->firstOneShot_ + static_cast<int>(i));
        system_->oneShots_[i].owner = nullptr;
    }
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    system_->backend_->Pause(channel_);
    paused_ = true;
}

// While the application is paused only the flag is cleared; the channel then resumes with the
// others in AudioSystem::Pause(false).
void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (!system_->appPaused_) system_->backend_->Resume(channel_);
}

bool AudioSource::isPlaying() const { return !paused_ && system_->backend_->IsActive(channel_); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    int ch = system_->FreeOneShotChannel();
    if (ch < 0) {
        Log::Debug("audio: every spare channel is busy; " + oneShot->name() + " dropped");
        return;
    }
    if (!system_->backend_->Play(ch, oneShot, false)) return;
    // The owner must be recorded before Apply, which finds the one-shot's channel by it. The scale
    // has no upper limit here; the backend clamps the resulting volume.
    system_->oneShots_[static_cast<size_t>(ch - system_->firstOneShot_)] = {this, std::max(0.0f, volumeScale)};
    system_->Apply(*this);
}

// Volume 0.8 halfway through a fade in (gain 0.5) at master volume 0.5 gives 0.2. Muting leaves
// volume_ as it was, so unmuting brings back the old level.
float AudioSource::effectiveVolume() const { return mute_ ? 0.0f : volume_ * gain_ * system_->master_; }

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend, int effectSources)
    : link_(engine), backend_(std::move(backend)) {
    int n = std::max(kMinEffectSources, effectSources);
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>(kFirstEffectChannel + n + kOneShotChannels);
    music_.reset(new AudioSource(*this, "music", musicA_));
    music_->loop = true;
    voice_.reset(new AudioSource(*this, "voice", kVoiceChannel));
    for (int i = 0; i < n; ++i)
        effects_.emplace_back(new AudioSource(*this, "effect" + std::to_string(i), kFirstEffectChannel + i));
    // With n effect sources, the effects take channels 3 to n + 2 and the spare ones start at n +
    // 3. If the backend has fewer channels than that, oneShots_ is empty and one-shots are
    // dropped.
    firstOneShot_ = kFirstEffectChannel + n;
    oneShots_.resize(static_cast<size_t>(std::max(0, backend_->channelCount() - firstOneShot_)));
    master_ = std::clamp(static_cast<float>(Settings::GetDouble("audio.masterVolume", 1.0)), 0.0f, 1.0f);
    link_.OnFrame([this](float dt) { Update(dt); });
    link_.OnPause([this](bool paused) { Pause(paused); });
    link_.OnQuit([this] { StopAll(); });
    Log::Info(std::string("audio: ") + backend_->name() + " backend, " + std::to_string(n) + " effect sources");
}

AudioSystem::~AudioSystem() { StopAll(); }

std::unique_ptr<AudioBackend> AudioSystem::CreateBackend(bool headless, int effectSources) {
    int channels = kFirstEffectChannel + std::max(kMinEffectSources, effectSources) + kOneShotChannels;
    std::string wanted = Settings::GetString("audio.backend", "auto");
    if (wanted != "auto" && wanted != "mixer" && wanted != "null")
        Log::Warning("audio: audio.backend \"" + wanted + "\" is not auto, mixer or null; using auto");
    // Asking for the mixer by name overrides headless, while auto opens it only when not headless.
    // A mixer that cannot open falls through to the null backend.
    bool mixer = wanted == "mixer" || (wanted != "null" && !headless);
    if (mixer)
        if (auto m = MixerAudioBackend::Open(channels)) return m;
    return std::make_unique<NullAudioBackend>(channels);
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view path) {
    // Clips are shared by path, so a sound is read once and decoded once. Failures are not stored,
    // so a later call looks for the file again.
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    // Ogg Vorbis first (the music ships so, and streams), unless the mixer cannot decode it.
    const bool ogg = backend_->Decodes(AudioClip::Format::Ogg);
    auto file = ogg ? Resources::Locate(path, {".ogg", ".wav", ""}) : Resources::Locate(path, {".wav", ".ogg", ""});
    if (!file) {
        Log::Warning("audio: no sound at " + std::string(path));
        return nullptr;
    }
    // Read to the byte: the clip keeps these bytes for the whole process.
    auto read = FileRead::Read(*file);
    if (!read.ok()) {
        Log::Warning("audio: " + file->string() + " " + (read.reason.empty() ? "is gone" : read.reason));
        return nullptr;
    }
    std::vector<uint8_t> bytes(read.bytes.begin(), read.bytes.end());
    std::string error;
    auto clip = AudioClip::FromBytes(std::string(path), std::move(bytes), &error);
    if (!clip) {
        Log::Warning("audio: " + file->string() + " cannot be played: " + error);
        return nullptr;
    }
    clips_.emplace(std::string(path), clip);
    return clip;
}

// An index out of range is moved to the nearest effect: -1 gives the first, one too high gives the
// last.
AudioSource& AudioSystem::effect(int index) {
    return *effects_[static_cast<size_t>(std::clamp(index, 0, effectCount() - 1))];
}

void AudioSystem::setMasterVolume(float v) {
    master_ = std::clamp(v, 0.0f, 1.0f);
    Apply(*music_);
    Apply(*voice_);
    for (auto& e : effects_) Apply(*e);
}

// One-shots leave out the source's fade gain and use their own scale instead: volume 0.5, scale
// 0.8 and master 1 give 0.4.
void AudioSystem::Apply(AudioSource& s) {
    backend_->SetVolume(s.channel_, s.effectiveVolume());
    for (size_t i = 0; i < oneShots_.size(); ++i)
        if (oneShots_[i].owner == &s)
            backend_->SetVolume(firstOneShot_ + static_cast<int>(i),
                                s.mute_ ? 0.0f : s.volume_ * oneShots_[i].scale * master_);
}

// The backend is asked rather than the owner list, so a channel whose sound has just ended can be
// reused before Update clears its owner. Paused one-shots still count as busy.
int AudioSystem::FreeOneShotChannel() const {
    for (size_t i = 0; i < oneShots_.size(); ++i)
        if (!backend_->IsActive(firstOneShot_ + static_cast<int>(i))) return firstOneShot_ + static_cast<int>(i);
    return -1;
}

void AudioSystem::CrossFadeMusic(const std::shared_ptr<AudioClip>& next, float seconds) {
    AudioSource& m = *music_;
    // With no fade time, or with the music stopped or paused, there is nothing to fade from: any
    // older fade is cut and the new track starts at full gain.
    if (seconds <= 0 || !m.isPlaying()) {
        if (fadingChannel_ >= 0) backend_->Stop(fadingChannel_);
        fadingChannel_ = -1;
        m.Stop();
        m.gain_ = 1;
        m.clip = next;
        m.Play();
        return;
    }
    // There are only two music channels, so a track still fading out is cut to make room for the
    // new one.
    if (fadingChannel_ >= 0) backend_->Stop(fadingChannel_);
    fadingChannel_ = m.channel_;
    // The outgoing track continues from its present gain, so a fade begun during another makes no
    // jump. With gain 0.4 and 2 s asked for, it is silent after 0.8 s while the new track takes
    // the full 2 s.
    fadeGain_ = m.gain_;
    fadeSourceVolume_ = m.volume_;
    fadeRate_ = fadeInRate_ = 1.0f / seconds;
    m.channel_ = m.channel_ == musicA_ ? musicB_ : musicA_;
    // The gain must be zero before Play, which applies the volume, or the new track would start
    // loud.
    m.gain_ = 0;
    m.clip = next;
    m.Play();
}

void AudioSystem::Update(double dt) {
    // The backend's clock moves first, so clips that end in this frame are already inactive when
    // the one-shots are checked below.
    backend_->Advance(dt);
    float fdt = static_cast<float>(dt);
    if (fadingChannel_ >= 0) {
        fadeGain_ -= fadeRate_ * fdt;
        if (fadeGain_ <= 0) {
            backend_->Stop(fadingChannel_);
            fadingChannel_ = -1;
        } else {
            // The outgoing channel no longer belongs to a source, so its volume is worked out here
            // from the level saved when the fade began; mute and master volume still act on it at
            // once.
            backend_->SetVolume(fadingChannel_, music_->mute_ ? 0.0f : fadeSourceVolume_ * fadeGain_ * master_);
        }
    }
    if (music_->gain_ < 1) {
        music_->gain_ = std::min(1.0f, music_->gain_ + fadeInRate_ * fdt);
        Apply(*music_);
    }
    for (size_t i = 0; i < oneShots_.size(); ++i)
        if (oneShots_[i].owner && !backend_->IsActive(firstOneShot_ + static_cast<int>(i)))
            oneShots_[i].owner = nullptr;
}

void AudioSystem::Pause(bool paused) {
    if (appPaused_ == paused) return;
    appPaused_ = paused;
    // Sources the game paused itself stay paused on resume.
    auto pausedBySource = [this](int ch) {
        if (ch == music_->channel_) return music_->paused_;
        if (ch == voice_->channel_) return voice_->paused_;
        for (auto& e : effects_)
            if (ch == e->channel_) return e->paused_;
        return false;
    };
    for (int ch = 0; ch < backend_->channelCount(); ++ch) {
        // Paused channels still count as active, which is how the resume pass finds them again.
        if (!backend_->IsActive(ch) || pausedBySource(ch)) continue;
        if (paused)
            backend_->Pause(ch);
        else
            backend_->Resume(ch);
    }
}

// The pause flags are cleared along with the channels, so a source stopped here cannot later be
// resumed by UnPause.
void AudioSystem::StopAll() {
    for (int ch = 0; ch < backend_->channelCount(); ++ch) backend_->Stop(ch);
    for (auto& o : oneShots_) o.owner = nullptr;
    fadingChannel_ = -1;
    music_->paused_ = voice_->paused_ = false;
    for (auto& e : effects_) e->paused_ = false;
}

}  // namespace engine
