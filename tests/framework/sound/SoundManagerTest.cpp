// Music and effects by name, the saved volumes, and the music list's preview, confirm and save.
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/sdk/Sdk.h"
#include "engine/core/ObjectLoader.h"
#include "engine/ui/Text.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/ResourceManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/sound/BGMSelectDialog.h"
#include "framework/sound/ButtonSE.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/DialogManager.h"

using namespace Client::Framework;

// Runs SoundManager on an audio system with the null backend, whose channels record clip, starts,
// active and paused, so the tests can tell what would be heard without a sound device.
class SoundManagerTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        StartAudio();
    }
    void TearDown() override {
        audio = nullptr;  // the engine's, it goes with it
        HeadlessGame::TearDown();
    }
    // Kept apart from SetUp() so that a test can call it again after StartEngine() to play through
    // a restart. The audio service is installed before the manager is fetched, and the names are
    // registered once their clips have loaded.
    void StartAudio() {
        audio = (engine::sdk::ServicesOf(*eng).audio =
                     std::make_unique<engine::AudioSystem>(*eng, engine::AudioSystem::CreateBackend(true)))
                    .get();
        sound = SoundManager::Instance();
        sound->LoadBGM({"tw009", "yumekatari"});
        sound->LoadSE({"click", "click2"});
        // Loading moves on with the frames; the limit of 20 keeps a load that never ends from
        // hanging the test.
        for (int i = 0; i < 20 && ResourceManager::Instance()->IsLoading(); ++i) Frames(1);
        sound->SetBGM({"tw009", "yumekatari"});
        sound->SetSE({"click", "click2"});
    }
    // The cast to a reference throws if another backend is in use, so the test stops instead of
    // reading the wrong type.
    [[nodiscard]] const engine::NullAudioBackend& backend() {
        return dynamic_cast<const engine::NullAudioBackend&>(audio->backend());
    }
    [[nodiscard]] int EffectsPlaying() const {
        int n = 0;
        for (int i = 0; i < SoundManager::SEBankCount; ++i)
            if (sound->SEsource(i)->isPlaying()) ++n;
        return n;
    }
    // Not owned: the engine's services hold the system, so this has to be cleared or fetched again
    // whenever the engine is replaced.
    engine::AudioSystem* audio = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, MusicRestartsOnlyWhenForced) {
    ASSERT_TRUE(sound->HasBGM("tw009"));
    sound->PlayBGM("tw009");
    Frames(30);
    auto* music = sound->BGMsource();
    ASSERT_TRUE(music->isPlaying());
    sound->PlayBGM("tw009");
    Frames(1);
    // Starts are summed over all channels holding this clip, because a restart may use a different
    // channel from the first one.
    int startsBefore = 0;
    for (int ch = 0; ch < backend().channelCount(); ++ch)
        if (backend().channel(ch).clip == music->clip) startsBefore += backend().channel(ch).starts;
    sound->PlayBGM("tw009", true);
    int startsAfter = 0;
    for (int ch = 0; ch < backend().channelCount(); ++ch)
        if (backend().channel(ch).clip == music->clip) startsAfter += backend().channel(ch).starts;
    EXPECT_EQ(startsBefore, 1) << "the same track without force keeps playing";
    EXPECT_EQ(startsAfter, 2);
    EXPECT_EQ(sound->currentBGM, "tw009");

    // A name without a clip: one line, nothing changes.
    sound->PlayBGM("nothing");
    sound->PlaySE("nothing");
    EXPECT_TRUE(Logged("BGM[nothing] がありません"));
    EXPECT_TRUE(Logged("SE[nothing] がありません"));
    EXPECT_EQ(sound->currentBGM, "tw009");
}

