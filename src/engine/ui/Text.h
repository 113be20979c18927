#pragma once
#include <string>

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A label. The layout is kept until the text, the style or the box changes, and glyphs come from the
// shared atlas, so a label that does not change costs only its quads each frame.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    bool wrap = true;
    bool bold = false;
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;
    // The text is a source text the game translates into the player's language (off for what a player
    // typed, ids and the like).
    bool localize = true;
    // A text that overflows its box is drawn smaller, down to this size (0: three fifths of fontSize,
    // at least 12): in a box of one line before it wraps, in a box of several lines once its wrapped
    // lines overflow.
    int minFontSize = 0;
    // Drawn smaller and wrapped to fit its box (off for a line that scrolls, as a typed one does).
    bool fit = true;

    void SetText(std::string t) { text = std::move(t); }
    [[nodiscard]] const std::string& GetText() const { return text; }
    // What the label shows: its text in the player's language.
    [[nodiscard]] const std::string& shown();
    // The size the text is drawn at once fitted into its box (fontSize when it fits).
    [[nodiscard]] int fittedFontSize() const { return fittedSize_; }
    void Draw(DrawContext& ctx, const Placement& placement) override;
    // Size the text wants with the current box width (wrapping) or unbounded.
    [[nodiscard]] float preferredWidth();
    [[nodiscard]] float preferredHeight();
    [[nodiscard]] const TextLayoutResult& layout(float boxWidth, float boxHeight);
    [[nodiscard]] uint64_t layoutCount() const { return layouts_; }

private:
    TextStyle style() const;
    [[nodiscard]] int floorSize() const;
    TextLayoutResult cached_;
    std::string shown_, shownFor_;
    uint64_t shownGeneration_ = ~uint64_t{0};
    int fittedSize_ = 0;
    std::string cachedText_;
    TextStyle cachedStyle_;
    float cachedW_ = -1, cachedH_ = -1;
    uint64_t layouts_ = 0;
};

}  // namespace engine
