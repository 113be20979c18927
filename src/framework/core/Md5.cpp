/*
 * Computes an MD5 digest through libcrypto and spells it in hexadecimal, giving an empty string if
 * the library reports failure.
 */
#include "framework/core/Md5.h"

#include <openssl/evp.h>

namespace Client::Framework {

std::string Md5::HexDigest(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: the byte 0x4f becomes "4f".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0f];
    }
    return out;
}

}  // namespace Client::Framework
