#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Client::Framework {

// The master manager's cipher for master texts: AES-128 in CBC mode, the last block completed with zero
// bytes (no other padding), Base64 outside. Key and IV are 16-byte texts from the settings
// (master.cipherKey, master.cipherIv). The cached master files are not enciphered; this serves a master
// server that hands its tables out enciphered.
class MasterCrypt {
public:
    static constexpr size_t kBlock = 16;

    MasterCrypt(std::string key, std::string iv);
    [[nodiscard]] static MasterCrypt FromSettings();

    // "" when the key or IV is unusable (logged).
    [[nodiscard]] std::string Encrypt(std::string_view text) const;
    // The text with the completion bytes removed; "" when the input is not such a cipher text (logged).
    [[nodiscard]] std::string Decrypt(std::string_view base64) const;
    [[nodiscard]] std::optional<std::string> TryDecrypt(std::string_view base64, std::string* error = nullptr) const;

    [[nodiscard]] bool usable() const { return key_.size() == kBlock && iv_.size() == kBlock; }

private:
    std::string key_;
    std::string iv_;
};

}  // namespace Client::Framework
