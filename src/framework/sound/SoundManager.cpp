/*
 * Plays the game's music and effects by short name through the engine's audio sources.
 * LoadDefaults drives the usual path: clips are requested from the ResourceManager, registered
 * under their short names once loading is done, and then the saved track starts. PlayBGM and
 * PlaySE look only in those two maps, so a name must be registered before it can be heard. Update
 * passes the volumes on to the sources and counts down the repeat limits of effects. The sources
 * belong to the audio system, so they are looked up on each use and may be null.
 */
#include "framework/sound/SoundManager.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/sdk/Sdk.h"
#include "framework/core/ResourceManager.h"
#include "framework/sound/BGMSelectDialog.h"

namespace Client::Framework {
namespace {
// The resource manager reads sound clips through the running audio system.
[[maybe_unused]] const bool audioLoader = [] {
    // Runs during static initialisation, so the loader is registered without anyone calling for
    // it. The audio system is looked up inside the lambda because it is needed only when a clip is
    // loaded; without one the load yields null.
    ResourceManager::RegisterAudioLoader(typeid(engine::AudioClip),
                                         [](engine::Engine* engine, const std::string& path) -> std::shared_ptr<void> {
                                             auto* audio = engine::sdk::ServiceOf<engine::AudioSystem>(engine);
                                             return audio ? audio->LoadClip(path) : nullptr;
                                         });
    return true;
}();

std::vector<std::string> paths(const std::vector<std::string>& names, std::string (*pathOf)(const std::string&)) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (auto& n : names) out.push_back(pathOf(n));
    return out;
}
}  // namespace

std::string SoundManager::MusicPath(const std::string& name) {
    return std::string(SoundBasePath) + "/" + BGMPath + "/" + name;
}
std::string SoundManager::EffectPath(const std::string& name) {
    return std::string(SoundBasePath) + "/" + SEPath + "/" + name;
}

engine::AudioSource* SoundManager::BGMsource() const {
    auto* audio = engine::sdk::ServiceOf<engine::AudioSystem>(engine());
    return audio ? &audio->music() : nullptr;
}

engine::AudioSource* SoundManager::SEsource(int index) const {
    auto* audio = engine::sdk::ServiceOf<engine::AudioSystem>(engine());
    // SEBankCount is the upper limit, but the audio system may offer fewer effect sources, so both
    // bounds are checked. Callers loop over the full bank and skip the nulls.
    if (!audio || index < 0 || index >= SEBankCount || index >= audio->effectCount()) return nullptr;
    return &audio->effect(index);
}

void SoundManager::Start() {
    if (auto* m = BGMsource()) m->loop = true;
}

void SoundManager::LoadBGM(const std::vector<std::string>& bgm_files) {
    ResourceManager::Instance()->LoadAudioClips(paths(bgm_files, &MusicPath));
}

void SoundManager::LoadSE(const std::vector<std::string>& se_files) {
    ResourceManager::Instance()->LoadAudioClips(paths(se_files, &EffectPath));
}

// Registers the clips that the ResourceManager can already hand out, so LoadBGM must have finished
// first. A name already in the map keeps its clip, and a name without a clip is skipped, which
// shows up later as the log line in PlayBGM.
void SoundManager::SetBGM(const std::vector<std::string>& bgm_files) {
    auto* rm = ResourceManager::Instance();
    for (auto& name : bgm_files) {
        if (BGM.count(name)) continue;
        if (auto clip = rm->Get<engine::AudioClip>(MusicPath(name))) BGM[name] = clip;
    }
}

void SoundManager::SetSE(const std::vector<std::string>& se_files) {
    auto* rm = ResourceManager::Instance();
    for (auto& name : se_files) {
        if (SEClip.count(name)) continue;
        if (auto clip = rm->Get<engine::AudioClip>(EffectPath(name))) SEClip[name] = clip;
    }
}

void SoundManager::PlayBGM(const std::string& file, bool force) {
    auto it = BGM.find(file);
    if (it == BGM.end()) {
        engine::Log::Info("BGM[" + file + "] がありません");
        return;
    }
    auto* music = BGMsource();
    // Asking for the track that is already on the source leaves it running instead of starting it
    // over; force restarts it. The test compares clips, not names.
    if (!force && music && music->clip == it->second) return;
    // Recorded before the source is checked, so the current track is known even when the game runs
    // without audio.
    currentBGM = file;
    if (!music) return;
    music->clip = it->second;
    music->loop = true;
    music->Play();
}

