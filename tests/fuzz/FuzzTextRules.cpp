// Text from outside the game: any bytes either decode as strict UTF-8 that encodes back to the same
// bytes, or are refused; a name the rule accepts is strict UTF-8 with no control, no direction
// character, something visible and no more characters than allowed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/TextRules.h"

using engine::TextRules::NameCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto decoded = engine::TextRules::Decode(input);
    if (decoded) {
        if (engine::TextRules::Encode(*decoded) != input) std::abort();
        for (char32_t c : *decoded)
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) std::abort();
    }
    const auto check = engine::TextRules::CheckName(input, 12);
    if (!decoded && check.problem != NameCheck::Problem::NotUtf8) std::abort();
    if (check.problem != NameCheck::Problem::None) {
        if (!check.cleaned.empty()) std::abort();
        return 0;
    }
    const auto name = engine::TextRules::Decode(check.cleaned);
    if (!name || name->empty() || name->size() > 12 || static_cast<int>(name->size()) != check.characters) std::abort();
    bool visible = false;
    for (char32_t c : *name) {
        if (engine::TextRules::IsControl(c) || engine::TextRules::IsBidiControl(c)) std::abort();
        if (!engine::TextRules::IsInvisible(c) && c != ' ' && c != 0x3000) visible = true;
    }
    if (!visible || name->front() == ' ' || name->back() == ' ') std::abort();
    return 0;
}
