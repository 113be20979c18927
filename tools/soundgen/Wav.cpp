/*
 * Quantises float samples to 16-bit PCM and carries them to and from RIFF/WAVE files. On the way
 * out, ToPcm converts, WriteWav builds the whole file image in memory and WriteFileAtomically puts
 * it on disk. ReadWav goes the other way, loading the whole file and walking its chunks until it
 * meets the samples. File errors come back as text: the writers return it, while ReadWav returns
 * false and fills its error argument.
 */
#include "soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

namespace soundgen {
namespace {

// Lowest byte first, whatever the host's byte order: 0x12345678 goes out as 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// The top byte is widened before its shift because p[3] would otherwise promote to int, and 0x80
// or more shifted by 24 would reach the sign bit.
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

PcmAudio ToPcm(const std::vector<float>& interleaved, int channels, int sampleRate) {
    PcmAudio audio;
    audio.channels = channels;
    audio.sampleRate = sampleRate;
    audio.samples.reserve(interleaved.size());
    for (float v : interleaved) {
        // Clamping before scaling keeps the rounded value inside int16_t. The range is symmetric:
        // 1.0 gives 32767 and -1.0 gives -32767.
        const double scaled = std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0;
        audio.samples.push_back(static_cast<int16_t>(std::lround(scaled)));
    }
    return audio;
}

std::string WriteWav(const std::filesystem::path& file, const PcmAudio& audio) {
    const uint32_t dataBytes = static_cast<uint32_t>(audio.samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header, then
    // the samples.
    Put32(bytes, 36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, static_cast<uint16_t>(audio.channels));
    Put32(bytes, static_cast<uint32_t>(audio.sampleRate));
    Put32(bytes, static_cast<uint32_t>(audio.sampleRate * audio.channels * 2));
    Put16(bytes, static_cast<uint16_t>(audio.channels * 2));
    Put16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put32(bytes, dataBytes);
    for (int16_t s : audio.samples) Put16(bytes, static_cast<uint16_t>(s));

    return WriteFileAtomically(file, bytes);
}

std::string WriteFileAtomically(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
    // Sits beside the target, so the rename stays within one folder and a failed write leaves the
    // old file untouched.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename, since Windows may refuse to move an
        // open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return "cannot write " + tmp.string();
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) return "cannot move " + tmp.string() + ": " + ec.message();
    return {};
}

bool ReadWav(const std::filesystem::path& file, PcmAudio& audio, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + pos, bytes.begin() + pos + 4);
        const uint32_t size = Get32(&bytes[pos + 4]);
        const size_t body = pos + 8;
        // The reads from the chunk body below rely on this bounds check.
        if (body + size > bytes.size()) {
            error = "chunk " + id + " runs past the end";
            return false;
        }
        if (id == "fmt " && size >= 16) {
            if (Get16(&bytes[body]) != 1 || Get16(&bytes[body + 14]) != 16) {
                error = "not 16-bit PCM";
                return false;
            }
            audio.channels = Get16(&bytes[body + 2]);
            audio.sampleRate = static_cast<int>(Get32(&bytes[body + 4]));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "data before format";
                return false;
            }
            // An odd trailing byte is dropped by the division.
            audio.samples.resize(size / 2);
            for (size_t i = 0; i < audio.samples.size(); ++i)
                audio.samples[i] = static_cast<int16_t>(Get16(&bytes[body + i * 2]));
            return true;
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next header at 26.
        pos = body + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

}  // namespace soundgen
