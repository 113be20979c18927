/*
 * Turns a song written as chord symbols and a melody string into a stereo sample loop. RenderSong
 * parses the chords, lets PlayChords, PlayDrums and PlayMelody add notes to separate tracks, mixes
 * those with reverb, folds the ringing tail back onto the start and sets the level. One chord
 * stands for one bar of four beats, so the chord list fixes both the loop length and the number of
 * drum bars. Random variation comes only from the song's seed, and the order of draws decides
 * which note gets which value.
 */
#include "soundgen/Music.h"

#include "soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace soundgen {
namespace {

// Semitones above C for the natural notes. Lower case letters also give -1, which both parsers
// treat as unreadable.
int PitchClass(char letter) {
    switch (letter) {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return -1;
    }
}

// Places a pitch class in [low, low + 12).
int InRange(int pitchClass, int low) {
    // The remainder is taken twice because % keeps the sign of a negative left side. For pitch
    // class 0 and low 57, -57 % 12 is -9, adding 12 gives 3, and the result is 60.
    int m = low + ((pitchClass - low) % 12 + 12) % 12;
    return m;
}

// Each part has its own track so that RenderSong can choose its level and its share of reverb
// separately. All five have the same length.
struct Arrangement {
    Track keys, pad, bass, lead, drums;
    explicit Arrangement(size_t n) : keys(n), pad(n), bass(n), lead(n), drums(n) {}
};

// Every call takes one number from the shared generator, so adding or removing a call changes the
// variation of all notes rendered after it.
double Humanise(Rng& rng, double amount) { return rng.Uniform(-amount, amount); }

// Writes pad, bass and keys bar by bar. All times are worked out in beats and turned into seconds
// by multiplying with beat, so the patterns hold at any tempo.
void PlayChords(Arrangement& a, const SongSpec& song, const std::vector<ChordSymbol>& chords, double beat, Rng& rng) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const ChordSymbol& c = chords[bar];
        const int third = c.minor ? 3 : 4;
        const double t0 = bar * 4 * beat;
        // Pad: the triad held through the bar, voiced around middle C.
        std::vector<int> triad = {InRange(c.root, 57), InRange(c.root + third, 60), InRange(c.root + 7, 60)};
        // The seventh lies 10 semitones above the root. For C7 that is pitch class 10, placed from
        // 62 upwards as 70.
        if (c.seventh) triad.push_back(InRange(c.root + 10, 62));
        // The pan depends on the pitch itself, giving -0.3, 0 or 0.3, so a pitch shared by two
        // chords stays in the same place.
        for (int m : triad) RenderNote(a.pad, Voice::Pad, {t0, 4 * beat * 0.98, double(m), 0.5}, (m % 3 - 1) * 0.3, 0.22);
        // Bass.
        const int root = InRange(c.root, 36);
        // The fifth is not folded back into the range, so it lies above the root whatever the
        // chord.
        const int fifth = root + 7;
        if (song.groove == Groove::Ballad) {
            // Start and length are in beats from the start of the bar.
            const struct {
                double at, len;
                int midi;
            } line[] = {{0, 1.4, root}, {1.5, 0.45, root}, {2, 0.9, fifth}, {3, 0.9, root + 12}};
            for (const auto& n : line) RenderNote(a.bass, Voice::Bass, {t0 + n.at * beat, n.len * beat, double(n.midi), 0.85}, 0, 0.55);
        } else {
            // Eight half-beat steps that jump between the root and its octave, with the upper
            // notes played softer.
            for (int e = 0; e < 8; ++e) {
                const int m = (e % 2 == 0) ? root : root + 12;
                RenderNote(a.bass, Voice::Bass, {t0 + e * 0.5 * beat, 0.4 * beat, double(m), e % 2 ? 0.6 : 0.85}, 0, 0.5);
            }
        }
        // Keys.
        if (song.groove == Groove::Ballad) {
            const int r = InRange(c.root, 48);
            // Climbs over an octave and a half and comes back down. For Dm r is 50, giving 50, 57,
            // 62, 65, 69, 65, 62, 57.
            const int arp[8] = {r, r + 7, r + 12, r + 12 + third, r + 19, r + 12 + third, r + 12, r + 7};
            for (int e = 0; e < 8; ++e) {
                const double vel = (e == 0 ? 0.75 : 0.55) + Humanise(rng, 0.05);
                // Notes start half a beat apart but last 0.9 beats, so neighbours overlap and the
                // arpeggio sounds connected.
                RenderNote(a.keys, Voice::EPiano, {t0 + e * 0.5 * beat + Humanise(rng, 0.004), 0.9 * beat, double(arp[e]), vel},
                           (e % 2 ? 0.35 : -0.35), 0.32);
            }
        } else {
            // Chord stabs on the half beat after each beat, between the kicks. The three notes are
            // spread from left to centre to right.
            for (int e = 0; e < 4; ++e) {
                for (size_t k = 0; k < 3; ++k) {
                    const int m = InRange(c.root + (k == 0 ? 0 : (k == 1 ? third : 7)), 62);
                    RenderNote(a.keys, Voice::Pluck, {t0 + (e + 0.5) * beat, 0.3 * beat, double(m), 0.6 + Humanise(rng, 0.05)},
                               -0.3 + 0.3 * k, 0.26);
                }
            }
            // Sparkling arpeggio in the second half of the loop.
            if (bar >= chords.size() / 2) {
                const int r = InRange(c.root, 76);
                const int arp[4] = {r, r + third, r + 7, r + 12};
                // Four steps to a beat, so the four-note figure starts again on every beat while
                // the steps alternate between right and left.
                for (int s = 0; s < 16; ++s)
                    RenderNote(a.keys, Voice::Bell, {t0 + s * 0.25 * beat, 0.2 * beat, double(arp[s % 4]), 0.35}, s % 2 ? 0.6 : -0.6, 0.1);
            }
        }
    }
}

