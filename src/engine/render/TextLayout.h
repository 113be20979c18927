#pragma once
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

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
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lines = 0;
};

// Lays out a label: rich-text tags <color=#rrggbb[aa]|name>, <size=N>, <b> and their closing tags,
// wrapping at spaces for Latin words and between any two CJK characters, then aligns the lines.
TextLayoutResult LayoutText(const std::string& text, const TextStyle& style, float boxWidth, float boxHeight);
// The text without rich-text tags.
std::string StripRichText(const std::string& text);

template <> struct EnumNames<TextAnchor> {
    static constexpr EnumName<TextAnchor> table[] = {{TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"}, {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"}, {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"}, {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"}, {TextAnchor::LowerRight, "LowerRight"}};
};

}  // namespace engine
