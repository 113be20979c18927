#pragma once
// Text that comes from outside the game (typed, pasted, imported, answered by a server) is decoded
// here, strictly: a byte sequence that is not UTF-8, an overlong form, a surrogate half or a code point
// above U+10FFFF makes the whole text unreadable, so it is never stored and never exported.

#include <optional>
#include <string>
#include <string_view>

namespace engine::TextRules {

// The code points of `text`, or nothing when it is not strict UTF-8.
[[nodiscard]] std::optional<std::u32string> Decode(std::string_view text);
[[nodiscard]] bool IsStrictUtf8(std::string_view text);
[[nodiscard]] std::string Encode(std::u32string_view codePoints);

// C0 and C1 controls, DEL and the line and paragraph separators.
[[nodiscard]] bool IsControl(char32_t c);
// Characters that draw nothing: zero-width spaces and joiners, the soft hyphen, word joiners,
// invisible operators, the byte-order mark, variation selectors and the tag characters.
[[nodiscard]] bool IsInvisible(char32_t c);
// Embeddings, overrides and isolates, which reorder the text drawn after them.
[[nodiscard]] bool IsBidiControl(char32_t c);

// A name a player gives: blanks (ASCII and the ideographic space) trimmed at both ends, controls
// stripped, and refused when it is not UTF-8, holds a bidirectional control, or has nothing visible.
struct NameCheck {
    enum class Problem { None, NotUtf8, Empty, Invisible, Bidi, TooLong };
    Problem problem = Problem::None;
    std::string cleaned;            // the name to store when problem is None
    bool strippedControls = false;  // controls were taken out of the typed text
    int characters = 0;             // code points in `cleaned`
};
[[nodiscard]] NameCheck CheckName(std::string_view typed, int maxCharacters);

}  // namespace engine::TextRules
