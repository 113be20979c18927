// A small synthesiser for the game's music and effects: a few voices (electric piano, pluck, pad,
// lead, bass, bell, brass), drums made from noise and sweeps, filters and a room reverb.
// Everything is computed from formulas and seeded noise, so the same build gives the same files.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.28318530717958647692;

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    double Uniform(double lo, double hi);  // [lo, hi)
    double Noise() { return Uniform(-1.0, 1.0); }

private:
    uint64_t state_ = 0;
};

// A stereo signal in two float lanes.
struct Track {
    std::vector<float> l;
    std::vector<float> r;
    explicit Track(size_t samples = 0) : l(samples, 0.0f), r(samples, 0.0f) {}
    [[nodiscard]] size_t Size() const { return l.size(); }
    void Add(size_t i, double left, double right) {
        if (i >= l.size()) return;
        l[i] += static_cast<float>(left);
        r[i] += static_cast<float>(right);
    }
    void Mix(const Track& other, double gain);
    [[nodiscard]] std::vector<float> Interleaved() const;
};

// Attack, exponential decay towards a sustain level, and a soft release after the key is let go.
struct Envelope {
    double attack = 0.005;
    double decay = 0.3;  // time constant of the decay
    double sustain = 0.7;
    double release = 0.15;
    [[nodiscard]] double At(double t, double held) const;
    [[nodiscard]] double Length(double held) const { return held + release; }
};

// Robert Bristow-Johnson's biquad filters.
class Biquad {
public:
    static Biquad LowPass(double hz, double q = 0.707);
    static Biquad HighPass(double hz, double q = 0.707);
    static Biquad BandPass(double hz, double q = 1.0);
    double Process(double x);
    void SetLowPass(double hz, double q = 0.707);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A plate-like stereo reverb of parallel comb filters and serial all-passes.
class Reverb {
public:
    explicit Reverb(double roomSize = 0.84, double damping = 0.25);
    // Adds the reverberated `input` to `output` at the given level.
    void Process(const Track& input, Track& output, double level);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t index = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buffer;
        size_t index = 0;
    };
    std::vector<Comb> combsL_, combsR_;
    std::vector<Allpass> allpassL_, allpassR_;
    float feedback_ = 0.84f;
    float damp_ = 0.25f;
};

enum class Voice { EPiano, Pluck, Pad, Lead, Bass, Bell, Brass };
enum class Drum { Kick, Snare, Hat, OpenHat, Clap, Crash };

struct Note {
    double start = 0;   // seconds
    double length = 0;  // seconds the key is held
    double midi = 60;
    double velocity = 0.8;
};

[[nodiscard]] inline double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Equal-power pan: -1 left, 0 centre, +1 right.
void PanGains(double pan, double& left, double& right);

void RenderNote(Track& track, Voice voice, const Note& note, double pan, double gain);
void RenderDrum(Track& track, Drum drum, double start, double velocity, double pan, uint64_t seed);

// Scales so the loudest sample sits at `peak` (linear). Returns the factor used.
double NormalisePeak(std::vector<float>& interleaved, double peak);
[[nodiscard]] double PeakOf(const std::vector<float>& interleaved);

}  // namespace soundgen