// The seed goes up by one before each hit, so repeated hits get different noise while the whole
// song still renders the same each time. Seed 9 gives 9001, 9002 and so on; a hit inserted early
// shifts the seeds of all later ones.
void PlayDrums(Arrangement& a, const SongSpec& song, size_t bars, double beat) {
    uint64_t seed = song.seed * 1000;
    auto hit = [&](Drum d, double at, double vel, double pan) { RenderDrum(a.drums, d, at, vel, pan, ++seed); };
    for (size_t bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        // Bars count from 0, so the fills fall in bars 7 and 15, each just before the crash that
        // opens the next group of eight or the next pass of the loop.
        const bool fillBar = (bar % 8) == 7;
        if (bar % 8 == 0) hit(Drum::Crash, t0, 0.35, 0.3);
        if (song.groove == Groove::Ballad) {
            hit(Drum::Kick, t0, 0.9, 0);
            hit(Drum::Kick, t0 + 2.5 * beat, 0.75, 0);
            if (!fillBar) hit(Drum::Kick, t0 + 2 * beat, 0.6, 0);
            hit(Drum::Snare, t0 + 1 * beat, 0.45, 0.05);
            hit(Drum::Snare, t0 + 3 * beat, 0.5, 0.05);
            for (int e = 0; e < 8; ++e) hit(Drum::Hat, t0 + e * 0.5 * beat, e % 2 ? 0.18 : 0.3, 0.4);
            // Four snares across the last beat, rising in velocity from 0.25 to 0.49 while moving
            // from left to right.
            if (fillBar)
                for (int s = 0; s < 4; ++s) hit(Drum::Snare, t0 + (3 + s * 0.25) * beat, 0.25 + s * 0.08, -0.2 + s * 0.13);
        } else {
            for (int q = 0; q < 4; ++q) hit(Drum::Kick, t0 + q * beat, q == 0 ? 0.95 : 0.8, 0);
            hit(Drum::Clap, t0 + 1 * beat, 0.5, -0.1);
            hit(Drum::Clap, t0 + 3 * beat, 0.55, 0.1);
            for (int s = 0; s < 16; ++s) {
                // The step halfway between two beats is the loud one; the others only keep the
                // pulse.
                const bool off = s % 4 == 2;
                hit(Drum::Hat, t0 + s * 0.25 * beat, off ? 0.32 : 0.12, 0.45);
            }
            if (bar % 2 == 1) hit(Drum::OpenHat, t0 + 3.5 * beat, 0.13, -0.4);
            if (fillBar)
                for (int s = 0; s < 6; ++s) hit(Drum::Snare, t0 + (2.5 + s * 0.25) * beat, 0.2 + s * 0.07, -0.3 + s * 0.12);
        }
    }
}

