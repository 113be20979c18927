// The synthesiser: note and chord parsing, envelopes, WAV files, seamless loops and clean effects.
#include "soundgen/Effects.h"
#include "soundgen/Music.h"
#include "soundgen/Ogg.h"
#include "soundgen/Synth.h"
#include "soundgen/Wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace soundgen;

namespace {

// Largest step between neighbouring samples of one channel over a stretch.
double LargestStep(const std::vector<float>& stereo, size_t from, size_t to) {
    // from and to count frames, not samples. Index 2 * i picks the left channel, so the right one
    // is not measured; the range needs at least two frames to give anything but 0.
    double step = 0;
    for (size_t i = from + 1; i < to; ++i) step = std::max(step, double(std::fabs(stereo[2 * i] - stereo[2 * (i - 1)])));
    return step;
}

}  // namespace

TEST(Notation, NoteNames) {
    const struct {
        const char* name;
        int midi;
    } cases[] = {{"C4", 60}, {"A4", 69}, {"C#5", 73}, {"Bb4", 70}, {"F#3", 54}, {"B5", 83}, {"H4", -1}, {"C", -1}, {"C44", -1}, {"r", -1}};
    // C4 is 60, so C#5 is 60 + 12 + 1 = 73 and F#3 is 60 - 12 + 6 = 54. A letter past G, a missing
    // octave and a two-digit octave all give -1.
    for (const auto& c : cases) EXPECT_EQ(ParseNoteName(c.name), c.midi) << c.name;
}

TEST(Notation, ChordSymbols) {
    const struct {
        const char* symbol;
        bool ok;
        int root;
        bool minor, seventh;
    } cases[] = {{"F", true, 5, false, false},   {"Dm", true, 2, true, false},  {"Bb", true, 10, false, false},
                 {"F#m", true, 6, true, false},  {"A7", true, 9, false, true},  {"Cmaj7", true, 0, false, true},
                 {"Em7", true, 4, true, true},   {"", false, 0, false, false},  {"X", false, 0, false, false}};
    // The root is counted in semitones from C, so F is 5 and Bb is 10. Cmaj7 guards against
    // reading the m of maj as minor, and Em7 has to set both flags.
    for (const auto& c : cases) {
        ChordSymbol chord;
        ASSERT_EQ(ParseChord(c.symbol, chord), c.ok) << c.symbol;
        if (!c.ok) continue;
        EXPECT_EQ(chord.root, c.root) << c.symbol;
        EXPECT_EQ(chord.minor, c.minor) << c.symbol;
        EXPECT_EQ(chord.seventh, c.seventh) << c.symbol;
    }
}

TEST(Notation, EachThemesMelodyFillsItsBarsExactly) {
    for (const SongSpec* song : {&TitleTheme(), &GameTheme()}) {
        const auto notes = ParseMelody(song->melody);
        ASSERT_FALSE(notes.empty()) << song->name;
        double beats = 0;
        for (const auto& n : notes) {
            EXPECT_TRUE(n.midi >= 0 || n.midi == -1);
            beats += n.beats;
        }
        // Each chord symbol stands for one bar of four beats, so 16 chords need 64 beats of notes
        // and rests. Any other sum would let melody and chords drift apart.
        EXPECT_DOUBLE_EQ(beats, song->chords.size() * 4.0) << song->name;
        for (const auto& c : song->chords) {
            ChordSymbol chord;
            EXPECT_TRUE(ParseChord(c, chord)) << c;
        }
        EXPECT_GE(LoopSeconds(*song), 30.0) << song->name;
    }
}

TEST(Envelope, StartsAndEndsAtSilence) {
    const Envelope shapes[] = {{0.005, 0.3, 0.7, 0.15}, {0.35, 1.2, 0.8, 0.9}, {0.002, 0.35, 0.0, 0.08}};
    for (const auto& e : shapes) {
        // At takes the time and how long the key is held, here one second. Length gives the moment
        // the release has run out.
        EXPECT_DOUBLE_EQ(e.At(0.0, 1.0), 0.0);
        EXPECT_NEAR(e.At(e.attack, 1.0), 1.0, 1e-9);
        EXPECT_NEAR(e.At(e.Length(1.0), 1.0), 0.0, 1e-12);
        // The release falls smoothly: no step at the moment the key is let go.
        EXPECT_NEAR(e.At(1.0 - 1e-6, 1.0), e.At(1.0 + 1e-6, 1.0), 1e-3);
    }
}

