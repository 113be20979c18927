#pragma once
#include <string>
#include <string_view>

namespace Client::Framework {

// MD5 through libcrypto. Only used for the saved preferences' check values, never for secrets.
class Md5 {
public:
    // 32 lower-case hexadecimal digits of the digest of the bytes of text.
    [[nodiscard]] static std::string HexDigest(std::string_view text);
};

}  // namespace Client::Framework
