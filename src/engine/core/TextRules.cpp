/*
 * Converts between UTF-8 bytes and code points, and builds the name check on top. CheckName runs
 * the whole path: decode, trim, strip controls, trim again, classify, then encode what is left. It
 * works on code points throughout, so the length limit counts a one-byte and a four-byte character
 * alike. No state is kept between calls.
 */
#include "engine/core/TextRules.h"

#include "engine/render/Font.h"

namespace engine::TextRules {

std::optional<std::u32string> Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0, least = 0;
        // The lead byte gives the sequence length and its own payload bits. `least` is the
        // smallest code point that needs that length, so the test after the loop can refuse a
        // longer form than necessary.
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, cp = c & 0x1F, least = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, cp = c & 0x0F, least = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, cp = c & 0x07, least = 0x10000;
        else
            return std::nullopt;                            // a continuation byte, C0/C1 (overlong) or F5..FF
        if (i + extra >= text.size()) return std::nullopt;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return std::nullopt;
            // Six bits per continuation byte: E2 82 AC starts with cp = 2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // E0 9F BF would give 0x7FF, below the 0x800 a three-byte form needs; F4 90 80 80 would
        // give 0x110000, above the last code point.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool IsStrictUtf8(std::string_view text) { return Decode(text).has_value(); }

std::string Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) out += EncodeUtf8(c);
    return out;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

bool IsInvisible(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           c == 0x180E || (c >= 0x180B && c <= 0x180D) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool IsBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

NameCheck CheckName(std::string_view typed, int maxCharacters) {
    NameCheck check;
    auto decoded = Decode(typed);
    if (!decoded) {
        check.problem = NameCheck::Problem::NotUtf8;
        return check;
    }
    // Blanks at the ends (a tab or the line break of a pasted name among them) go without a word;
    // controls inside the name are taken out and the player is told.
    auto blank = [](char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x3000; };
    auto trim = [&](std::u32string& s) {
        size_t first = 0, last = s.size();
        while (first < last && blank(s[first])) ++first;
        while (last > first && blank(s[last - 1])) --last;
        s = s.substr(first, last - first);
    };
    trim(*decoded);
    std::u32string kept;
    for (char32_t c : *decoded) {
        if (IsControl(c))
            check.strippedControls = true;
        else
            kept.push_back(c);
    }
    // Removing a control can expose a blank behind it: U+0001, space, 'A' passes the first trim
    // untouched and loses the space only now.
    trim(kept);
    const std::u32string& name = kept;
    bool visible = false;
    for (char32_t c : name) {
        // Tested before the visibility verdict because U+2066 to U+2069 also count as invisible,
        // and such a name must be reported as Bidi.
        if (IsBidiControl(c)) {
            check.problem = NameCheck::Problem::Bidi;
            return check;
        }
        if (!IsInvisible(c) && !blank(c)) visible = true;
    }
    if (name.empty())
        check.problem = NameCheck::Problem::Empty;
    else if (!visible)
        check.problem = NameCheck::Problem::Invisible;
    else if (static_cast<int>(name.size()) > maxCharacters)
        check.problem = NameCheck::Problem::TooLong;
    // A name that is too long still reports its length while `cleaned` stays empty; the NotUtf8
    // and Bidi returns leave the count at 0.
    check.characters = static_cast<int>(name.size());
    if (check.problem == NameCheck::Problem::None) check.cleaned = Encode(name);
    return check;
}

}  // namespace engine::TextRules
