/*
 * Turns text into Base64 of AES-128-CBC blocks and back. Encrypt fills the text with zeros to
 * whole blocks, runs the cipher and encodes the result; TryDecrypt takes the same steps in reverse
 * and reports why it failed, and Decrypt wraps it for callers content with a log line. Both
 * directions share RunCipher, which relies on its callers for the key and IV lengths and for whole
 * blocks.
 */
#include "framework/core/MasterCrypt.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "framework/core/Base64.h"

namespace Client::Framework {

namespace {
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One pass of AES-128-CBC over whole blocks, padding switched off.
std::optional<std::vector<uint8_t>> RunCipher(bool encrypt, const std::string& key, const std::string& iv,
                                              const std::vector<uint8_t>& in) {
    // The smart pointer frees the context on each of the early returns below.
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    // OpenSSL gets bare pointers without lengths and reads 16 bytes from each, so usable() must
    // have been tested before this call.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1) return std::nullopt;
    // With padding off, OpenSSL neither adds nor strips bytes, and the final step fails on a
    // partial block.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // OpenSSL may need up to one block more than the input as room for its output; the surplus is
    // cut off below.
    std::vector<uint8_t> out(in.size() + MasterCrypt::kBlock);
    int written = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(written + tail));
    return out;
}
}  // namespace

MasterCrypt::MasterCrypt(std::string key, std::string iv) : key_(std::move(key)), iv_(std::move(iv)) {}

MasterCrypt MasterCrypt::FromSettings() {
    return MasterCrypt(engine::Settings::GetString("master.cipherKey"), engine::Settings::GetString("master.cipherIv"));
}

std::string MasterCrypt::Encrypt(std::string_view text) const {
    if (!usable()) {
        engine::Log::Error("MasterCrypt: settings master.cipherKey and master.cipherIv must be 16 bytes each");
        return {};
    }
    std::vector<uint8_t> plain(text.begin(), text.end());
    // 20 bytes grow to (20 + 15) / 16 * 16 = 32; 16 bytes stay 16 and gain no extra block.
    plain.resize((plain.size() + kBlock - 1) / kBlock * kBlock, 0);  // zero-byte completion
    auto cipher = RunCipher(true, key_, iv_, plain);
    if (!cipher) {
        engine::Log::Error("MasterCrypt.Encrypt: the cipher refused the text");
        return {};
    }
    return Base64::Encode(*cipher);
}

std::optional<std::string> MasterCrypt::TryDecrypt(std::string_view base64, std::string* error) const {
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!usable()) return fail("settings master.cipherKey and master.cipherIv must be 16 bytes each");
    auto cipher = Base64::Decode(base64);
    if (!cipher) return fail("not Base64 text");
    // Tested here so that a cut-off text, say 20 bytes, gets a reason of its own instead of the
    // cipher's general refusal.
    if (cipher->size() % kBlock != 0) return fail("length is not a whole number of cipher blocks");
    auto plain = RunCipher(false, key_, iv_, *cipher);
    if (!plain) return fail("the cipher refused the text");
    // The completion bytes are zeros; a master text never ends in one of its own.
    while (!plain->empty() && plain->back() == 0) plain->pop_back();
    return std::string(plain->begin(), plain->end());
}

// An enciphered empty text and a failure both give ""; a caller that must tell them apart uses
// TryDecrypt.
std::string MasterCrypt::Decrypt(std::string_view base64) const {
    std::string error;
    auto plain = TryDecrypt(base64, &error);
    if (!plain) engine::Log::Warning("MasterCrypt.Decrypt: " + error);
    return plain.value_or("");
}

}  // namespace Client::Framework
