/*
 * Turns the bytes of a sound file into a clip by reading just enough of its headers to learn the
 * length, sample rate and channel count, without decoding any sound. FromBytes picks the parser
 * from the first four bytes; the parser fills the clip's fields directly or gives a reason for
 * failing, and the bytes move into the clip only after it succeeds.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

namespace engine {
namespace {

// The top byte is widened to unsigned before the shift, as shifting it as an int could reach the
// sign bit. The bytes 44 AC 00 00 (hex) give 44100.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t le64(const uint8_t* p) { return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32); }

// RIFF/WAVE: the "fmt " chunk gives the rate, the "data" chunk the amount of sound.
bool parseWav(const std::vector<uint8_t>& b, double& length, int& rate, int& channels, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    uint32_t byteRate = 0;
    size_t pos = 12;
    bool haveFmt = false;
    while (pos + 8 <= b.size()) {
        uint32_t size = le32(&b[pos + 4]);
        const uint8_t* body = &b[pos + 8];
        size_t avail = b.size() - pos - 8;
        // A format chunk with fewer than 16 bytes left in the file is passed over like an unknown
        // chunk.
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && avail >= 16) {
            channels = le16(body + 2);
            rate = static_cast<int>(le32(body + 4));
            byteRate = le32(body + 8);
            haveFmt = true;
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            // The format chunk must come before the data, since the length is data bytes over
            // bytes per second: 88200 bytes at 44100 per second make 2 s.
            if (!haveFmt || byteRate == 0) break;
            // A data chunk cut short (or one that claims more than is there) counts what is there.
            length = static_cast<double>(std::min<size_t>(size, avail)) / byteRate;
            return true;
        }
        // Chunks are padded to an even size, so one of 5 bytes takes 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    error = haveFmt ? "no sound data" : "no format chunk";
    return false;
}

// Ogg Vorbis: the identification header gives the rate, the last page's granule position the samples.
bool parseOgg(const std::vector<uint8_t>& b, double& length, int& rate, int& channels, std::string& error) {
    if (b.size() < 64 || std::memcmp(b.data(), "OggS", 4) != 0) {
        error = "not an Ogg file";
        return false;
    }
    const char kId[] = "\x01vorbis";
    size_t id = std::string_view(reinterpret_cast<const char*>(b.data()), std::min<size_t>(b.size(), 256))
                    .find(std::string_view(kId, 7));
    // After the 7 byte marker come 4 bytes of version, 1 of channels and 4 of rate, so 16 bytes
    // from the marker must be there before they are read.
    if (id == std::string_view::npos || id + 7 + 9 > b.size()) {
        error = "not Ogg Vorbis";
        return false;
    }
    channels = b[id + 11];
    rate = static_cast<int>(le32(&b[id + 12]));
    if (rate <= 0) {
        error = "no sample rate";
        return false;
    }
    // Searching backwards finds the last page first. A match too close to the end to hold its
    // granule position is skipped for an earlier one. A position of 441000 at 44100 Hz gives 10 s,
    // which is long enough for the clip to be streamed.
    for (size_t pos = b.size() - 4; pos > 0; --pos) {
        if (std::memcmp(&b[pos], "OggS", 4) == 0 && pos + 14 <= b.size()) {
            length = static_cast<double>(le64(&b[pos + 6])) / rate;
            return true;
        }
    }
    error = "no last page";
    return false;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::vector<uint8_t> bytes, std::string* error) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    std::string why;
    bool ok = false;
    // The content decides the format, not the file's extension; anything without the Ogg mark is
    // tried as WAV.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        clip->format_ = Format::Ogg;
        ok = parseOgg(bytes, clip->length_, clip->frequency_, clip->channels_, why);
    } else {
        clip->format_ = Format::Wav;
        ok = parseWav(bytes, clip->length_, clip->frequency_, clip->channels_, why);
    }
    if (!ok) {
        if (error) *error = why;
        return nullptr;
    }
    clip->name_ = std::move(name);
    clip->bytes_ = std::move(bytes);
    return clip;
}

}  // namespace engine
