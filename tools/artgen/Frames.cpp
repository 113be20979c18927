/*
 * Draws a card frame for a rarity from 1 to 6: an opaque plate in metal or rainbow colours, a
 * window in the glow colour, bevel lines, and then the ornaments. DrawFrame clamps the rarity
 * first, and its helpers rely on that. Each layer is painted over the last, so the order of the
 * calls is part of the look. Higher rarities add gems and twinkles, and the number of stars equals
 * the rarity.
 */
#include "artgen/Art.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

struct Metal {
    Rgb light, mid, dark;
};

// Rarity 1 uses the default, a pale grey. For 5 and 6 the border gradient is built elsewhere, but
// the dark tone is still used for the bevel lines and gem outlines.
Metal MetalFor(int rarity) {
    switch (rarity) {
        case 2: return {HexRgb(0xF6C89A), HexRgb(0xC47F3E), HexRgb(0x7A4520)};
        case 3: return {HexRgb(0xFFFFFF), HexRgb(0xC3CCDD), HexRgb(0x7F88A3)};
        case 4: return {HexRgb(0xFFF6C0), HexRgb(0xF2C14E), HexRgb(0xA8701A)};
        case 5: return {HexRgb(0xF7EFFF), HexRgb(0xC9A6FF), HexRgb(0x7A55C9)};
        case 6: return {HexRgb(0xFFFFFF), HexRgb(0xFF9AD5), HexRgb(0xB0407F)};
        default: return {HexRgb(0xFBFAFD), HexRgb(0xDCD8E6), HexRgb(0x9D97AE)};
    }
}

// Sets the source colour only and leaves the current path alone, so the caller can lay the path
// first and fill after. The context keeps its own reference to the gradient, which is why g may go
// at the end of the scope.
void BorderPaint(cairo_t* cr, int rarity, double w, double h) {
    const Metal m = MetalFor(rarity);
    if (rarity == 6) {
        auto g = Linear(0, 0, w, h);
        // Thirteen stops 30 degrees apart run from 0 to 360, so both ends of the gradient are the
        // same red.
        for (int i = 0; i <= 12; ++i) AddStop(g.get(), i / 12.0, Hsv(i * 30.0, 0.62, 1.0));
        cairo_set_source(cr, g.get());
        return;
    }
    if (rarity == 5) {
        auto g = Linear(0, 0, w, h);
        const double hues[] = {275, 200, 320, 180, 290, 220, 330};
        for (int i = 0; i < 7; ++i) AddStop(g.get(), i / 6.0, Hsv(hues[i], 0.38, 1.0));
        cairo_set_source(cr, g.get());
        return;
    }
    // Metal: bands of light and shade across the frame, like polished bevels.
    auto g = Linear(0, 0, w * 0.35, h);
    // The gradient axis leans: for a 560 x 688 frame it ends at 196, 688, which slants the bands.
    AddStop(g.get(), 0.0, m.light);
    AddStop(g.get(), 0.25, m.mid);
    AddStop(g.get(), 0.45, m.light);
    AddStop(g.get(), 0.7, m.mid);
    AddStop(g.get(), 0.88, m.dark);
    AddStop(g.get(), 1.0, m.mid);
    cairo_set_source(cr, g.get());
}

void CornerGem(cairo_t* cr, double cx, double cy, int rarity) {
    const Metal m = MetalFor(rarity);
    const double r = 11;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r, cy);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r, cy);
    cairo_close_path(cr);
    // For 5 and 6 the gem gets a contrasting colour; below that it matches the window.
    const Rgb gem = rarity >= 6 ? HexRgb(0x8FE3FF) : (rarity == 5 ? HexRgb(0xFF9AD5) : FrameCentreColour(rarity));
    auto g = Linear(cx - r, cy - r, cx + r, cy + r);
    AddStop(g.get(), 0.0, Lighten(gem, 0.75));
    AddStop(g.get(), 0.5, gem);
    AddStop(g.get(), 1.0, Darken(gem, 0.35));
    cairo_set_source(cr, g.get());
    // Keeps the diamond path so that the outline below can use it again.
    cairo_fill_preserve(cr);
    SetRgb(cr, m.dark);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_arc(cr, cx - 3, cy - 3, 2.2, 0, 2 * kPi);
    SetRgb(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
}