void PlayMelody(Arrangement& a, const SongSpec& song, double beat) {
    for (const MelodyNote& n : ParseMelody(song.melody)) {
        // Rests and note names that could not be read both arrive as -1. They make no sound but
        // have already taken up their time.
        if (n.midi < 0) continue;
        // Sounding for 92% of the written length separates repeated notes, and the 0.1 second
        // floor keeps very short ones audible. Half a beat at 96 bpm lasts 0.3125 seconds and
        // sounds for 0.2875.
        const Note note{n.beat * beat, std::max(0.1, n.beats * beat * 0.92), double(n.midi), 0.8};
        RenderNote(a.lead, Voice::Lead, note, 0.05, 0.36);
        if (song.groove == Groove::Bright) RenderNote(a.lead, Voice::Bell, note, 0.05, 0.2);
        else RenderNote(a.lead, Voice::Bell, {note.start, note.length, note.midi + 12, 0.5}, -0.1, 0.06);
    }
}

}  // namespace

// Reads a letter, an optional sharp or flat, then the quality. On failure chord is left untouched;
// on success it is fully reset first, so a reused object keeps no old flags.
bool ParseChord(const std::string& symbol, ChordSymbol& chord) {
    if (symbol.empty()) return false;
    int pc = PitchClass(symbol[0]);
    if (pc < 0) return false;
    size_t i = 1;
    if (i < symbol.size() && symbol[i] == '#') {
        ++pc;
        ++i;
    } else if (i < symbol.size() && symbol[i] == 'b') {
        --pc;
        ++i;
    }
    chord = {};
    // Adding 12 first keeps Cb valid: -1 becomes 11.
    chord.root = (pc + 12) % 12;
    const std::string rest = symbol.substr(i);
    // A "maj" suffix also begins with m, so it has to be ruled out before the m can mean minor.
    if (rest.rfind("maj", 0) != 0 && !rest.empty() && rest[0] == 'm') chord.minor = true;
    chord.seventh = rest.find('7') != std::string::npos;
    return true;
}

int ParseNoteName(const std::string& name) {
    if (name.size() < 2) return -1;
    int pc = PitchClass(name[0]);
    if (pc < 0) return -1;
    size_t i = 1;
    if (name[i] == '#') {
        ++pc;
        ++i;
    } else if (name[i] == 'b') {
        --pc;
        ++i;
    }
    // Exactly one digit must remain after the accidental, which limits octaves to 0 through 9 and
    // rejects trailing text.
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])) || i + 1 != name.size()) return -1;
    const int octave = name[i] - '0';
    // C4 is 60, hence the added octave. Bb4 has pitch class 10 and gives 12 * 5 + 10 = 70.
    return 12 * (octave + 1) + pc;
}

