/*
 * Synthesises short stereo sound effects from code alone. Each effect function sizes a Track in
 * seconds, layers swept tones, filtered noise and the notes and drums of the synth onto it, and
 * ends in Finish, which adds room, fades the ends and sets the level. Layer gains therefore matter
 * only relative to each other; the last argument of Finish decides the loudness. AllEffects pairs
 * each function with its name for callers.
 */
#include "soundgen/Effects.h"

#include "soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

// Rounds down to whole samples per channel.
size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Finishes an effect: optional room, fades that keep both ends at zero, and the level.
std::vector<float> Finish(Track& dry, double reverbLevel, double peak) {
    if (reverbLevel > 0) {
        Reverb room(0.7, 0.35);
        room.Process(dry, dry, reverbLevel);
    }
    const size_t n = dry.Size();
    // Limiting both fades to the track's length keeps the loops inside it, and an empty track
    // skips them. They follow the reverb because its tail may still sound where the track ends.
    const size_t fadeIn = std::min<size_t>(Samples(0.002), n);
    const size_t fadeOut = std::min<size_t>(Samples(0.02), n);
    for (size_t i = 0; i < fadeIn; ++i) {
        const float g = static_cast<float>(i) / fadeIn;
        dry.l[i] *= g;
        dry.r[i] *= g;
    }
    for (size_t i = 0; i < fadeOut; ++i) {
        const float g = static_cast<float>(i) / fadeOut;
        dry.l[n - 1 - i] *= g;
        dry.r[n - 1 - i] *= g;
    }
    std::vector<float> out = dry.Interleaved();
    // Comes last, since the reverb and the fades both change the peak.
    NormalisePeak(out, peak);
    return out;
}

void Tone(Track& t, double start, double length, double fromHz, double toHz, double glide, double decay, double gain,
          double pan, bool square) {
    double gl = 0, gr = 0;
    PanGains(pan, gl, gr);
    double phase = 0;
    Biquad soften = Biquad::LowPass(5000.0);
    const size_t first = Samples(start), count = Samples(length);
    for (size_t k = 0; k < count; ++k) {
        const double x = static_cast<double>(k) / kRate;
        // Slides exponentially from fromHz to toHz; after glide seconds about 37% of the way is
        // left. In Click, 1500 to 950 Hz with 0.012 stands near 1152 Hz after 12 ms.
        const double hz = toHz + (fromHz - toHz) * std::exp(-x / glide);
        // The phase is summed up sample by sample because the pitch moves; computing it from time
        // and the current pitch would bend the sweep. It is kept within 0..1, which the square
        // wave test relies on.
        phase += hz / kRate;
        phase -= std::floor(phase);
        double v = square ? (phase < 0.5 ? 1.0 : -1.0) * 0.5 + std::sin(kTwoPi * phase) * 0.5 : std::sin(kTwoPi * phase);
        // The square's hard edges carry harsh high harmonics; a pure sine has none to soften.
        if (square) v = soften.Process(v);
        // Three factors: a 2 ms rise from zero, the exponential decay, and a 10 ms fall that
        // reaches zero at length, so a tone cut off while still loud does not click.
        const double env = std::min(1.0, x / 0.002) * std::exp(-x / decay) * std::min(1.0, (length - x) / 0.01);
        t.Add(first + k, v * env * gain * gl, v * env * gain * gr);
    }
}

// The filter is taken by value, so each burst starts with its own filter state. attack and decay
// are in seconds, and attack must be above zero because it divides.
void NoiseBurst(Track& t, double start, double length, Biquad filter, double attack, double decay, double gain,
                uint64_t seed, double pan = 0) {
    Rng rng(seed);
    double gl = 0, gr = 0;
    PanGains(pan, gl, gr);
    const size_t first = Samples(start), count = Samples(length);
    for (size_t k = 0; k < count; ++k) {
        const double x = static_cast<double>(k) / kRate;
        const double env = std::min(1.0, x / attack) * std::exp(-x / decay) * std::min(1.0, (length - x) / 0.01);
        const double v = filter.Process(rng.Noise()) * env * gain;
        t.Add(first + k, v * gl, v * gr);
    }
}

