/*
 * Checks how sound clips are read and how the audio system plays them, mostly without a sound
 * device. Wav and Ogg build small files in memory, which the fixture writes under a temporary
 * resource root. Sources are then driven through AudioSystem while Frames moves the engine on, and
 * the results are read from the channels of a null backend. A last group opens the real mixer and
 * skips itself when the device, the decoder or streamed music is not there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineFixture.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of the given length (silence is enough: only the header is read here).
std::vector<uint8_t> Wav(double seconds, int rate = 8000) {
    // The samples are 16 bits wide, so the data takes two bytes each: one second at the default
    // rate is 8000 samples and 16000 bytes.
    uint32_t samples = static_cast<uint32_t>(seconds * rate), data = samples * 2;
    std::vector<uint8_t> b(44 + data, 0);
    // Writes the lowest byte first, as WAV wants, whatever the byte order of the machine: 8000
    // becomes 40 1F 00 00 in hex.
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    auto put16 = [&](size_t at, uint16_t v) { b[at] = static_cast<uint8_t>(v); b[at + 1] = static_cast<uint8_t>(v >> 8); };
    std::memcpy(&b[0], "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36 +
    // data.
    put32(4, 36 + data);
    std::memcpy(&b[8], "WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, the rate, bytes per second, 2 bytes per
    // sample and 16 bits.
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, static_cast<uint32_t>(rate));
    put32(28, static_cast<uint32_t>(rate) * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&b[36], "data", 4);
    put32(40, data);
    return b;
}

// The pages of an Ogg Vorbis file that the length is read from: the identification header and a last
// page whose granule position counts the samples.
std::vector<uint8_t> Ogg(uint64_t samples, uint32_t rate) {
    std::vector<uint8_t> b(200, 0);
    std::memcpy(&b[0], "OggS", 4);
    // A page header with one segment entry takes 28 bytes, so the packet starts here. Its tag and
    // a version of 4 bytes fill 28 to 38, which puts the channel count at 39 and the rate at 40.
    std::memcpy(&b[28], "\x01vorbis", 7);
    b[39] = 2;
    for (int i = 0; i < 4; ++i) b[40 + i] = static_cast<uint8_t>(rate >> (8 * i));
    std::memcpy(&b[120], "OggS", 4);
    // The granule position sits 6 bytes into the page that starts at 120. Length is this count
    // over the rate: 88200 / 44100 is 2 s.
    for (int i = 0; i < 8; ++i) b[126 + i] = static_cast<uint8_t>(samples >> (8 * i));
    return b;
}

TEST(AudioClipTest, LengthFromTheHeader) {
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        double length;  // < 0: refused
    };
    auto cut = Wav(1.0);
    // The header still announces 16000 bytes. The 4000 present are 2000 samples, so 0.25 s is
    // expected: the length follows the data that is there.
    cut.resize(44 + 4000);  // half the promised data
    auto headerOnly = Wav(1.0);
    // Ends just before the data tag at byte 36.
    headerOnly.resize(36);
    std::vector<Case> cases = {
        {"wav 1.5 s", Wav(1.5), 1.5},
        {"wav 0.1 s at 22050", Wav(0.1, 22050), 0.1},
        {"wav cut short", cut, 0.25},
        {"ogg 2 s", Ogg(88200, 44100), 2.0},
        {"text", {'h', 'e', 'l', 'l', 'o'}, -1},
        {"riff without data", headerOnly, -1},
        {"empty", {}, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::FromBytes(c.name, c.bytes, &error);
        if (c.length < 0) {
            EXPECT_EQ(clip, nullptr);
            EXPECT_FALSE(error.empty());
        } else {
            // An ASSERT, since the next line reads through the pointer.
            ASSERT_NE(clip, nullptr) << error;
            EXPECT_NEAR(clip->length(), c.length, 1e-6);
        }
    }
}

class AudioTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Makes the folders on the way. The stream is a temporary, so the file is closed and
        // complete when the statement ends.
        auto write = [&](const std::string& rel, const std::vector<uint8_t>& bytes) {
            auto file = sounds.path() / rel;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        };
        write("Sounds/BGM/theme.wav", Wav(1.0));
        write("Sounds/BGM/other.ogg", Ogg(44100 * 3, 44100));
        write("Sounds/SE/click.wav", Wav(0.1));
        // Begins like a WAV but stops after six bytes, so the file is found and then refused.
        write("Sounds/SE/broken.wav", {'R', 'I', 'F', 'F', 0, 0});
        Resources::SetRoots({sounds.path()});
        auto backend = std::make_unique<NullAudioBackend>(20);
        // Taken before the move, as the audio system owns the backend from then on. The pointer is
        // good as long as that system lives.
        null = backend.get();
        audio = std::make_unique<AudioSystem>(*eng, std::move(backend));
    }
    void TearDown() override {
        // The audio system holds a reference to the engine, so it has to go before the base class
        // tears the engine down.
        audio.reset();
        EngineTest::TearDown();
    }
    // The channel the music source plays on (the crossfade moves it between two).
    const NullAudioBackend::Channel& MusicChannel() {
        // During a crossfade both channels are active, so the clip decides which one belongs to
        // the music source. With no match it falls back to channel 0, so callers get a channel
        // even when the music is silent.
        for (int ch : {0, 1})
            if (null->channel(ch).active && null->channel(ch).clip == audio->music().clip) return null->channel(ch);
        return null->channel(0);
    }
    enginetest::TempDir sounds{"sounds"};
    NullAudioBackend* null = nullptr;
    std::unique_ptr<AudioSystem> audio;
};

TEST_F(AudioTest, MusicLoopsAtItsVolumeAndMuteSilencesIt) {
    auto& m = audio->music();
    m.clip = audio->LoadClip("Sounds/BGM/theme");
    ASSERT_NE(m.clip, nullptr);
    m.setVolume(0.5f);
    m.Play();
    // The clip is 1 s, or 60 frames. The test sets no loop flag, so the music source must loop by
    // itself to be playing still.
    Frames(180);  // three times the clip's length
    EXPECT_TRUE(m.isPlaying());
    EXPECT_EQ(MusicChannel().clip->name(), "Sounds/BGM/theme");
    EXPECT_FLOAT_EQ(MusicChannel().volume, 0.5f);
    m.setMute(true);
    EXPECT_FLOAT_EQ(MusicChannel().volume, 0.0f);
    EXPECT_FLOAT_EQ(m.volume(), 0.5f) << "muting keeps the volume setting";
    EXPECT_TRUE(m.isPlaying()) << "a muted source keeps playing";
    m.setMute(false);
    audio->setMasterVolume(0.5f);
    // The source's 0.5 times the master's 0.5.
    EXPECT_FLOAT_EQ(MusicChannel().volume, 0.25f);
    m.Pause();
    EXPECT_FALSE(m.isPlaying());
    m.UnPause();
    EXPECT_TRUE(m.isPlaying());
    m.Stop();
    EXPECT_FALSE(m.isPlaying());
}

TEST_F(AudioTest, EffectsEndAfterTheirLengthAndOneShotsShareNothing) {
    auto click = audio->LoadClip("Sounds/SE/click");
    EXPECT_EQ(audio->LoadClip("Sounds/SE/click"), click) << "clips are cached";
    // The tests here use effects 0 to 2.
    ASSERT_GE(audio->effectCount(), 4);
    auto& e = audio->effect(0);
    e.clip = click;
    e.Play();
    EXPECT_TRUE(e.isPlaying());
    // Four frames are 0.067 s, short of the clip's 0.1 s; four more make 0.133 s, past its end.
    Frames(4);
    EXPECT_TRUE(e.isPlaying());
    Frames(4);
    EXPECT_FALSE(e.isPlaying()) << "0.1 s is six frames";

    auto& fx = audio->effect(1);
    fx.setVolume(0.8f);
    for (int i = 0; i < 3; ++i) fx.PlayOneShot(click, 0.5f);
    int playing = 0;
    for (int ch = 0; ch < null->channelCount(); ++ch)
        if (null->channel(ch).active) {
            ++playing;
            // The source's 0.8 times the one-shot's own 0.5. Effect 0 has ended, so the active
            // channels are the one-shots.
            EXPECT_FLOAT_EQ(null->channel(ch).volume, 0.4f);
        }
    EXPECT_EQ(playing, 3) << "one-shots overlap on spare channels";
    // Mute must reach one-shots that already sound, as Stop must further down.
    fx.setMute(true);
    for (int ch = 0; ch < null->channelCount(); ++ch)
        if (null->channel(ch).active) EXPECT_FLOAT_EQ(null->channel(ch).volume, 0.0f);
    fx.Stop();
    for (int ch = 0; ch < null->channelCount(); ++ch) EXPECT_FALSE(null->channel(ch).active);
}

TEST_F(AudioTest, MissingOrBrokenSoundsAreLoggedNotFatal) {
    EXPECT_EQ(audio->LoadClip("Sounds/SE/nothing"), nullptr);
    EXPECT_TRUE(Logged("audio: no sound at Sounds/SE/nothing"));
    EXPECT_EQ(audio->LoadClip("Sounds/SE/broken"), nullptr);
    EXPECT_TRUE(Logged("cannot be played"));
    auto& e = audio->effect(2);
    e.clip = nullptr;
    // Without a clip both calls must do nothing and leave the source idle.
    e.Play();
    e.PlayOneShot(nullptr);
    Frames(1);
    EXPECT_FALSE(e.isPlaying());
}

TEST_F(AudioTest, CrossFadeHandsTheMusicOver) {
    auto& m = audio->music();
    m.clip = audio->LoadClip("Sounds/BGM/theme");
    m.Play();
    Frames(1);
    auto next = audio->LoadClip("Sounds/BGM/other");
    ASSERT_NE(next, nullptr);
    audio->CrossFadeMusic(next, 1.0f);
    Frames(30);
    // The active flags are added as 0 or 1.
    int active = null->channel(0).active + null->channel(1).active;
    EXPECT_EQ(active, 2) << "both tracks sound halfway through";
    // Half of a one-second fade has run; the tolerance allows for a frame or two of difference.
    EXPECT_NEAR(MusicChannel().volume, 0.5f, 0.05f);
    // 70 frames in all, past the fade's 60, so the old track must have given up its channel.
    Frames(40);
    EXPECT_EQ(null->channel(0).active + null->channel(1).active, 1);
    EXPECT_EQ(MusicChannel().clip, next);
    EXPECT_FLOAT_EQ(MusicChannel().volume, 1.0f);
}

TEST_F(AudioTest, PausingTheGamePausesSoundButNotWhatTheGamePaused) {
    auto& m = audio->music();
    m.clip = audio->LoadClip("Sounds/BGM/theme");
    m.Play();
    auto& v = audio->voice();
    v.clip = audio->LoadClip("Sounds/BGM/theme");
    v.loop = true;
    v.Play();
    // Paused by the game before the engine pauses, so the engine's later resume must tell this
    // source from the music.
    v.Pause();
    eng->SetPaused(true);
    EXPECT_TRUE(null->channel(0).paused);
    eng->SetPaused(false);
    EXPECT_FALSE(null->channel(0).paused);
    EXPECT_TRUE(m.isPlaying());
    EXPECT_FALSE(v.isPlaying()) << "the voice was paused by the game and stays so";
}

// The null backend's books, with a mixer that may lack the Vorbis decoder.
class BackendWithoutOgg final : public AudioBackend {
public:
    const char* name() const override { return "no-ogg"; }
    int channelCount() const override { return inner.channelCount(); }
    // The one answer that differs from the null backend; the other calls pass straight through to
    // it.
    bool Decodes(AudioClip::Format f) const override { return f != AudioClip::Format::Ogg; }
    bool Play(int ch, const std::shared_ptr<AudioClip>& clip, bool loop) override { return inner.Play(ch, clip, loop); }
    void Stop(int ch) override { inner.Stop(ch); }
    void Pause(int ch) override { inner.Pause(ch); }
    void Resume(int ch) override { inner.Resume(ch); }
    bool IsActive(int ch) const override { return inner.IsActive(ch); }
    void SetVolume(int ch, float v) override { inner.SetVolume(ch, v); }
    NullAudioBackend inner{20};
};

TEST_F(AudioTest, MusicInBothFormatsLoadsAsOggWhereTheMixerDecodesItAndAsWavOtherwise) {
    auto write = [&](const std::string& rel, const std::vector<uint8_t>& bytes) {
        std::ofstream(sounds.path() / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("Sounds/BGM/both.wav", Wav(2.0));
    // Twenty seconds against the WAV's two, so the length shows which file was taken. It is also
    // long enough to be streamed, which the 3 s track is not.
    write("Sounds/BGM/both.ogg", Ogg(44100 * 20, 44100));
    struct Case {
        const char* backend;
        const char* path;
        AudioClip::Format format;
        double length;
        bool streamed;
    };
    const Case cases[] = {
        {"null", "Sounds/BGM/both", AudioClip::Format::Ogg, 20.0, true},
        {"no-ogg", "Sounds/BGM/both", AudioClip::Format::Wav, 2.0, false},
        {"no-ogg", "Sounds/BGM/other", AudioClip::Format::Ogg, 3.0, false},  // only Ogg there: still found
        {"null", "Sounds/BGM/other", AudioClip::Format::Ogg, 3.0, false},    // short: decoded whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.backend) + " " + c.path);
        std::unique_ptr<AudioBackend> backend;
        if (std::string(c.backend) == "null") backend = std::make_unique<NullAudioBackend>(20);
        else backend = std::make_unique<BackendWithoutOgg>();
        // Ends the old system before the next is built, so that two never share the engine. The
        // null pointer from SetUp goes stale here and is not used in this test.
        audio.reset();
        audio = std::make_unique<AudioSystem>(*eng, std::move(backend));
        auto clip = audio->LoadClip(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->format(), c.format);
        EXPECT_NEAR(clip->length(), c.length, 1e-6);
        EXPECT_EQ(clip->streamed(), c.streamed);
        // The clip holds the file's bytes as they are, not decoded samples.
        EXPECT_EQ(clip->bytes().size(), std::filesystem::file_size(sounds.path() / (std::string(c.path) + (c.format == AudioClip::Format::Ogg ? ".ogg" : ".wav"))));
    }
    audio.reset();
}

// The real mixer on SDL's dummy device with the game's generated music: the track streams (it is never
// decoded whole), effects play beside it, and one stream sounds at a time.
TEST(MixerAudioTest, MusicStreamsBesideEffectsAndOneStreamPlaysAtATime) {
    auto mixer = MixerAudioBackend::Open(16);
    if (!mixer) GTEST_SKIP() << "no audio device";
    if (!mixer->Decodes(AudioClip::Format::Ogg)) GTEST_SKIP() << "this SDL_mixer has no Vorbis decoder";
    auto load = [](const std::string& path) -> std::shared_ptr<AudioClip> {
        std::stringstream roots(LUMIROSE_RESOURCE_DIRS);
        std::filesystem::path file;
        // The resource folders come as one list split by colons; the search ends with the first
        // folder that has the file.
        for (std::string root; std::getline(roots, root, ':') && file.empty();)
            for (const char* ext : {".ogg", ".wav"})
                if (std::filesystem::exists(std::filesystem::path(root) / (path + ext))) file = std::filesystem::path(root) / (path + ext);
        if (file.empty()) return nullptr;
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return AudioClip::FromBytes(path, std::move(bytes));
    };
    auto title = load("Sounds/BGM/tw009"), game = load("Sounds/BGM/yumekatari"), click = load("Sounds/SE/click");
    ASSERT_TRUE(title && game && click);
    if (!title->streamed()) GTEST_SKIP() << "the music was generated as WAV (no libvorbis at build time)";
    ASSERT_TRUE(mixer->Play(0, title, true));
    EXPECT_TRUE(mixer->IsActive(0));
    // Checked after Play, the moment when decoding would have happened.
    EXPECT_EQ(title->decoded, nullptr) << "a streamed track is not decoded whole";
    ASSERT_TRUE(mixer->Play(5, click, false));
    EXPECT_TRUE(mixer->IsActive(0) && mixer->IsActive(5));
    mixer->Pause(0);
    EXPECT_TRUE(mixer->IsActive(0)) << "paused counts as active";
    mixer->Resume(0);
    ASSERT_TRUE(mixer->Play(1, game, true));
    EXPECT_FALSE(mixer->IsActive(0)) << "the first stream ended when the second started";
    EXPECT_TRUE(mixer->IsActive(1));
    mixer->Stop(1);
    EXPECT_FALSE(mixer->IsActive(1));
    // Length needs just the first header and the last page, so a clip is made; the mixer needs
    // real Vorbis data and finds none.
    auto broken = AudioClip::FromBytes("broken", Ogg(44100 * 30, 44100));
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(mixer->Play(0, broken, true)) << "garbage Vorbis is refused, not played";
    EXPECT_FALSE(mixer->IsActive(0));
}

TEST_F(AudioTest, HeadlessRunsUseTheNullBackend) {
    // The argument asks for a headless backend.
    EXPECT_STREQ(AudioSystem::CreateBackend(true)->name(), "null");
}

}  // namespace