TEST(WavFile, RoundTripKeepsFormatAndSamples) {
    // mkdtemp writes the unique name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/lumirose_wav_XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    // Covers scaling and clamping: 0.5 * 32767 is 16383.5 and rounds to 16384, 1.5 is held at
    // 32767, and -2.0 stops at -32767, which keeps the range symmetric.
    const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.5f, -2.0f, 0.25f};
    ASSERT_EQ(WriteWav(dir / "a.wav", ToPcm(samples, 2, kRate)), "");
    PcmAudio back;
    std::string error;
    ASSERT_TRUE(ReadWav(dir / "a.wav", back, error)) << error;
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.sampleRate, 44100);
    EXPECT_EQ(back.samples, (std::vector<int16_t>{0, 16384, -16384, 32767, -32767, 8192}));
    PcmAudio junk;
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "junk.wav") << "RIFFxxxxWAVEdata"; }
    // The RIFF and WAVE marks are in place, but the file ends before any format or sample data.
    EXPECT_FALSE(ReadWav(dir / "junk.wav", junk, error));
    std::filesystem::remove_all(dir);
}

TEST(OggFile, RoundTripKeepsLengthFormatAndSoundAndIsSmall) {
    if (!OggAvailable()) GTEST_SKIP() << "built without libvorbis";
    char pattern[] = "/tmp/lumirose_ogg_XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    // 1.5 s of a chord, left and right different, with an odd frame count.
    const size_t frames = kRate * 3 / 2 + 7;
    std::vector<float> in(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        // The two tones add up to 0.6 at most, so no clipping disturbs the noise measurement
        // below.
        in[2 * i] = float(0.4 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * 660 * t));
        in[2 * i + 1] = float(0.5 * std::sin(2 * M_PI * 330 * t));
    }
    ASSERT_EQ(WriteOgg(dir / "a.ogg", in, 2, kRate), "");
    PcmAudio back;
    std::string error;
    ASSERT_TRUE(ReadOgg(dir / "a.ogg", back, error)) << error;
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.sampleRate, kRate);
    // Has to be fatal, because the loop below indexes back.samples by the size of in.
    ASSERT_EQ(back.samples.size(), in.size()) << "the decoded length is the encoded one, sample for sample";
    double signal = 0, noise = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        signal += double(in[i]) * in[i];
        const double d = in[i] - back.samples[i] / 32767.0;
        noise += d * d;
    }
    // 20 dB means that the power of the error is less than a hundredth of the signal's. A shift in
    // time would fail this too.
    EXPECT_GT(10 * std::log10(signal / noise), 20.0) << "the sound survives the encoding";
    // 132314 samples take 264628 bytes as 16-bit PCM, so the file must stay under 66157 bytes.
    EXPECT_LT(std::filesystem::file_size(dir / "a.ogg"), in.size() * 2 / 4) << "a quarter of 16-bit PCM at most";
    { std::ofstream(dir / "junk.ogg") << "OggSnot really"; }
    EXPECT_FALSE(ReadOgg(dir / "junk.ogg", back, error));
    EXPECT_FALSE(ReadOgg(dir / "missing.ogg", back, error));
    std::filesystem::remove_all(dir);
}

TEST(Music, ShortLoopJoinsItsEndToItsStart) {
    // A two-bar song with long notes and reverb: without folding the tail back the seam would jump.
    SongSpec song;
    song.name = "test";
    song.bpm = 120;
    song.chords = {"C", "G"};
    // 2 + 2 beats and then 4 fill two bars of four; at 120 beats a minute that is four seconds.
    song.melody = "E5:2 G5:2 | D5:4";
    song.groove = Groove::Ballad;
    const std::vector<float> out = RenderSong(song);
    const size_t frames = out.size() / 2;
    // Exact length matters: extra tail frames would delay the repeat. The step checks below also
    // need at least 2000 frames.
    ASSERT_EQ(frames, size_t(std::llround(LoopSeconds(song) * kRate)));
    EXPECT_LE(PeakOf(out), std::pow(10.0, -1.0 / 20.0));
    // Measured on the left channel, the same one that LargestStep looks at.
    const double seam = std::fabs(out[0] - out[2 * (frames - 1)]);
    const double typical = std::max(LargestStep(out, frames - 2000, frames), LargestStep(out, 0, 2000));
    EXPECT_LE(seam, typical) << "seam " << seam << " typical " << typical;
}

TEST(Effects, EveryEffectIsShortCleanAndBelowFullScale) {
    for (const auto& effect : AllEffects()) {
        const std::vector<float> out = effect.render();
        ASSERT_FALSE(out.empty()) << effect.name;
        const size_t frames = out.size() / 2;
        EXPECT_LT(frames, size_t(5 * kRate)) << effect.name;
        EXPECT_LE(PeakOf(out), std::pow(10.0, -1.0 / 20.0)) << effect.name;
        // The first left sample and the last right sample must be close to zero, or playback would
        // begin or stop with a click.
        EXPECT_LT(std::fabs(out[0]), 0.01) << effect.name;
        EXPECT_LT(std::fabs(out[out.size() - 1]), 0.01) << effect.name;
    }
}
