#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Client::Framework {

// Standard-alphabet Base64 with padding, on one line, through libcrypto.
class Base64 {
public:
    [[nodiscard]] static std::string Encode(const std::vector<uint8_t>& bytes);
    [[nodiscard]] static std::string Encode(std::string_view bytes);
    // Line breaks and surrounding white space are ignored (files written by hand); any other character
    // outside the alphabet, a length that is not a multiple of four or misplaced padding gives nothing.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace Client::Framework
