// 16-bit PCM WAV files: what the game's mixer plays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

struct PcmAudio {
    int channels = 2;
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // interleaved
};

// Float samples (interleaved, nominally -1..1) rounded to 16 bits; values outside are clamped.
[[nodiscard]] PcmAudio ToPcm(const std::vector<float>& interleaved, int channels, int sampleRate);

// Writes the bytes through a temporary file and a rename, making the folder if needed. Returns an error
// text, empty on success.
[[nodiscard]] std::string WriteFileAtomically(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

// Writes through a temporary file and a rename. Returns an error text, empty on success.
[[nodiscard]] std::string WriteWav(const std::filesystem::path& file, const PcmAudio& audio);

// Reads the plain PCM files this tool writes (and other 16-bit PCM WAVs); false on anything else.
[[nodiscard]] bool ReadWav(const std::filesystem::path& file, PcmAudio& audio, std::string& error);

}  // namespace soundgen
