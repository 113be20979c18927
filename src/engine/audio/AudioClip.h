#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound loaded from the packaged resources ("Sounds/SE/click" finds Sounds/SE/click.wav or .ogg). The
// file's bytes are kept; the header gives its length, so even a run without an audio device knows when
// an effect has finished. The mixer decodes the bytes on first play.
class AudioClip {
public:
    enum class Format { Wav, Ogg };
    // Null (with the reason in error) when the bytes are not a WAV or Ogg Vorbis file.
    static std::shared_ptr<AudioClip> FromBytes(std::string name, std::vector<uint8_t> bytes,
                                                std::string* error = nullptr);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] Format format() const { return format_; }
    [[nodiscard]] double length() const { return length_; }  // seconds
    [[nodiscard]] int frequency() const { return frequency_; }
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] const std::vector<uint8_t>& bytes() const { return bytes_; }
    // Long compressed sounds (the music) are streamed: the mixer decodes them as they play instead of
    // holding the whole sound decoded. Short ones (effects) are decoded whole so they start at once.
    static constexpr double kStreamSeconds = 8.0;
    [[nodiscard]] bool streamed() const { return format_ == Format::Ogg && length_ >= kStreamSeconds; }

    // What a backend made of the bytes (the mixer's decoded sound), freed with the clip.
    std::shared_ptr<void> decoded;

private:
    AudioClip() = default;
    std::string name_;
    Format format_ = Format::Wav;
    double length_ = 0;
    int frequency_ = 0, channels_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
