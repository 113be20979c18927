/*
 * Paints shop products, an empty slot and a card back onto a cairo context that the caller
 * supplies. DrawProduct lays down a soft shadow and then picks a coin pile, gem pile, card pack or
 * gift box; the coin and gem painters serve both the piles and the gift box. Product art is laid
 * out in fractions of the side s, while the slot and card back mix fractions of width and height
 * with fixed margins and line widths. Everything is painted back to front, so the order of calls
 * decides what covers what. Transforms, clips and dashes are undone before a painter returns, but
 * the source colour and line width are left changed.
 */
#include "artgen/Art.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

// Squashes a circle of radius rx vertically by ry / rx to get an ellipse, so rx must not be zero.
// For a product of side 100, rx is 36 and ry is 6, giving a vertical scale of 1/6. The source is
// set after the scale because cairo fixes a pattern to the user space in force at that moment;
// this makes the fade flatten with the outline.
void Shadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, ry / rx);
    auto g = Radial(0, 0, 0, rx);
    AddStop(g.get(), 0.0, HexRgb(0x6B4A6E), 0.35);
    AddStop(g.get(), 1.0, HexRgb(0x6B4A6E), 0.0);
    cairo_set_source(cr, g.get());
    cairo_arc(cr, 0, 0, rx, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawCardPack(cairo_t* cr, double s) {
    // Two fanned cards behind a foil pack.
    for (int k = 0; k < 2; ++k) {
        // Saving inside the loop keeps the second card's rotation from adding to the first. The
        // cards reach further above the pivot than below it, so the -16 and 14 degree tilts spread
        // their tops apart.
        cairo_save(cr);
        cairo_translate(cr, s * 0.5, s * 0.55);
        cairo_rotate(cr, Radians(k == 0 ? -16 : 14));
        RoundedRect(cr, -s * 0.2, -s * 0.3, s * 0.4, s * 0.52, s * 0.04);
        SetRgb(cr, k == 0 ? HexRgb(0xB9A3F0) : HexRgb(0x8FD0FF));
        // The preserving fill keeps the outline so that the stroke can reuse it; a plain fill
        // would clear the path and leave no border.
        cairo_fill_preserve(cr);
        SetRgb(cr, {1, 1, 1});
        cairo_set_line_width(cr, s * 0.015);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, s * 0.5, s * 0.55);
    RoundedRect(cr, -s * 0.24, -s * 0.34, s * 0.48, s * 0.62, s * 0.05);
    // These points are opposite corners of the pack in the translated space, so the pale band at
    // 0.55 runs diagonally across the foil just past its middle.
    auto foil = Linear(-s * 0.24, -s * 0.34, s * 0.24, s * 0.28);
    AddStop(foil.get(), 0.0, HexRgb(0xFFD1E8));
    AddStop(foil.get(), 0.35, HexRgb(0xFF7FB5));
    AddStop(foil.get(), 0.55, HexRgb(0xFFE3F0));
    AddStop(foil.get(), 1.0, HexRgb(0xD45A95));
    cairo_set_source(cr, foil.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, HexRgb(0x9C3A6A));
    cairo_set_line_width(cr, s * 0.012);
    cairo_stroke(cr);
    // Crimped ends of the pack.
    for (int e = 0; e < 2; ++e) {
        const double y = e == 0 ? -s * 0.31 : s * 0.25;
        // Eight ticks, 0.06 s apart, run from -0.21 s to 0.21 s and so stay inside the pack's half
        // width of 0.24 s. They gather in one path and are stroked once for each end.
        for (int i = 0; i < 8; ++i) {
            const double x = -s * 0.21 + i * s * 0.06;
            cairo_move_to(cr, x, y - s * 0.02);
            cairo_line_to(cr, x, y + s * 0.02);
        }
        SetRgb(cr, {1, 1, 1}, 0.7);
        cairo_set_line_width(cr, s * 0.008);
        cairo_stroke(cr);
    }
    StarPath(cr, 0, -s * 0.03, s * 0.13, s * 0.055, 5, -90);
    SetRgb(cr, HexRgb(0xFFE066));
    cairo_fill_preserve(cr);
    SetRgb(cr, HexRgb(0xC98A12));
    cairo_set_line_width(cr, s * 0.01);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The translation has been restored by now, so this position is measured from the canvas
    // corner and not from the pack's pivot.
    Sparkle(cr, s * 0.78, s * 0.22, s * 0.09, HexRgb(0xFFF2A0));
}

void DrawGiftBox(cairo_t* cr, double s) {
    const double x = s * 0.2, y = s * 0.42, w = s * 0.6, h = s * 0.44;
    RoundedRect(cr, x, y, w, h, s * 0.03);
    auto g = Linear(0, y, 0, y + h);
    AddStop(g.get(), 0.0, HexRgb(0xC7B4FF));
    AddStop(g.get(), 1.0, HexRgb(0x8D72E0));
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
    // The lid sticks out 0.04 s on each side and spans 0.32 s to 0.46 s, overlapping the body that
    // starts at 0.42 s, so no gap shows between them.
    RoundedRect(cr, x - s * 0.04, y - s * 0.1, w + s * 0.08, s * 0.14, s * 0.03);
    SetRgb(cr, HexRgb(0xB39CFF));
    cairo_fill(cr);
    // Ribbon.
    SetRgb(cr, HexRgb(0xFF6FA8));
    cairo_rectangle(cr, s * 0.45, y - s * 0.1, s * 0.1, h + s * 0.1);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, s * 0.5, y - s * 0.1);
        // A scale of -1 mirrors one bow loop about the box's centre line, so a single curve serves
        // both sides. The translation has to come first, or the mirror would act about the canvas
        // edge.
        cairo_scale(cr, side, 1);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, s * 0.05, -s * 0.18, s * 0.24, -s * 0.16, s * 0.16, -s * 0.02);
        cairo_close_path(cr);
        SetRgb(cr, HexRgb(0xFF6FA8));
        cairo_fill_preserve(cr);
        SetRgb(cr, HexRgb(0xC23F78));
        cairo_set_line_width(cr, s * 0.01);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    DrawCoin(cr, s * 0.2, s * 0.8, s * 0.1);
    DrawGemStone(cr, s * 0.82, s * 0.78, s * 0.1, 200);
    Sparkle(cr, s * 0.8, s * 0.25, s * 0.08, HexRgb(0xFFF2A0));
    Sparkle(cr, s * 0.18, s * 0.3, s * 0.06, HexRgb(0xFFD1E8));
}

}  // namespace

