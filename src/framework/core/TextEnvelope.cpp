/*
 * Packs one text into a run of byte records and reads it back, with Base64 as the outer layer.
 * Writing goes from WriteRecords through a growing buffer to Wrap; reading goes from Unwrap to
 * ReadRecords, which takes the records strictly in the written order. Each read reports failure
 * instead of running past the input, and the first failure ends the parse with a reason.
 */
#include "framework/core/TextEnvelope.h"

#include <algorithm>

#include "framework/core/Base64.h"

namespace Client::Framework {

namespace {
constexpr uint8_t kHeaderRecord = 0;
constexpr uint8_t kStringRecord = 6;
constexpr uint8_t kEndRecord = 11;
constexpr int32_t kRootId = 1;
constexpr int32_t kHeaderId = -1;
constexpr int32_t kMajorVersion = 1;
constexpr int32_t kMinorVersion = 0;
constexpr int32_t kObjectId = 1;
constexpr int kMaxLengthBytes = 5;

// A growing buffer that hands out its whole capacity, as the envelope carries it.
class RecordWriter {
public:
    void Byte(uint8_t b) { Bytes(&b, 1); }
    void Int32(int32_t v) {
        uint8_t le[4];
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) le[i] = static_cast<uint8_t>(u >> (8 * i));
        Bytes(le, 4);
    }
    // Seven bits per byte, low group first, with the top bit set while more follow: 300 is written
    // as 0xAC 0x02, and 0 as a single zero byte.
    void Length(uint32_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    void Bytes(const void* data, size_t n) {
        Reserve(used_ + n);
        std::copy_n(static_cast<const uint8_t*>(data), n, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += n;
    }
    // Hands over the buffer at its full size, not cut to used_, so the zero remainder becomes part
    // of the output. The writer is spent afterwards.
    [[nodiscard]] std::vector<uint8_t> Take() { return std::move(buffer_); }

private:
    void Reserve(size_t needed) {
        if (needed <= buffer_.size()) return;
        // Takes the largest of the need, double the size and the minimum. A 300-byte text starts
        // at offset 24, so 324 bytes are needed while 256 are held, and the buffer grows to 512.
        // The zero fill makes the remainder predictable.
        buffer_.resize(std::max({needed, buffer_.size() * 2, TextEnvelope::kMinimumBuffer}), 0);
    }
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
};

class RecordReader {
public:
    explicit RecordReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    bool Byte(uint8_t& out) {
        if (pos_ >= bytes_.size()) return false;
        out = bytes_[pos_++];
        return true;
    }
    bool Int32(int32_t& out) {
        // pos_ never passes the size, so this unsigned subtraction cannot wrap; the same holds in
        // Text.
        if (bytes_.size() - pos_ < 4) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        out = static_cast<int32_t>(u);
        return true;
    }
    bool Length(uint32_t& out) {
        out = 0;
        for (int i = 0; i < kMaxLengthBytes; ++i) {
            uint8_t b = 0;
            if (!Byte(b)) return false;
            // The fifth byte supplies bits 28 to 31, so only its low four bits may be set; this
            // also rules out a sixth byte.
            if (i == kMaxLengthBytes - 1 && b > 0x0f) return false;  // more than 32 bits
            out |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Text(uint32_t n, std::string& out) {
        // Compared with what is left before anything is copied, so a huge claimed length allocates
        // nothing.
        if (bytes_.size() - pos_ < n) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }

private:
    // Held by reference: the bytes must outlive the reader.
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

std::optional<std::string> Refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}
}  // namespace

std::vector<uint8_t> TextEnvelope::WriteRecords(std::string_view text) {
    RecordWriter w;
    w.Byte(kHeaderRecord);
    w.Int32(kRootId);
    w.Int32(kHeaderId);
    w.Int32(kMajorVersion);
    w.Int32(kMinorVersion);
    w.Byte(kStringRecord);
    w.Int32(kObjectId);
    w.Length(static_cast<uint32_t>(text.size()));
    w.Bytes(text.data(), text.size());
    w.Byte(kEndRecord);
    return w.Take();
}

std::string TextEnvelope::Wrap(std::string_view text) { return Base64::Encode(WriteRecords(text)); }

std::optional<std::string> TextEnvelope::ReadRecords(const std::vector<uint8_t>& bytes, std::string* error) {
    RecordReader r(bytes);
    uint8_t type = 0xff;
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0, objectId = 0;
    if (!r.Byte(type) || type != kHeaderRecord) return Refuse(error, "no header record at the start");
    // The two ids are read to move past them but not compared; only the version decides whether
    // the layout is known.
    if (!r.Int32(rootId) || !r.Int32(headerId) || !r.Int32(major) || !r.Int32(minor))
        return Refuse(error, "header record cut short");
    if (major != kMajorVersion || minor != kMinorVersion) return Refuse(error, "unknown record version");
    if (!r.Byte(type) || type != kStringRecord) return Refuse(error, "no string record after the header");
    if (!r.Int32(objectId)) return Refuse(error, "string record cut short");
    uint32_t length = 0;
    if (!r.Length(length)) return Refuse(error, "string length is not a valid 7-bit encoded number");
    std::string text;
    if (!r.Text(length, text)) return Refuse(error, "string record is shorter than its length");
    // The end record must directly follow the text, which catches a length that is too small
    // unless the next text byte happens to equal the marker.
    if (!r.Byte(type) || type != kEndRecord) return Refuse(error, "no end record after the string");
    return text;
}

std::optional<std::string> TextEnvelope::Unwrap(std::string_view base64, std::string* error) {
    auto bytes = Base64::Decode(base64);
    if (!bytes) return Refuse(error, "not Base64 text");
    return ReadRecords(*bytes, error);
}

}  // namespace Client::Framework