std::vector<float> Click() {
    Track t(Samples(0.09));
    Tone(t, 0, 0.08, 1500, 950, 0.012, 0.018, 0.9, 0, false);
    NoiseBurst(t, 0, 0.02, Biquad::BandPass(4200, 1.2), 0.0005, 0.003, 0.35, 11);
    return Finish(t, 0, 0.6);
}

std::vector<float> Click2() {
    // A soft two-step "pop" for dialogs opening and closing.
    Track t(Samples(0.3));
    Tone(t, 0.0, 0.09, 600, 760, 0.03, 0.035, 0.8, -0.1, false);
    Tone(t, 0.055, 0.2, 880, 1180, 0.025, 0.05, 0.7, 0.1, false);
    return Finish(t, 0.25, 0.62);
}

std::vector<float> GachaGet() {
    Track t(Samples(1.6));
    const double arp[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
    for (int i = 0; i < 5; ++i)
        RenderNote(t, Voice::Bell, {i * 0.065, 0.25, arp[i], 0.8}, -0.5 + i * 0.25, 0.5);
    RenderNote(t, Voice::Pluck, {0.33, 0.5, 96, 0.9}, 0, 0.4);
    NoiseBurst(t, 0.0, 0.9, Biquad::HighPass(6500, 0.7), 0.15, 0.25, 0.25, 21, 0.2);
    return Finish(t, 0.5, 0.79);
}

std::vector<float> Boo() {
    Track t(Samples(0.8));
    Tone(t, 0.0, 0.26, 240, 228, 0.1, 0.3, 0.7, 0, true);
    Tone(t, 0.3, 0.45, 196, 150, 0.25, 0.35, 0.75, 0, true);
    return Finish(t, 0.1, 0.5);
}

std::vector<float> Coin() {
    Track t(Samples(0.75));
    // Equal start and end pitch makes the glide value irrelevant. With a decay of 1 the first tone
    // is still at about 92% after 80 ms, so it ends by its release while the second rings out.
    Tone(t, 0.0, 0.08, 988, 988, 1, 1, 0.55, 0, true);     // B5
    Tone(t, 0.075, 0.6, 1319, 1319, 1, 0.18, 0.55, 0, true);  // E6
    RenderNote(t, Voice::Bell, {0.075, 0.3, 88, 0.7}, 0.2, 0.35);
    return Finish(t, 0.2, 0.75);
}

std::vector<float> ImpactLight() {
    Track t(Samples(0.7));
    Tone(t, 0, 0.5, 160, 55, 0.04, 0.12, 1.0, 0, false);
    NoiseBurst(t, 0, 0.3, Biquad::LowPass(2200, 0.8), 0.001, 0.05, 0.6, 31);
    NoiseBurst(t, 0, 0.05, Biquad::BandPass(3500, 1.0), 0.0005, 0.008, 0.4, 32);
    return Finish(t, 0.2, 0.82);
}

std::vector<float> ImpactHeavy() {
    Track t(Samples(1.2));
    Tone(t, 0, 1.0, 110, 32, 0.08, 0.3, 1.0, 0, false);
    NoiseBurst(t, 0, 0.9, Biquad::LowPass(600, 0.9), 0.002, 0.25, 0.8, 41);
    NoiseBurst(t, 0, 0.08, Biquad::BandPass(2500, 0.8), 0.0005, 0.015, 0.6, 42);
    // A soft fold on the boom gives it weight.
    for (size_t i = 0; i < t.Size(); ++i) {
        // tanh keeps quiet samples nearly in proportion and squeezes loud ones: 0.1 becomes about
        // 0.16, 1.0 about 0.92. It runs before Finish so that the reverb hears the folded sound.
        t.l[i] = static_cast<float>(std::tanh(t.l[i] * 1.6));
        t.r[i] = static_cast<float>(std::tanh(t.r[i] * 1.6));
    }
    return Finish(t, 0.25, 0.84);
}

std::vector<float> Fanfare() {
    Track t(Samples(3.0));
    const double beat = 0.13;
    for (int i = 0; i < 3; ++i) RenderNote(t, Voice::Brass, {i * beat, beat * 0.8, 67, 0.75}, 0, 0.35);  // G4 G4 G4
    const double chord[] = {60, 64, 67, 72};
    // The chord enters at 3 * 0.13 = 0.39 s, right after the three pickup notes, and is spread by
    // pitch: note 60 at pan -0.5, note 72 at 0.5.
    for (double m : chord) RenderNote(t, Voice::Brass, {3 * beat, 1.9, m, 0.85}, (m - 66) / 12.0, 0.3);
    RenderNote(t, Voice::Brass, {3 * beat, 1.9, 48, 0.8}, 0, 0.3);
    // Repeats the chord two octaves up, one note every 80 ms: 60 becomes 84 and 72 becomes 96.
    for (int i = 0; i < 4; ++i) RenderNote(t, Voice::Bell, {3 * beat + i * 0.08, 0.4, 84.0 + chord[i] - 60, 0.5}, 0.3, 0.15);
    RenderDrum(t, Drum::Crash, 3 * beat, 0.25, 0, 51);
    RenderDrum(t, Drum::Kick, 3 * beat, 0.8, 0, 52);
    for (int i = 0; i < 3; ++i) RenderDrum(t, Drum::Snare, i * beat, 0.3 + i * 0.1, 0, 53 + i);
    return Finish(t, 0.6, 0.84);
}

std::vector<float> Swell() {
    // A pad chord that opens up and rises for three seconds, then settles.
    Track t(Samples(4.0));
    const double chord[] = {48, 55, 60, 64, 67, 71, 74};
    Rng rng(61);
    for (double m : chord) {
        double gl = 0, gr = 0;
        PanGains((m - 62) / 20.0, gl, gr);
        // Random starting phases keep the voices from lining up at the first sample.
        double phase[2] = {rng.Uniform(0, 1), rng.Uniform(0, 1)};
        Biquad lp = Biquad::LowPass(300);
        const double hz = MidiToHz(m);
        for (size_t k = 0; k < t.Size(); ++k) {
            const double x = static_cast<double>(k) / kRate;
            const double rise = std::min(1.0, x / 3.0);
            // The cutoff follows the square of the rise, so it opens late: 250 Hz at the start,
            // 1550 Hz at 1.5 s and 5450 Hz from 3 s on.
            lp.SetLowPass(250.0 + 5200.0 * rise * rise, 0.8);
            double v = 0;
            for (int j = 0; j < 2; ++j) {
                // The second sawtooth is 0.5% sharp, which makes the pair beat slowly, once a
                // second at 200 Hz.
                phase[j] += hz * (j == 0 ? 1.0 : 1.005) / kRate;
                phase[j] -= std::floor(phase[j]);
                v += 2.0 * phase[j] - 1.0;
            }
            // Full level is reached at 3 s; the decay after it leaves about 2% at the end of the
            // track.
            const double env = rise * rise * (x > 3.0 ? std::exp(-(x - 3.0) * 4.0) : 1.0);
            v = lp.Process(v * 0.5) * env * 0.25;
            t.Add(k, v * gl, v * gr);
        }
    }
    NoiseBurst(t, 1.5, 2.5, Biquad::HighPass(7000, 0.7), 1.4, 1.0, 0.12, 62);
    return Finish(t, 0.5, 0.8);
}

}  // namespace

const std::vector<EffectSpec>& AllEffects() {
    // Built once on the first call, so the returned reference stays valid. It holds functions, and
    // no sound is rendered until one is called.
    static const std::vector<EffectSpec> effects{
        {"click", Click},         {"click2", Click2},         {"gacha_get", GachaGet},
        {"boo", Boo},             {"coin06", Coin},           {"bosu11_c", ImpactLight},
        {"bosu12", ImpactHeavy},  {"kansei", Fanfare},        {"long", Swell},
    };
    return effects;
}

}  // namespace soundgen