// Draws a coin from back to front: rim, face, inner ring, star and highlight. The path must be
// empty on entry, because cairo_arc would otherwise draw a line from the current point to the
// start of its arc.
void DrawCoin(cairo_t* cr, double cx, double cy, double r) {
    // This darker disc sits 0.08 r lower than the face, and the crescent left showing below gives
    // the coin its thickness.
    cairo_arc(cr, cx, cy + r * 0.08, r, 0, 2 * kPi);
    SetRgb(cr, HexRgb(0xB5780F));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    auto g = Linear(cx - r, cy - r, cx + r, cy + r);
    AddStop(g.get(), 0.0, HexRgb(0xFFF4B0));
    AddStop(g.get(), 0.45, HexRgb(0xFFCF3F));
    AddStop(g.get(), 1.0, HexRgb(0xE39A16));
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, HexRgb(0xA86A0C));
    // The minimum widths stop the outlines from thinning away on small coins: at r = 10 this one
    // would be 0.7 but is raised to 1.
    cairo_set_line_width(cr, std::max(1.0, r * 0.07));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.74, 0, 2 * kPi);
    SetRgb(cr, HexRgb(0xC98A12), 0.8);
    cairo_set_line_width(cr, std::max(1.0, r * 0.05));
    cairo_stroke(cr);
    StarPath(cr, cx, cy + r * 0.03, r * 0.45, r * 0.2, 5, -90);
    SetRgb(cr, HexRgb(0xFFF0A0));
    cairo_fill_preserve(cr);
    SetRgb(cr, HexRgb(0xC98A12));
    cairo_set_line_width(cr, std::max(0.8, r * 0.04));
    cairo_stroke(cr);
    EllipsePath(cr, cx - r * 0.4, cy - r * 0.45, r * 0.22, r * 0.1, -40);
    SetRgb(cr, {1, 1, 1}, 0.8);
    cairo_fill(cr);
}

