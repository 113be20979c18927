// The two background tracks: chord progressions, melodies and drum grooves, rendered so that the end
// of the file flows straight into its start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

enum class Groove { Ballad, Bright };

struct SongSpec {
    std::string name;
    double bpm = 100;
    std::vector<std::string> chords;  // one chord symbol per bar: "F", "Dm", "Bb", "A7", "F#m"
    std::string melody;               // "A4:1 C5:1 F5:1.5 E5:0.5 | ..." (beats; r = rest)
    Groove groove = Groove::Ballad;
    uint64_t seed = 1;
};

struct ChordSymbol {
    int root = 0;  // pitch class, C = 0
    bool minor = false;
    bool seventh = false;
};

struct MelodyNote {
    double beat = 0;
    double beats = 1;
    int midi = -1;  // -1: rest
};

[[nodiscard]] bool ParseChord(const std::string& symbol, ChordSymbol& chord);
[[nodiscard]] int ParseNoteName(const std::string& name);  // "C#5" -> 73, -1 when not a note
[[nodiscard]] std::vector<MelodyNote> ParseMelody(const std::string& text);

[[nodiscard]] const SongSpec& TitleTheme();  // tw009
[[nodiscard]] const SongSpec& GameTheme();   // yumekatari

// Seconds in one pass of the loop.
[[nodiscard]] double LoopSeconds(const SongSpec& song);

// Interleaved stereo at kRate, exactly one loop long, peak-normalised.
[[nodiscard]] std::vector<float> RenderSong(const SongSpec& song);

}  // namespace soundgen
