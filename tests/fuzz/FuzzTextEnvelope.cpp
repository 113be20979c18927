// The text envelope of saved lists and cached tables: any text unwraps to a text or a refusal, and
// whatever unwraps wraps back to the same envelope content.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/TextEnvelope.h"

using Client::Framework::TextEnvelope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto text = TextEnvelope::Unwrap(input, &error)) {
        if (TextEnvelope::Unwrap(TextEnvelope::Wrap(*text)) != *text) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    const std::vector<uint8_t> bytes(data, data + size);
    (void)TextEnvelope::ReadRecords(bytes);
    if (TextEnvelope::Unwrap(TextEnvelope::Wrap(input)) != std::string(input)) std::abort();
    return 0;
}