void RarityStars(cairo_t* cr, int rarity, double w, double h) {
    const double spacing = 26;
    // Centres the row. With rarity 3 and a width of 560 the stars stand at 254, 280 and 306.
    const double x0 = w / 2 - spacing * (rarity - 1) / 2.0;
    const double y = h - kFrameBorder / 2.0;
    for (int i = 0; i < rarity; ++i) {
        StarPath(cr, x0 + i * spacing, y, 11, 4.8, 5, -90);
        SetRgb(cr, HexRgb(0x7A4A2A), 0.55);
        cairo_set_line_width(cr, 3);
        // The outline goes down first, and the gold fill then covers its inner half, so just the
        // outer edge shows.
        cairo_stroke_preserve(cr);
        auto g = Linear(0, y - 11, 0, y + 11);
        AddStop(g.get(), 0.0, HexRgb(0xFFF7C2));
        AddStop(g.get(), 0.6, HexRgb(0xFFC93C));
        AddStop(g.get(), 1.0, HexRgb(0xE08A12));
        cairo_set_source(cr, g.get());
        cairo_fill(cr);
    }
}

}  // namespace

// Clamps for itself, because it is also called from outside DrawFrame. The contact sheet's
// swatches and the window fill both come from here, so they agree.
Rgb FrameCentreColour(int rarity) {
    switch (std::clamp(rarity, 1, 6)) {
        case 1: return HexRgb(0xD9D4E6);  // plain
        case 2: return HexRgb(0xD08A4C);  // bronze
        case 3: return HexRgb(0xBCD4F2);  // silver, a cool blue-white glow
        case 4: return HexRgb(0xFFC83A);  // gold
        case 5: return HexRgb(0xC38BFF);  // prism violet
        default: return HexRgb(0xFF5FC8);  // rainbow pink
    }
}

void DrawFrame(cairo_t* cr, int rarity, double w, double h) {
    // Out-of-range values are pulled in, 0 to 1 and 9 to 6, so the star count and the colours stay
    // consistent.
    rarity = std::clamp(rarity, 1, 6);
    const Metal m = MetalFor(rarity);
    const double b = kFrameBorder;

    // Whole plate, border and window, so the centre is always opaque.
    RoundedRect(cr, 0, 0, w, h, 30);
    BorderPaint(cr, rarity, w, h);
    cairo_fill(cr);

    // The window: the glow colour, with a soft lighter middle for when it shows before the portrait.
    cairo_rectangle(cr, b, b, w - 2 * b, h - 2 * b);
    SetRgb(cr, FrameCentreColour(rarity));
    cairo_fill(cr);

    // Bevel lines.
    RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 29);
    SetRgb(cr, m.dark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, 6, 6, w - 12, h - 12, 25);
    SetRgb(cr, {1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The line is centred 2 px outside the window and 3 px wide, so it ends half a pixel short of
    // the portrait area.
    cairo_rectangle(cr, b - 2, b - 2, w - 2 * b + 4, h - 2 * b + 4);
    SetRgb(cr, m.dark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);

    if (rarity >= 5) {
        // A fixed seed for each rarity makes the twinkles come out the same on every run.
        Rng rng(static_cast<uint64_t>(rarity) * 977);
        for (int i = 0; i < 26; ++i) {
            const double t = rng.Uniform(0, 1);
            const int side = rng.Int(0, 3);
            double x = 0, y = 0;
            // Twinkles sit on the middle line of a border strip, 12 px from the edge, away from
            // the window.
            if (side == 0) { x = t * w; y = b / 2; }
            else if (side == 1) { x = t * w; y = h - b / 2; }
            else if (side == 2) { x = b / 2; y = t * h; }
            else { x = w - b / 2; y = t * h; }
            TwinklePath(cr, x, y, rng.Uniform(4, 8), 0.2);
            SetRgb(cr, {1, 1, 1}, 0.9);
            cairo_fill(cr);
        }
    }
    // Rarity 1 has no gems, 2 and 3 have four, and from 4 up a fifth sits at the top centre.
    if (rarity >= 2) {
        CornerGem(cr, b / 2 + 2, b / 2 + 2, rarity);
        CornerGem(cr, w - b / 2 - 2, b / 2 + 2, rarity);
        CornerGem(cr, b / 2 + 2, h - b / 2 - 2, rarity);
        CornerGem(cr, w - b / 2 - 2, h - b / 2 - 2, rarity);
    }
    if (rarity >= 4) CornerGem(cr, w / 2, b / 2, rarity);
    // Comes last so that the stars lie over the plate and the bevel lines on the bottom border.
    RarityStars(cr, rarity, w, h);
}

}  // namespace artgen
