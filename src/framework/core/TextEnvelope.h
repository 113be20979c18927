#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Client::Framework {

// The wrapping that saved lists and dictionaries and the cached master files share: one UTF-8 text
// inside a short run of byte records (header, string, end), the whole working buffer in Base64.
//
//   0 | root id 1 | header id -1 | major 1 | minor 0     (1 byte, then four little-endian int32)
//   6 | object id 1 | length (7-bit groups, low first) | text bytes
//   11
//   zero bytes up to the end of the buffer (at least 256, doubled whenever a write would overflow)
class TextEnvelope {
public:
    static constexpr size_t kMinimumBuffer = 256;

    // The raw record bytes, buffer remainder included.
    [[nodiscard]] static std::vector<uint8_t> WriteRecords(std::string_view text);
    [[nodiscard]] static std::string Wrap(std::string_view text);

    // Reads the records up to the end record; whatever follows it is ignored. Nothing is returned, and
    // error says why, when the bytes are not such a record run.
    [[nodiscard]] static std::optional<std::string> ReadRecords(const std::vector<uint8_t>& bytes,
                                                                std::string* error = nullptr);
    [[nodiscard]] static std::optional<std::string> Unwrap(std::string_view base64, std::string* error = nullptr);
};

}  // namespace Client::Framework
