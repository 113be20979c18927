#pragma once
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextStyle {
    int fontSize = 24;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    bool wrap = true;
    bool bold = false;
    bool operator==(const TextStyle&) const = default;
};

// One glyph to draw: its atlas rectangle and its place in the box (origin top-left, y down).
struct GlyphQuad {
    Texture* page = nullptr;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    float x = 0, y = 0;
    Color color;
    float slant = 0;     // horizontal lean per pixel of height above the baseline (italic)
    float baseline = 0;  // the baseline's distance below the quad's top
};

// How far an italic glyph leans: about 12 degrees.
inline constexpr float ItalicSlant = 0.21f;

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lines = 0;
    std::vector<std::string> lineTexts;  // the characters laid out on each line, without markup
};

// Lays out a label. Rich-text tags: <color=#rrggbb[aa]|name>, <size=N>, <b>, <i> and their closing
// tags; an unknown tag shows as typed, and a text whose tags do not nest shows entirely as typed.
// Lines wrap at spaces and between CJK characters (never inside a Latin word), with no closing
// punctuation at a line's start, no opening bracket at its end, and no paragraph ending on a line of
// fewer than four characters when the line above can spare some (the two lines are then balanced).
// Then the lines are aligned.
TextLayoutResult LayoutText(const std::string& text, const TextStyle& style, float boxWidth, float boxHeight);
// The characters a text shows: the text without the rich-text tags it applies.
std::string StripRichText(const std::string& text);

template <>
struct EnumNames<TextAnchor> {
    static constexpr EnumName<TextAnchor> table[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
};

}  // namespace engine