// Start times are a running sum of the lengths read so far: "A4:1 C5:1.5 r:1" starts at 0, 1 and
// 2.5. A token without a colon or a usable length is dropped and takes no time, so what follows
// moves earlier.
std::vector<MelodyNote> ParseMelody(const std::string& text) {
    std::vector<MelodyNote> notes;
    std::istringstream in(text);
    std::string token;
    double beat = 0;
    while (in >> token) {
        if (token == "|") continue;
        const size_t colon = token.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = token.substr(0, colon);
        double beats = 0;
        try {
            beats = std::stod(token.substr(colon + 1));
        } catch (...) {
            continue;
        }
        if (beats <= 0) continue;
        notes.push_back({beat, beats, name == "r" ? -1 : ParseNoteName(name)});
        beat += beats;
    }
    return notes;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Sixteen bars at 96 bpm last 40 seconds.
const SongSpec& TitleTheme() {
    static const SongSpec song{
        "tw009",
        96,
        {"F", "C", "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "C7"},
        "A4:1 C5:1 F5:1.5 E5:0.5 | D5:1 C5:1 G4:2 | A4:1 D5:1 F5:1 E5:0.5 D5:0.5 | D5:1.5 C5:0.5 Bb4:1 A4:1 |"
        "A4:1 C5:1 F5:1 G5:0.5 A5:0.5 | G5:1.5 E5:0.5 C5:2 | D5:1 F5:1 D5:1 Bb4:1 | C5:1 E5:1 G5:2 |"
        "F5:1 E5:0.5 D5:0.5 A4:2 | Bb4:1 D5:1 F5:1.5 E5:0.5 | F5:1 C5:1 A4:1 C5:1 | E5:1.5 D5:0.5 C5:1 G4:1 |"
        "A4:1 D5:1 F5:1 A5:1 | G5:1 F5:1 D5:1 F5:1 | G5:1 F5:0.5 G5:0.5 Bb5:1 A5:0.5 G5:0.5 | E5:1 G5:1 C5:1 r:1",
        Groove::Ballad,
        9};
    return song;
}

const SongSpec& GameTheme() {
    static const SongSpec song{
        "yumekatari",
        112,
        {"G", "A", "F#m", "Bm", "G", "A", "D", "D", "G", "A", "F#m", "Bm", "Em", "A", "D", "A7"},
        "B4:0.5 D5:0.5 G5:0.5 F#5:0.5 E5:0.5 D5:0.5 B4:1 | C#5:0.5 E5:0.5 A5:0.5 G5:0.5 F#5:0.5 E5:0.5 C#5:1 |"
        "F#5:1 E5:0.5 F#5:0.5 A5:1 C#5:1 | D5:1.5 C#5:0.5 B4:2 |"
        "B4:0.5 D5:0.5 G5:0.5 A5:0.5 B5:1 A5:0.5 G5:0.5 | F#5:0.5 E5:0.5 C#5:0.5 E5:0.5 A5:1.5 G5:0.5 |"
        "F#5:1 D5:0.5 E5:0.5 F#5:1 A5:1 | F#5:2 r:1 A4:0.5 B4:0.5 |"
        "D5:1 B4:0.5 D5:0.5 G5:1 B5:1 | A5:1 G5:0.5 F#5:0.5 E5:1 C#5:1 | F#5:0.5 G5:0.5 A5:1 C#6:1 A5:1 |"
        "B5:1.5 A5:0.5 F#5:1 D5:1 | E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 E5:1 | C#5:0.5 E5:0.5 A5:1 G5:1 E5:1 |"
        "F#5:1 A5:0.5 F#5:0.5 D5:1 F#5:1 | E5:1 C#5:0.5 E5:0.5 A4:2",
        Groove::Bright,
        23};
    return song;
}

// Four beats per chord symbol. The tempo is a divisor here and must be above zero.
double LoopSeconds(const SongSpec& song) { return song.chords.size() * 4 * 60.0 / song.bpm; }

// The song needs at least one chord, because the fold divides by the loop length. Every symbol
// should parse too: a skipped one would move later chords a bar earlier while the loop keeps its
// length.
std::vector<float> RenderSong(const SongSpec& song) {
    const double beat = 60.0 / song.bpm;
    const size_t loop = static_cast<size_t>(std::llround(LoopSeconds(song) * kRate));
    // Release tails and the reverb ring on past the loop's end; two extra bars catch all of it.
    const size_t tail = static_cast<size_t>(std::llround(8 * beat * kRate));
    const size_t total = loop + tail;

    std::vector<ChordSymbol> chords;
    for (const auto& s : song.chords) {
        ChordSymbol c;
        if (ParseChord(s, c)) chords.push_back(c);
    }
    Rng rng(song.seed);
    Arrangement a(total);
    PlayChords(a, song, chords, beat, rng);
    PlayDrums(a, song, chords.size(), beat);
    PlayMelody(a, song, beat);

    Track mix(total);
    mix.Mix(a.keys, 1.0);
    mix.Mix(a.pad, 1.0);
    mix.Mix(a.bass, 1.0);
    mix.Mix(a.lead, 1.0);
    mix.Mix(a.drums, song.groove == Groove::Ballad ? 0.7 : 0.8);
    // The bass is left out of the reverb and the drums enter only lightly, which keeps the low end
    // and the beat clear.
    Track send(total);
    send.Mix(a.keys, 0.8);
    send.Mix(a.pad, 1.0);
    send.Mix(a.lead, 0.9);
    send.Mix(a.drums, 0.25);
    Reverb reverb(0.82, 0.3);
    // Has to run before the fold, so that the reverb's own tail is carried over to the start as
    // well.
    reverb.Process(send, mix, 0.9);

    // Fold everything that rang past the end back onto the start: played in a loop, the file is then
    // exactly what an endless performance would sound like, with no seam.
    for (size_t i = 0; i < tail; ++i) {
        // The remainder lets the tail be longer than the loop. A one-bar song has a two-bar tail,
        // which then wraps round twice.
        mix.l[i % loop] += mix.l[loop + i];
        mix.r[i % loop] += mix.r[loop + i];
    }
    mix.l.resize(loop);
    mix.r.resize(loop);
    std::vector<float> out = mix.Interleaved();
    // Gentle saturation tames the drum peaks before the level is set.
    const double pre = PeakOf(out);
    if (pre > 0) {
        // Dividing by the peak brings the samples into -1..1, and dividing by tanh(1.4) maps the
        // peak back to 1. A sample at half the peak comes out at about 0.68, so quieter parts gain
        // against the peaks.
        for (float& v : out) v = static_cast<float>(std::tanh(1.4 * v / pre) / std::tanh(1.4));
    }
    NormalisePeak(out, 0.84);  // -1.5 dBFS
    return out;
}

}  // namespace soundgen