void DrawGemStone(cairo_t* cr, double cx, double cy, double r, double hue) {
    // The three tones derive from one hue in degrees, so a caller picks only that. A hue of 0, the
    // last in the gem pile's table, passes -10 to Hsv for the pale tone.
    const Rgb base = Hsv(hue, 0.55, 1.0);
    const Rgb deep = Hsv(hue + 15, 0.75, 0.75);
    const Rgb pale = Hsv(hue - 10, 0.2, 1.0);
    // Crown and pavilion facets of a brilliant cut seen from the side.
    const double top = cy - r * 0.62, girdle = cy - r * 0.18, bottom = cy + r * 0.92;
    // Drops any path left by the caller, which would otherwise be filled and stroked along with
    // the gem.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.55, top);
    cairo_line_to(cr, cx + r * 0.55, top);
    cairo_line_to(cr, cx + r, girdle);
    cairo_line_to(cr, cx, bottom);
    cairo_line_to(cr, cx - r, girdle);
    cairo_close_path(cr);
    SetRgb(cr, base);
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(deep, 0.3));
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    cairo_stroke(cr);
    // Lays one translucent triangle over the base silhouette. The calls below go from pale on the
    // left to deep on the right, and the gaps they leave between facets show the base colour as a
    // middle tone.
    auto facet = [&](double x0, double y0, double x1, double y1, double x2, double y2, const Rgb& c, double a) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_close_path(cr);
        SetRgb(cr, c, a);
        cairo_fill(cr);
    };
    facet(cx - r * 0.55, top, cx - r * 0.15, girdle, cx - r, girdle, pale, 0.8);
    facet(cx - r * 0.55, top, cx + r * 0.55, top, cx - r * 0.15, girdle, Lighten(base, 0.35), 0.9);
    facet(cx + r * 0.55, top, cx + r, girdle, cx + r * 0.3, girdle, deep, 0.55);
    facet(cx - r, girdle, cx - r * 0.15, girdle, cx, bottom, Lighten(base, 0.2), 0.7);
    facet(cx + r * 0.3, girdle, cx + r, girdle, cx, bottom, deep, 0.8);
    cairo_set_line_width(cr, std::max(0.8, r * 0.03));
    SetRgb(cr, {1, 1, 1}, 0.5);
    cairo_move_to(cr, cx - r, girdle);
    cairo_line_to(cr, cx + r, girdle);
    cairo_stroke(cr);
    TwinklePath(cr, cx - r * 0.35, top + r * 0.12, r * 0.3, 0.2);
    SetRgb(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
}

void DrawProduct(cairo_t* cr, const ProductArt& product, double s) {
    // The clamp keeps size within the index range of the tables below, whose entry 0 is a filler
    // that is never read. Sizes of 0 or less draw as 1 and those above 3 draw as 3.
    const int size = std::clamp(product.size, 1, 3);
    Shadow(cr, s * 0.5, s * 0.88, s * 0.36, s * 0.06);
    switch (product.look) {
        case ProductLook::CoinPile: {
            const int rows[] = {0, 3, 6, 10};
            const int n = rows[size];
            // Counting down paints coin 0 last, so it ends up in front of the rest.
            for (int i = n - 1; i >= 0; --i) {
                const double spread = size == 1 ? 0.16 : 0.22;
                const double x = s * (0.5 + spread * std::sin(i * 2.39) * (i == 0 ? 0 : 1));
                // Coins climb 0.05 within each group of four, and later groups start higher. Coin
                // 9 lands at 0.72 - 0.05 - 0.12 - 0.1 = 0.45 of the side, while coin 0 stays at
                // 0.72.
                const double y = s * (0.72 - 0.05 * (i % 4) - (i >= 4 ? 0.12 : 0.0) - (i >= 8 ? 0.1 : 0.0));
                DrawCoin(cr, x, y, s * (size == 3 ? 0.15 : 0.17));
            }
            if (size == 3) Sparkle(cr, s * 0.8, s * 0.2, s * 0.1, HexRgb(0xFFF2A0));
            break;
        }
        case ProductLook::GemPile: {
            const int counts[] = {0, 1, 3, 6};
            const int n = counts[size];
            const double hues[] = {330, 200, 280, 160, 40, 0};
            for (int i = n - 1; i >= 0; --i) {
                const double x = n == 1 ? 0.5 : 0.5 + 0.22 * std::cos(i * 2.1 + 0.4);
                // Gem 0 is raised by a further 0.08, even when alone: a single gem has its centre
                // at 0.52 - 0.08 = 0.44.
                const double y = n == 1 ? 0.52 : 0.62 - 0.12 * std::sin(i * 2.1 + 0.4) * 0.8 - (i == 0 ? 0.08 : 0);
                DrawGemStone(cr, s * x, s * y, s * (n == 1 ? 0.3 : 0.18), hues[i % 6]);
            }
            Sparkle(cr, s * 0.78, s * 0.2, s * 0.08, {1, 1, 1});
            break;
        }
        case ProductLook::CardPack: DrawCardPack(cr, s); break;
        // Any look without its own case becomes a gift box. Neither this nor the card pack uses
        // size.
        default: DrawGiftBox(cr, s); break;
    }
}