TEST_F(SoundManagerTest, EffectIntervalAndTheFourSources) {
    sound->PlaySE("click", 10);
    Frames(1);
    // Only one frame has passed since the first call, less than the interval of ten, so this one
    // is refused although sources are free.
    sound->PlaySE("click", 10);
    EXPECT_EQ(EffectsPlaying(), 1);
    // Stopping frees the source, so the count of 1 further down can only come from the new call.
    sound->StopSE();
    Frames(10);
    sound->PlaySE("click", 10);
    EXPECT_EQ(EffectsPlaying(), 1) << "after ten frames it may play again";
    sound->StopSE();
    // Six calls in one frame meet four sources, so two of them find none free.
    for (int i = 0; i < 6; ++i) sound->PlaySE("click2");
    EXPECT_EQ(EffectsPlaying(), 4) << "without an interval every call plays while a source is free";
}

TEST_F(SoundManagerTest, ButtonsPlayTheirEffect) {
    auto obj = engine::SceneObject::New("Button");
    obj->AddComponent<engine::Image>();
    auto* button = obj->AddComponent<engine::Button>();
    auto* se = obj->AddComponent<ButtonSE>();
    // A frame lets the new components start before the button is pressed.
    Frames(1);
    EXPECT_EQ(se->seName, "click");
    button->Press();
    ASSERT_EQ(EffectsPlaying(), 1);
    EXPECT_EQ(sound->SEsource(0)->clip, audio->LoadClip("Sounds/SE/click"));
    // A button set up twice is still heard once per press.
    obj->SetActive(false);
    // Switching the object off and on sets the component up again. A second listener would show as
    // two playing effects.
    obj->SetActive(true);
    sound->StopSE();
    button->Press();
    EXPECT_EQ(EffectsPlaying(), 1);
}

TEST_F(SoundManagerTest, VolumesAreSavedAsPercentagesAndSurviveARestart) {
    // The stored value is a whole percentage, cut down and not rounded: 0.999 gives 99. 0.29f lies
    // slightly below 0.29, so careless truncation could give 28, but 29 is required.
    struct Case { float set; int stored; };
    for (auto c : {Case{0.75f, 75}, Case{0.999f, 99}, Case{0.29f, 29}, Case{0.0f, 0}, Case{1.0f, 100}}) {
        sound->volume.SetBGM(c.set);
        EXPECT_EQ(PlayerPrefsEx::GetInt(SoundVolume::SaveBGMKey), c.stored) << c.set;
    }
    // Replaces what the loop left behind. The voice volume is not set below, so the 50 checked
    // later is its first-launch value.
    sound->volume.SetFirstLaunchValues();
    sound->volume.SetBGM(0.75f);
    sound->volume.SetSE(0.25f);
    sound->volume.SetMute(true);
    EXPECT_EQ(PlayerPrefsEx::GetInt(SoundVolume::SaveMuteKey), 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt(SoundVolume::SaveVoiceKey), 50);
    // The sources are looked at after frames have run, when the manager has passed on mute and
    // volume.
    Frames(2);
    EXPECT_TRUE(sound->BGMsource()->mute());
    EXPECT_FLOAT_EQ(sound->SEsource(2)->volume(), 0.25f);

    // Dropped before StartEngine() replaces the engine that owns it.
    audio = nullptr;
    StartEngine();
    StartAudio();
    // Reads the percentages back as fractions, 75 becoming 0.75, and the mute flag with them.
    sound->volume.Initialize();
    EXPECT_FLOAT_EQ(sound->volume.BGM(), 0.75f);
    EXPECT_FLOAT_EQ(sound->volume.SE(), 0.25f);
    EXPECT_FLOAT_EQ(sound->volume.Voice(), 0.5f);
    EXPECT_TRUE(sound->volume.Mute());
    Frames(1);
    EXPECT_TRUE(sound->BGMsource()->mute());
}

