// Ogg Vorbis files: how the music ships (about a sixth of the WAV's bytes, and the mixer streams it
// instead of holding the whole track decoded).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "soundgen/Wav.h"

namespace soundgen {

// True when this build can write and read Ogg Vorbis (libvorbis was found); without it the music is
// written as WAV.
[[nodiscard]] bool OggAvailable();

// Float samples (interleaved, nominally -1..1, clamped) encoded at a Vorbis quality of -0.1..1.
// Writes through a temporary file and a rename. Returns an error text, empty on success.
[[nodiscard]] std::string WriteOgg(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels,
                                   int sampleRate, float quality = 0.4f);

// Decodes a whole Ogg Vorbis file to 16-bit samples; false (with the reason) on anything else.
[[nodiscard]] bool ReadOgg(const std::filesystem::path& file, PcmAudio& audio, std::string& error);

}  // namespace soundgen
