// The master cipher: any text decrypts to a text or a refusal; a text enciphered comes back whole
// (up to the trailing zero bytes the cipher cannot tell from its completion).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/MasterCrypt.h"

using Client::Framework::MasterCrypt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MasterCrypt crypt("Sy7RnfN7Vg7Qn1dS", "3cdaDk43ikhUUoik");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)crypt.TryDecrypt(input, &error);
    std::string plain(input);
    while (!plain.empty() && plain.back() == '\0') plain.pop_back();
    if (crypt.Decrypt(crypt.Encrypt(plain)) != plain) std::abort();
    // Key and IV of any length are refused, never used out of bounds.
    const MasterCrypt odd(std::string(input.substr(0, size % 20)), std::string(input.substr(0, size % 17)));
    (void)odd.TryDecrypt(input, &error);
    return 0;
}