void DrawEmptySlot(cairo_t* cr, double w, double h) {
    RoundedRect(cr, 8, 8, w - 16, h - 16, 36);
    auto g = Linear(0, 0, 0, h);
    AddStop(g.get(), 0.0, HexRgb(0xF4EEFA));
    AddStop(g.get(), 1.0, HexRgb(0xE4DAF0));
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    const double dash[] = {26, 16};
    cairo_set_dash(cr, dash, 2, 0);
    SetRgb(cr, HexRgb(0xBBA8D6));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // There is no save and restore here, so the dash must be cleared by hand, or the plus sign
    // stroked at the end would be broken up as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    // A soft silhouette and a plus: "put an idol here".
    const double cx = w / 2, cy = h * 0.45;
    cairo_arc(cr, cx, cy - h * 0.08, w * 0.14, 0, 2 * kPi);
    SetRgb(cr, HexRgb(0xD6C8EA));
    cairo_fill(cr);
    cairo_move_to(cr, cx - w * 0.26, cy + h * 0.2);
    cairo_curve_to(cr, cx - w * 0.24, cy + h * 0.05, cx + w * 0.24, cy + h * 0.05, cx + w * 0.26, cy + h * 0.2);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, cx, h * 0.8, w * 0.09, 0, 2 * kPi);
    SetRgb(cr, HexRgb(0xBBA8D6));
    cairo_fill(cr);
    SetRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, w * 0.025);
    // Both arms are measured from the width, so the plus stays square whatever the slot's
    // proportions. Each arm reaches half the disc's radius.
    cairo_move_to(cr, cx - w * 0.045, h * 0.8);
    cairo_line_to(cr, cx + w * 0.045, h * 0.8);
    cairo_move_to(cr, cx, h * 0.8 - w * 0.045);
    cairo_line_to(cr, cx, h * 0.8 + w * 0.045);
    cairo_stroke(cr);
}

void DrawCardBack(cairo_t* cr, double w, double h) {
    RoundedRect(cr, 0, 0, w, h, 34);
    auto g = Linear(0, 0, w, h);
    AddStop(g.get(), 0.0, HexRgb(0xFFB3D1));
    AddStop(g.get(), 0.5, HexRgb(0xC9A6FF));
    AddStop(g.get(), 1.0, HexRgb(0x8FC4FF));
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
    // Diamond lattice.
    cairo_save(cr);
    RoundedRect(cr, 24, 24, w - 48, h - 48, 22);
    // Clipping consumes the path, so the same rectangle is built again below for the border. That
    // border is stroked after the restore, or the clip would cut off its outer half.
    cairo_clip(cr);
    SetRgb(cr, {1, 1, 1}, 0.22);
    cairo_set_line_width(cr, 3);
    // Each line moves h sideways over a height of h, giving 45 degree diagonals 48 apart. Starts
    // from -960 to 1392 cover a card up to about 960 high and 1392 wide; a larger one needs a
    // wider range.
    for (int i = -20; i < 30; ++i) {
        cairo_move_to(cr, i * 48.0, 0);
        cairo_line_to(cr, i * 48.0 + h, h);
        cairo_move_to(cr, i * 48.0, h);
        cairo_line_to(cr, i * 48.0 + h, 0);
    }
    // One stroke for the whole lattice keeps the crossings at the same 0.22 opacity as the lines.
    cairo_stroke(cr);
    cairo_restore(cr);
    RoundedRect(cr, 24, 24, w - 48, h - 48, 22);
    SetRgb(cr, {1, 1, 1}, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    RoundedRect(cr, 36, 36, w - 72, h - 72, 16);
    SetRgb(cr, {1, 1, 1}, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Emblem: a rose of light inside a circle.
    const double cx = w / 2, cy = h / 2, r = w * 0.26;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    SetRgb(cr, {1, 1, 1}, 0.92);
    cairo_fill_preserve(cr);
    SetRgb(cr, HexRgb(0xE07AB0));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int ring = 0; ring < 3; ++ring) {
        const int petals = 5 + ring;
        // Rings hold 5, 6 and 7 petals and shrink from 0.72 r to 0.52 r and 0.32 r. The largest is
        // painted first so that the inner ones lie on top, and the 23 degree turn per ring
        // staggers the petals.
        const double pr = r * (0.72 - ring * 0.2);
        for (int i = 0; i < petals; ++i) {
            const double a = Radians(i * 360.0 / petals + ring * 23);
            EllipsePath(cr, cx + std::cos(a) * pr * 0.45, cy + std::sin(a) * pr * 0.45, pr * 0.42, pr * 0.28,
                        a * 180 / kPi);
            SetRgb(cr, Hsv(335 - ring * 8, 0.45 + ring * 0.15, 1.0 - ring * 0.06), 0.95);
            cairo_fill_preserve(cr);
            SetRgb(cr, HexRgb(0xC24F8A), 0.6);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
    Sparkle(cr, cx + r * 0.9, cy - r * 0.9, r * 0.35, {1, 1, 1});
    Sparkle(cr, cx - r * 1.1, cy + r * 1.2, r * 0.25, {1, 1, 1});
    SelectUiFont(cr, w * 0.07);
    OutlinedText(cr, "LUMIROSE", cx, h * 0.86, {1, 1, 1}, HexRgb(0xC24F8A), 6);
}

}  // namespace artgen
