/*
 * Turns bytes into Base64 text and back through libcrypto's block functions. Both encoders share
 * one helper; decoding strips white space, checks length and padding, and only then hands the text
 * to the library and trims the result.
 */
#include "framework/core/Base64.h"

#include <openssl/evp.h>

namespace Client::Framework {

namespace {
std::string EncodeBytes(const unsigned char* data, size_t size) {
    // Every started group of three bytes takes four characters, so 4 bytes give 8. The library
    // also writes a closing zero, which lands on the string's own terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    if (size == 0) return out;
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Padding may only end the text: "=" or "==" in the last quartet.
bool PaddingWellPlaced(std::string_view s, size_t& padding) {
    padding = 0;
    while (padding < s.size() && padding < 2 && s[s.size() - 1 - padding] == '=') ++padding;
    // At most two signs are counted as padding, so a third one is still found here and the text is
    // refused.
    return s.substr(0, s.size() - padding).find('=') == std::string_view::npos;
}
}  // namespace

std::string Base64::Encode(const std::vector<uint8_t>& bytes) { return EncodeBytes(bytes.data(), bytes.size()); }

std::string Base64::Encode(std::string_view bytes) {
    return EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!IsSpace(c)) compact += c;
    if (compact.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!PaddingWellPlaced(compact, padding)) return std::nullopt;
    std::vector<uint8_t> out(compact.size() / 4 * 3);
    if (compact.empty()) return out;
    // Each quartet yields three bytes whatever its padding: "TQ==" decodes to 3, and taking off
    // the padding of 2 leaves the single byte "M".
    int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                  static_cast<int>(compact.size()));
    if (written < 0) return std::nullopt;
    // The block decoder counts the padding as zero bytes.
    out.resize(static_cast<size_t>(written) - padding);
    return out;
}

}  // namespace Client::Framework
