/*
 * Computes instrument notes and drum hits sample by sample and adds them to stereo tracks, and
 * supplies the filters, reverb and level tools for mixing them. RenderNote turns a pitch into a
 * frequency, picks an envelope, prepares a fresh voice state and then multiplies waveform,
 * envelope and gain for each sample before panning. RenderDrum does the same with decaying sines
 * and seeded noise. Oscillators, filters and the reverb carry memory from one sample to the next,
 * so their per-sample functions must be called once per sample and in order.
 */
#include "soundgen/Synth.h"

#include <algorithm>

namespace soundgen {
namespace {

// Correction that rounds off a waveform's jump over the sample before and after it, which reduces
// aliasing. t is the phase in 0..1 and dt the phase step per sample. At phase 0 it returns -1, so
// the saw reads 0 there, the middle of its jump.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }

// The wave jumps up at phase 0 and down at 0.5. The second correction therefore uses a phase
// shifted by half a cycle and the opposite sign.
double Square(double phase, double dt) {
    double p2 = phase + 0.5;
    if (p2 >= 1.0) p2 -= 1.0;
    return (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(p2, dt);
}

// Runs from -1 at phase 0 to 1 at 0.5 and back. It has no jumps, so it needs no correction.
double Triangle(double phase) { return 1.0 - 4.0 * std::fabs(phase - 0.5); }

double Wrap(double phase) { return phase - std::floor(phase); }

// Per-voice sound design: envelope and one sample of the waveform at time t.
struct VoiceState {
    // Voices with a single oscillator use only the first phase; the detuned ones keep one for each
    // saw.
    double phase[3] = {0, 0, 0};
    Biquad filter = Biquad::LowPass(4000);
    double modPhase = 0;
};

Envelope EnvelopeFor(Voice voice, double hz) {
    switch (voice) {
        // The second value shrinks with pitch, so high notes die away sooner. 440 Hz gives about
        // 1.91, and from 1710 Hz upwards it stays at 0.5.
        case Voice::EPiano: return {0.003, std::clamp(2.4 - hz / 900.0, 0.5, 2.2), 0.0, 0.25};
        case Voice::Pluck: return {0.002, 0.35, 0.0, 0.08};
        case Voice::Pad: return {0.35, 1.2, 0.8, 0.9};
        case Voice::Lead: return {0.012, 0.45, 0.6, 0.12};
        case Voice::Bass: return {0.004, 0.35, 0.65, 0.07};
        case Voice::Bell: return {0.002, 0.9, 0.0, 0.4};
        default: return {0.035, 0.6, 0.8, 0.16};
    }
}

// Returns one sample and moves the state on by one. hz must stay the same through a note, while t
// drives the changes in tone.
double VoiceSample(Voice voice, VoiceState& s, double hz, double t, double velocity) {
    const double dt = hz / kRate;
    switch (voice) {
        case Voice::EPiano: {
            s.phase[0] = Wrap(s.phase[0] + dt);
            // The modulation fades with time and grows with velocity, so a note starts bright and
            // turns mellow, and harder notes are brighter. The modulator runs at the note's own
            // frequency, which keeps the overtones harmonic.
            const double index = (2.0 * std::exp(-t * 2.8) + 0.25) * (0.5 + velocity * 0.6);
            const double carrier = std::sin(kTwoPi * s.phase[0] + index * std::sin(kTwoPi * s.phase[0]));
            const double tine = std::sin(kTwoPi * Wrap(s.phase[0] * 7.0)) * std::exp(-t * 25.0) * 0.12;
            return carrier * 0.8 + tine;
        }
        case Voice::Pluck: {
            s.phase[0] = Wrap(s.phase[0] + dt);
            double v = 0;
            // Higher harmonics start weaker and fade faster, as on a plucked string. The limit
            // stops them below 14 kHz: a 2000 Hz note gets six, since the seventh would land
            // exactly on it.
            for (int k = 1; k <= 10 && hz * k < 14000.0; ++k)
                v += std::sin(kTwoPi * Wrap(s.phase[0] * k)) * std::exp(-t * (3.0 + 2.4 * k)) / std::pow(k, 1.1);
            return v * 0.75;
        }
        case Voice::Pad: {
            // Three saws about 0.4% apart drift against each other, which gives the pad its slow
            // movement.
            const double detune[3] = {1.0, 1.0041, 0.9959};
            double v = 0;
            for (int k = 0; k < 3; ++k) {
                const double d = dt * detune[k];
                s.phase[k] = Wrap(s.phase[k] + d);
                v += Saw(s.phase[k], d);
            }
            return s.filter.Process(v / 3.0) * 0.9;
        }
        case Voice::Lead: {
            // The vibrato fades in between 0.18 and 0.43 seconds, so short notes stay steady.
            const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::clamp((t - 0.18) / 0.25, 0.0, 1.0);
            const double d = dt * vibrato;
            s.phase[0] = Wrap(s.phase[0] + d);
            const double v = 0.4 * Square(s.phase[0], d) + 0.6 * Triangle(s.phase[0]);
            return s.filter.Process(v) * 0.7;
        }
        case Voice::Bass: {
            s.phase[0] = Wrap(s.phase[0] + dt);
            const double v = std::sin(kTwoPi * s.phase[0]) + 0.25 * Triangle(Wrap(s.phase[0] * 2.0)) +
                             0.2 * Saw(s.phase[0], dt);
            return s.filter.Process(v) * 0.8;
        }
        case Voice::Bell: {
            s.phase[0] = Wrap(s.phase[0] + dt);
            // Needs its own phase: at 3.5 times the pitch, a value derived from the wrapped main
            // phase would jump by half a cycle at every wrap. The uneven ratio gives the metallic
            // sound.
            s.modPhase = Wrap(s.modPhase + dt * 3.5);
            const double index = 2.6 * std::exp(-t * 5.0) + 0.3;
            return std::sin(kTwoPi * s.phase[0] + index * std::sin(kTwoPi * s.modPhase)) * 0.7;
        }
        default: {
            const double vibrato = 1.0 + 0.003 * std::sin(kTwoPi * 5.0 * t) * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
            double v = 0;
            const double detune[2] = {1.0, 1.003};
            for (int k = 0; k < 2; ++k) {
                const double d = dt * detune[k] * vibrato;
                s.phase[k] = Wrap(s.phase[k] + d);
                v += Saw(s.phase[k], d);
            }
            // The filter opens quickly from 500 Hz and then settles slowly towards 2810 Hz, so
            // each note swells and darkens.
            const double cutoff = 500.0 + 4200.0 * (1.0 - std::exp(-t * 14.0)) * (0.55 + 0.45 * std::exp(-t * 1.2));
            // Only the coefficients change; the filter's memory stays, so the sweep runs on
            // without a break.
            s.filter.SetLowPass(std::min(cutoff, 16000.0), 0.9);
            return s.filter.Process(v * 0.5) * 0.9;
        }
    }
}

void InitVoice(Voice voice, VoiceState& s, double hz, double start) {
    // Phases start from the note's own time so repeated notes do not sound identical.
    const double seed = Wrap(start * 7.31 + hz * 0.013);
    // The pointer difference is the index, so the three phases start a third of a cycle apart and
    // do not line up.
    for (double& p : s.phase) p = Wrap(seed + (&p - s.phase) * 0.33);
    switch (voice) {
        // The cutoff follows the pitch up to 225 Hz and stays at 1800 Hz above that.
        case Voice::Pad: s.filter = Biquad::LowPass(std::min(1800.0, hz * 8.0), 0.6); break;
        case Voice::Lead: s.filter = Biquad::LowPass(3800.0, 0.7); break;
        case Voice::Bass: s.filter = Biquad::LowPass(900.0, 0.7); break;
        default: break;
    }
}

}  // namespace

// SplitMix64: a counter advanced by a fixed step and then scrambled. Neighbouring seeds give
// unrelated values, which the drum hits rely on because their seeds are consecutive.
uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Rng::Uniform(double lo, double hi) {
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power
    // -53 into 0 up to but not including 1.
    return lo + (hi - lo) * (static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0));
}

// Adds onto what is already there and stops at the end of the shorter track.
void Track::Mix(const Track& other, double gain) {
    const size_t n = std::min(Size(), other.Size());
    for (size_t i = 0; i < n; ++i) {
        l[i] += static_cast<float>(other.l[i] * gain);
        r[i] += static_cast<float>(other.r[i] * gain);
    }
}

std::vector<float> Track::Interleaved() const {
    std::vector<float> out(Size() * 2);
    for (size_t i = 0; i < Size(); ++i) {
        out[2 * i] = l[i];
        out[2 * i + 1] = r[i];
    }
    return out;
}

// Rises in a straight line during the attack, then falls exponentially towards the sustain level.
// held is the time from the start until the note is let go. Decay and release are divisors and
// must be above zero.
double Envelope::At(double t, double held) const {
    auto level = [this](double x) {
        if (x < attack) return x / attack;
        return sustain + (1.0 - sustain) * std::exp(-(x - attack) / decay);
    };
    if (t < 0) return 0;
    if (t < held) return level(t);
    const double x = (t - held) / release;
    if (x >= 1.0) return 0.0;
    // The release starts from the level reached at held, so a note let go during its attack fades
    // without a jump. Halfway through the release a quarter of that level is left.
    return level(held) * (1.0 - x) * (1.0 - x);
}

Biquad Biquad::LowPass(double hz, double q) {
    Biquad b;
    b.SetLowPass(hz, q);
    return b;
}

// Leaves the stored samples alone, so it may be called in the middle of a note. Everything is
// divided by a0 here, which spares Process a division, and a constant signal passes at gain 1.
void Biquad::SetLowPass(double hz, double q) {
    const double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    b0_ = (1 - c) / 2 / a0;
    b1_ = (1 - c) / a0;
    b2_ = (1 - c) / 2 / a0;
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
}

Biquad Biquad::HighPass(double hz, double q) {
    Biquad b;
    const double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    // The three input weights sum to zero, so a constant offset is removed completely.
    b.b0_ = (1 + c) / 2 / a0;
    b.b1_ = -(1 + c) / a0;
    b.b2_ = (1 + c) / 2 / a0;
    b.a1_ = -2 * c / a0;
    b.a2_ = (1 - alpha) / a0;
    return b;
}

Biquad Biquad::BandPass(double hz, double q) {
    Biquad b;
    const double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    // Passes the centre frequency at gain 1 and falls off on both sides; a higher q makes the band
    // narrower.
    b.b0_ = alpha / a0;
    b.b1_ = 0;
    b.b2_ = -alpha / a0;
    b.a1_ = -2 * c / a0;
    b.a2_ = (1 - alpha) / a0;
    return b;
}

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value has to move first, or it would be overwritten by the newer one.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

// Sizes are delay lengths in samples. They differ so that the echoes do not coincide, and the
// right side is 23 samples longer so that a mono input comes out wide. roomSize is the feedback
// and must stay below 1 for the echoes to die out.
Reverb::Reverb(double roomSize, double damping) : feedback_(static_cast<float>(roomSize)), damp_(static_cast<float>(damping)) {
    const size_t combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const size_t allpasses[] = {556, 441, 341, 225};
    const size_t spread = 23;
    for (size_t c : combs) {
        combsL_.push_back({std::vector<float>(c, 0.0f)});
        combsR_.push_back({std::vector<float>(c + spread, 0.0f)});
    }
    for (size_t a : allpasses) {
        allpassL_.push_back({std::vector<float>(a, 0.0f)});
        allpassR_.push_back({std::vector<float>(a + spread, 0.0f)});
    }
}

// Adds only the reverb to output; the dry sound has to be there already. The delay lines keep
// their content between calls, so a second call continues the tail of the first.
void Reverb::Process(const Track& input, Track& output, double level) {
    const float damp1 = damp_, damp2 = 1.0f - damp_;
    auto comb = [&](Comb& c, float in) {
        const float out = c.buffer[c.index];
        // A simple low-pass inside the feedback path: each round loses some treble, and more of it
        // with higher damping.
        c.store = out * damp2 + c.store * damp1;
        c.buffer[c.index] = in + c.store * feedback_;
        if (++c.index == c.buffer.size()) c.index = 0;
        return out;
    };
    auto allpass = [](Allpass& a, float in) {
        const float buffered = a.buffer[a.index];
        const float out = buffered - in;
        a.buffer[a.index] = in + buffered * 0.5f;
        if (++a.index == a.buffer.size()) a.index = 0;
        return out;
    };
    const size_t n = std::min(input.Size(), output.Size());
    for (size_t i = 0; i < n; ++i) {
        // Scaled down strongly because eight combs are summed and each one feeds back into itself.
        const float in = (input.l[i] + input.r[i]) * 0.015f;
        float l = 0, r = 0;
        // The combs run side by side and build up the tail; the allpasses then follow one another
        // and blur its separate echoes.
        for (auto& c : combsL_) l += comb(c, in);
        for (auto& c : combsR_) r += comb(c, in);
        for (auto& a : allpassL_) l = allpass(a, l);
        for (auto& a : allpassR_) r = allpass(a, r);
        output.l[i] += static_cast<float>(l * level);
        output.r[i] += static_cast<float>(r * level);
    }
}

// The angle runs from 0 to a quarter turn, so the squares of the two gains always sum to 1 and
// loudness stays even across the field. The centre gives about 0.707 on each side.
void PanGains(double pan, double& left, double& right) {
    const double theta = (std::clamp(pan, -1.0, 1.0) + 1.0) * (kTwoPi / 8.0);
    left = std::cos(theta);
    right = std::sin(theta);
}

void RenderNote(Track& track, Voice voice, const Note& note, double pan, double gain) {
    const double hz = MidiToHz(note.midi);
    const Envelope env = EnvelopeFor(voice, hz);
    VoiceState state;
    InitVoice(voice, state, hz, note.start);
    double gl = 0, gr = 0;
    PanGains(pan, gl, gr);
    const size_t first = static_cast<size_t>(std::llround(note.start * kRate));
    const size_t count = static_cast<size_t>(env.Length(note.length) * kRate) + 1;
    const double amp = gain * note.velocity;
    for (size_t k = 0; k < count; ++k) {
        // Taken from the index, not summed up, so rounding errors do not pile up over a long note.
        const double t = static_cast<double>(k) / kRate;
        const double e = env.At(t, note.length);
        const double v = VoiceSample(voice, state, hz, t, note.velocity) * e * amp;
        track.Add(first + k, v * gl, v * gr);
    }
}

// The same seed gives the same hit. The switch fixes the length in seconds, and the sound is cut
// there whatever is still ringing.
void RenderDrum(Track& track, Drum drum, double start, double velocity, double pan, uint64_t seed) {
    Rng rng(seed);
    double gl = 0, gr = 0;
    PanGains(pan, gl, gr);
    const size_t first = static_cast<size_t>(std::llround(start * kRate));
    double length = 0.5;
    switch (drum) {
        case Drum::Kick: length = 0.5; break;
        case Drum::Snare: length = 0.32; break;
        case Drum::Hat: length = 0.1; break;
        case Drum::OpenHat: length = 0.5; break;
        case Drum::Clap: length = 0.35; break;
        case Drum::Crash: length = 2.4; break;
    }
    Biquad hp = Biquad::HighPass(drum == Drum::Crash ? 4500.0 : 7000.0, 0.7);
    Biquad bp = Biquad::BandPass(drum == Drum::Clap ? 1300.0 : 1900.0, 0.9);
    Biquad click = Biquad::LowPass(3000.0);
    double phase = 0;
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        // A rise of 0.8 ms and a fall over the last 10 ms prevent clicks where the hit starts and
        // is cut off.
        const double fadeIn = std::min(1.0, t / 0.0008);
        const double fadeOut = std::min(1.0, (length - t) / 0.01);
        double v = 0;
        switch (drum) {
            case Drum::Kick: {
                // The pitch drops from 171 Hz towards 46 Hz and is at about 52 Hz after 0.1
                // seconds. Because it changes, the phase is summed step by step.
                const double f = 46.0 + 125.0 * std::exp(-t * 30.0);
                phase = Wrap(phase + f / kRate);
                v = std::sin(kTwoPi * phase) * std::exp(-t * 7.0) + click.Process(rng.Noise()) * std::exp(-t * 260.0) * 0.3;
                break;
            }
            case Drum::Snare: {
                phase = Wrap(phase + 185.0 / kRate);
                v = std::sin(kTwoPi * phase) * std::exp(-t * 24.0) * 0.45 + bp.Process(rng.Noise()) * std::exp(-t * 17.0) * 1.6;
                break;
            }
            case Drum::Hat: v = hp.Process(rng.Noise()) * std::exp(-t * 55.0); break;
            case Drum::OpenHat: v = hp.Process(rng.Noise()) * std::exp(-t * 8.0) * 0.8; break;
            case Drum::Clap: {
                double e = 0;
                // Three short bursts 11 ms apart imitate several hands; the longer tail begins
                // with the last one, at 22 ms.
                for (int b = 0; b < 3; ++b) {
                    const double x = t - b * 0.011;
                    if (x >= 0) e += std::exp(-x * 190.0);
                }
                if (t > 0.022) e += std::exp(-(t - 0.022) * 13.0) * 0.55;
                v = bp.Process(rng.Noise()) * e * 1.8;
                break;
            }
            case Drum::Crash: v = hp.Process(rng.Noise()) * std::exp(-t * 2.0) * 0.7; break;
        }
        v *= velocity * fadeIn * fadeOut;
        track.Add(first + k, v * gl, v * gr);
    }
}

double PeakOf(const std::vector<float>& interleaved) {
    double peak = 0;
    for (float v : interleaved) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

// Returns the factor used: a peak of 0.42 with a target of 0.84 gives 2. Silent or empty input
// stays as it is and returns 1, which avoids dividing by almost nothing.
double NormalisePeak(std::vector<float>& interleaved, double peak) {
    const double current = PeakOf(interleaved);
    if (current <= 1e-12) return 1.0;
    const double k = peak / current;
    for (float& v : interleaved) v = static_cast<float>(v * k);
    return k;
}

}  // namespace soundgen