TEST_F(SoundManagerTest, MusicPausesInTheBackground) {
    sound->PlayBGM("yumekatari");
    Frames(2);
    // Finds the active channel that holds the current music, or -1 when there is none.
    auto playingChannel = [&] {
        for (int ch = 0; ch < backend().channelCount(); ++ch)
            if (backend().channel(ch).clip == sound->BGMsource()->clip && backend().channel(ch).active) return ch;
        return -1;
    };
    int ch = playingChannel();
    ASSERT_GE(ch, 0);
    // No frame runs between the switch and the check, so pausing has to reach the backend inside
    // the call.
    eng->SetPaused(true);
    EXPECT_TRUE(backend().channel(ch).paused);
    eng->SetPaused(false);
    EXPECT_FALSE(backend().channel(ch).paused);
}

// Adds the music list from its prefab, placed under the dialog manager and switched off so that
// Show() is what opens it. The saved track is already playing, which gives "No" something to go
// back to.
class BGMSelectDialogTest : public SoundManagerTest {
protected:
    void SetUp() override {
        SoundManagerTest::SetUp();
        auto tmpl = engine::Resources::LoadTemplate("Prefabs/Dialogs/BGMSelectDialog");
        ASSERT_TRUE(tmpl);
        auto* obj = engine::ObjectLoader::InstantiateInto(*tmpl, DialogManager::Instance()->sceneObject());
        ASSERT_TRUE(obj);
        obj->SetActive(false);
        dialog = obj->GetComponent<BGMSelectDialog>();
        sound->PlayBGM(BGMSelectDialog::SavedTrack().file);
    }
    BGMSelectDialog* dialog = nullptr;
};

TEST_F(BGMSelectDialogTest, PreviewThenNoGoesBackToTheSavedTrack) {
    // -2 means not called yet, since -1 stands for closing without a choice and 0 upwards for a
    // row.
    int completed = -2;
    dialog->Show([&](int i) { completed = i; });
    Frames(20);
    ASSERT_EQ(dialog->scrollRoot->childCount(), 2u);
    auto* row = dialog->scrollRoot->child(1);
    EXPECT_EQ(row->name(), "BGMButton1");
    EXPECT_EQ(row->Find("Text")->GetComponent<engine::Text>()->text, "游戏背景音乐");
    EXPECT_EQ(row->Find("PointText")->GetComponent<engine::Text>()->text, "25");
    dialog->OnClickButtons(1);
    // The preview plays at once, while the question is still open.
    EXPECT_EQ(sound->currentBGM, "yumekatari");
    EXPECT_EQ(dialog->confirmDialog->messageText->text, "「游戏背景音乐」要更换背景音乐吗？");
    dialog->OnClickButtons(0);  // ignored while the question is open
    EXPECT_EQ(sound->currentBGM, "yumekatari");
    Frames(20);
    dialog->confirmDialog->OnClickedNo();
    // "No" brings back the saved track but keeps the list open, so the completion callback has not
    // run yet.
    EXPECT_EQ(sound->currentBGM, "tw009");
    EXPECT_EQ(completed, -2);
    Frames(20);
    dialog->OnClickClose();
    // The callback runs inside the close call; the dialogs themselves are checked as inactive only
    // after more frames.
    EXPECT_EQ(completed, -1);
    Frames(30);
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_FALSE(dialog->confirmDialog->IsActive());
}

TEST_F(BGMSelectDialogTest, YesSavesTheChoiceWhichTheNextStartPlays) {
    int completed = -2;
    dialog->Show([&](int i) { completed = i; });
    Frames(20);
    dialog->OnClickButtons(1);
    Frames(20);
    dialog->confirmDialog->OnClickedYes();
    // "Yes" reports the row index and saves it straight away, before the closing has finished.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt(BGMSelectDialog::SaveKey), 1);
    Frames(30);
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_EQ(BGMSelectDialog::SavedTrack().file, "yumekatari");
    // A damaged saved index plays the first track.
    PlayerPrefsEx::SetInt(BGMSelectDialog::SaveKey, 7);
    // There are two tracks, so the saved 7 is out of range and falls back to index 0.
    EXPECT_EQ(BGMSelectDialog::SavedIndex(), 0);
}