void SoundManager::StopBGM() {
    if (auto* music = BGMsource()) {
        music->Stop();
        // Clearing the clip lets PlayBGM start the same track again; otherwise its test for an
        // unchanged clip would return early.
        music->clip = nullptr;
    }
}

void SoundManager::PlaySE(const std::string& file, int intervalFrame) {
    auto it = SEClip.find(file);
    if (it == SEClip.end()) {
        engine::Log::Info("SE[" + file + "] がありません");
        return;
    }
    // With an interval of 3, the same effect is ignored until Update has counted 3, 2, 1 and
    // removed the entry on its third pass. An interval of 0 sets no limit of its own, and the call
    // also ignores a limit already running.
    if (intervalFrame > 0) {
        if (playingSEDict.count(file)) return;
        playingSEDict[file] = intervalFrame;
    }
    // The first idle source takes the effect. When all are busy the effect is dropped, so a sound
    // already playing is not cut off.
    for (int i = 0; i < SEBankCount; ++i) {
        auto* source = SEsource(i);
        if (!source || source->isPlaying()) continue;
        source->clip = it->second;
        source->Play();
        return;
    }
}

void SoundManager::StopSE() {
    for (int i = 0; i < SEBankCount; ++i)
        if (auto* source = SEsource(i)) {
            source->Stop();
            source->clip = nullptr;
        }
}

// Mute is passed on separately from the volume, so unmuting brings back the former level. The
// voice volume has no source here.
void SoundManager::ApplyVolumes() {
    if (auto* music = BGMsource()) {
        music->setMute(volume.mute);
        music->setVolume(volume.bgm);
    }
    for (int i = 0; i < SEBankCount; ++i)
        if (auto* source = SEsource(i)) {
            source->setMute(volume.mute);
            source->setVolume(volume.se);
        }
}

void SoundManager::Update() {
    // The flag is left set, so from the first change or read of the settings the volumes are
    // applied on each Update.
    if (volume.update) ApplyVolumes();
    for (auto it = playingSEDict.begin(); it != playingSEDict.end();) {
        // Erasing from a map invalidates only the erased iterator, so the loop goes on from the
        // one that erase returns.
        if (--it->second <= 0)
            it = playingSEDict.erase(it);
        else
            ++it;
    }
}

void SoundManager::LoadDefaults() {
    std::vector<std::string> music;
    for (auto& t : BGMSelectDialog::SoundBGMList()) music.push_back(t.file);
    std::vector<std::string> effects = BGMSelectDialog::SoundSEList();
    for (const char* extra : {"click2", "gacha_get"}) effects.push_back(extra);
    LoadBGM(music);
    LoadSE(effects);
    auto self = handleAs<SoundManager>();
    // The callback can run after this method has returned, so it copies both lists and holds a
    // handle that turns null if the manager is gone. Registration has to come before PlayBGM,
    // which finds only registered tracks.
    ResourceManager::Instance()->ResourcesLoaded([self, music, effects] {
        auto* m = self.get();
        if (!m) return;
        m->SetBGM(music);
        m->SetSE(effects);
        m->PlayBGM(BGMSelectDialog::SavedTrack().file);
    });
}

LUMIROSE_COMPONENT(SoundManager, "SoundManager") {
    t.base<SystemBehaviour>();
    t.opFn("PlayBGM", [](SoundManager& s, const engine::CallArg& a) { s.PlayBGM(a.asString()); });
    t.opFn("PlaySE", [](SoundManager& s, const engine::CallArg& a) { s.PlaySE(a.asString()); });
    t.op("StopBGM", &SoundManager::StopBGM);
    // The settings a menu changes (and automation with them).
    t.opFn("SetBGMVolume", [](SoundManager& s, const engine::CallArg& a) { s.volume.SetBGM(a.asFloat()); });
    t.opFn("SetSEVolume", [](SoundManager& s, const engine::CallArg& a) { s.volume.SetSE(a.asFloat()); });
    t.opFn("SetVoiceVolume", [](SoundManager& s, const engine::CallArg& a) { s.volume.SetVoice(a.asFloat()); });
    t.opFn("SetMute", [](SoundManager& s, const engine::CallArg& a) { s.volume.SetMute(a.asBool()); });
}

}  // namespace Client::Framework
