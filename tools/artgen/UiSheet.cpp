/*
 * Describes the sprites of the game's interface and draws them with cairo, and draws the app icon.
 * UiSprites only builds a list: a name, a size, a nine-slice border and a callback that later
 * draws into (0,0)-(w,h). The callbacks lead to small drawing helpers that share one palette;
 * square pictures take a single side s and scale their shapes from it, while stretchable ones use
 * fixed pixel insets that must suit the border given in the list. Helpers finish their paths with
 * a fill or stroke that clears them, because cairo_arc draws a joining line from a leftover
 * current point. DrawAppIcon stands apart from the list and reuses the portrait code.
 */
#include "artgen/Art.h"

#include "artgen/Portrait.h"

#include <cmath>
#include <string>

namespace artgen {
namespace {

// The game's pastel look: pink and lavender with cream panels and plum text.
const Rgb kPink = HexRgb(0xFF8FBC);
// The Deep shades serve as edges and as the lower layer of buttons; the Pale ones serve as fills.
const Rgb kPinkDeep = HexRgb(0xE0609A);
const Rgb kPinkPale = HexRgb(0xFFE0EC);
const Rgb kLavender = HexRgb(0xB9A3F0);
const Rgb kLavenderDeep = HexRgb(0x8A70D6);
const Rgb kLavenderPale = HexRgb(0xEEE7FF);
const Rgb kCream = HexRgb(0xFFFAFC);
// Used below at 0.18 to 0.2 opacity as the drop shadow of panels and dialogs.
const Rgb kPlum = HexRgb(0x6B4A6E);
const Rgb kBlue = HexRgb(0x7FB8FF);
const Rgb kBlueDeep = HexRgb(0x4A86D8);
const Rgb kGold = HexRgb(0xF7C64A);
const Rgb kGoldDeep = HexRgb(0xC98A12);
// Stands in for a button's own colour when it is disabled, whichever colour set it belongs to.
const Rgb kGrey = HexRgb(0xC9C3D3);
// The Yes of a question that deletes or spends: deep enough for white text at 4.5 : 1.
const Rgb kWarning = HexRgb(0xC0392B);
const Rgb kWarningDeep = HexRgb(0x8E2A20);
const Rgb kGreyDeep = HexRgb(0x9A93A8);

using Draw = std::function<void(cairo_t*, double, double)>;

// Sets the fields by name because PackItem has aliases between border and draw; they stay empty
// here, so a sprite made this way has just one name.
PackItem Item(std::string name, int w, int h, std::array<int, 4> border, Draw draw) {
    PackItem it;
    it.name = std::move(name);
    it.w = w;
    it.h = h;
    it.border = border;
    it.draw = std::move(draw);
    return it;
}

// Layers a shadow, a filled body and a white inner line. The shadow is the body's own shape moved
// 2 px down. The corner ends at 3 + radius, which has to stay within the nine-slice border: radius
// 26 ends at 29 inside a border of 32.
void Panel(cairo_t* cr, double w, double h, const Rgb& fill, const Rgb& edge, double radius) {
    RoundedRect(cr, 3, 5, w - 6, h - 7, radius);
    SetRgb(cr, kPlum, 0.18);
    cairo_fill(cr);
    RoundedRect(cr, 3, 3, w - 6, h - 7, radius);
    SetRgb(cr, fill);
    cairo_fill_preserve(cr);
    SetRgb(cr, edge);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // This line lies 6 px inside the body on all four sides, so its radius is 6 smaller to keep
    // the corners concentric. The radius passed in must therefore be above 6.
    RoundedRect(cr, 9, 9, w - 18, h - 19, radius - 6);
    SetRgb(cr, {1, 1, 1}, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Built like Panel but with a gradient body and a dashed inner line. The outer corner ends at 4 +
// 40 = 44, inside the 56 px border, so slicing does not bend it.
void DialogFrame(cairo_t* cr, double w, double h) {
    RoundedRect(cr, 4, 8, w - 8, h - 10, 40);
    SetRgb(cr, kPlum, 0.2);
    cairo_fill(cr);
    RoundedRect(cr, 4, 4, w - 8, h - 10, 40);
    auto g = Linear(0, 0, 0, h);
    AddStop(g.get(), 0.0, kCream);
    AddStop(g.get(), 1.0, kPinkPale);
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, kLavender);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // 12 px inside the frame on each side, hence radius 28 = 40 - 12.
    RoundedRect(cr, 16, 16, w - 32, h - 34, 28);
    const double dash[] = {6, 8};
    cairo_set_dash(cr, dash, 2, 0);
    SetRgb(cr, kPink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The dash pattern is part of the cairo state and would otherwise carry over to later strokes
    // on this context.
    cairo_set_dash(cr, nullptr, 0, 0);
    // Little hearts in the corners, inside the sliced border.
    const double inset = 26;
    // The lower hearts sit 6 px further in because the frame ends at h - 6, leaving room for the
    // shadow below it.
    const double pts[4][2] = {{inset, inset}, {w - inset, inset}, {inset, h - inset - 6}, {w - inset, h - inset - 6}};
    for (const auto& p : pts) {
        HeartPath(cr, p[0], p[1], 14);
        SetRgb(cr, kPink);
        cairo_fill(cr);
    }
}

// Both layers use half their own height as the radius, which makes capsule ends. At 64 px high the
// plate is 56 high with radius 28, so its ends finish at x = 30, inside the 40 px side border, and
// keep their shape when the plate is widened.
void TitlePlate(cairo_t* cr, double w, double h) {
    RoundedRect(cr, 2, 4, w - 4, h - 6, (h - 6) / 2);
    SetRgb(cr, kPinkDeep);
    cairo_fill(cr);
    RoundedRect(cr, 2, 2, w - 4, h - 8, (h - 8) / 2);
    auto g = Linear(0, 2, 0, h - 6);
    AddStop(g.get(), 0.0, Lighten(kPink, 0.35));
    AddStop(g.get(), 1.0, kPink);
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
    RoundedRect(cr, 12, 7, w - 24, (h - 8) * 0.35, (h - 8) * 0.17);
    SetRgb(cr, {1, 1, 1}, 0.45);
    cairo_fill(cr);
}

// The shape runs 40 px past the tile on three sides, more than its radius of 34, so the rounded
// corners fall outside and a single straight edge shows: at h - 6 for the top bar, at y = 6 for
// the bottom one. It relies on the drawing being clipped to the tile.
void Bar(cairo_t* cr, double w, double h, bool top) {
    auto g = Linear(0, 0, 0, h);
    AddStop(g.get(), 0.0, top ? Lighten(kPink, 0.3) : Lighten(kLavender, 0.4));
    AddStop(g.get(), 1.0, top ? kLavender : kLavender);
    if (top) RoundedRect(cr, -40, -40, w + 80, h + 40 - 6, 34);
    else RoundedRect(cr, -40, 6, w + 80, h + 40, 34);
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, {1, 1, 1}, 0.85);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Row of tiny dots for a lace edge.
    for (double x = 8; x < w; x += 16) {
        // At the tile width of 128 this gives eight dots from x = 8 to x = 120, with equal margins
        // left and right.
        cairo_arc(cr, x, top ? h - 12 : 18, 2.5, 0, 2 * kPi);
        SetRgb(cr, {1, 1, 1}, 0.7);
        cairo_fill(cr);
    }
}

// Two capsules of equal size, the deep one shifted down by drop to show as the button's thickness.
// The height formula keeps the foot at h - 2 in each state, so pressing moves the face and not the
// base.
void Button(cairo_t* cr, double w, double h, const Rgb& face, const Rgb& deep, int state) {
    // state: 0 normal, 1 pressed, 2 disabled
    const double r = (h - 10) / 2;
    // For h = 80 the normal face spans 2 to 71 above a base ending at 78; pressed, the face spans
    // 6 to 76 above the same base. Disabled shares the normal geometry and differs in colour and
    // gloss.
    const double drop = state == 1 ? 2 : 7;
    const double top = state == 1 ? 6 : 2;
    const Rgb f = state == 2 ? kGrey : (state == 1 ? Darken(face, 0.08) : face);
    const Rgb d = state == 2 ? kGreyDeep : deep;
    RoundedRect(cr, 2, top + drop, w - 4, h - 4 - drop - top + 2, r);
    SetRgb(cr, d);
    cairo_fill(cr);
    RoundedRect(cr, 2, top, w - 4, h - 4 - drop - top + 2, r);
    auto g = Linear(0, top, 0, h - drop);
    AddStop(g.get(), 0.0, Lighten(f, 0.35));
    AddStop(g.get(), 1.0, f);
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(d, 0.1));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The missing gloss makes a disabled button look flat; a pressed one keeps half the shine.
    if (state != 2) {
        RoundedRect(cr, 14, top + 5, w - 28, (h - drop - top) * 0.32, (h - drop - top) * 0.16);
        SetRgb(cr, {1, 1, 1}, state == 1 ? 0.25 : 0.5);
        cairo_fill(cr);
    }
}

// Draws two head-and-shoulders figures, the second smaller, lighter and painted over the first,
// then a heart in the upper right.
void IconMembers(cairo_t* cr, double s, const Rgb& c) {
    for (int k = 0; k < 2; ++k) {
        const double x = s * (k == 0 ? 0.38 : 0.62), sc = k == 0 ? 1.0 : 0.85;
        const double y = s * (k == 0 ? 0.42 : 0.46);
        cairo_arc(cr, x, y - s * 0.08 * sc, s * 0.11 * sc, 0, 2 * kPi);
        // Starts a new subpath, so no line joins the head to the shoulders and one fill covers
        // both.
        cairo_move_to(cr, x - s * 0.2 * sc, y + s * 0.3 * sc);
        cairo_curve_to(cr, x - s * 0.2 * sc, y + s * 0.02, x + s * 0.2 * sc, y + s * 0.02, x + s * 0.2 * sc, y + s * 0.3 * sc);
        cairo_close_path(cr);
        SetRgb(cr, k == 0 ? c : Lighten(c, 0.3));
        cairo_fill(cr);
    }
    HeartPath(cr, s * 0.74, s * 0.26, s * 0.2);
    SetRgb(cr, Lighten(c, 0.5));
    cairo_fill(cr);
}

void IconGacha(cairo_t* cr, double s, const Rgb& c) {
    // A capsule of luck with a star.
    cairo_arc(cr, s * 0.5, s * 0.5, s * 0.3, 0, 2 * kPi);
    SetRgb(cr, Lighten(c, 0.45));
    cairo_fill(cr);
    // With y pointing down, angles from pi to 2 pi pass over the top, so this colours the upper
    // half of the pale disc drawn before it.
    cairo_arc(cr, s * 0.5, s * 0.5, s * 0.3, kPi, 2 * kPi);
    cairo_close_path(cr);
    SetRgb(cr, c);
    cairo_fill(cr);
    cairo_arc(cr, s * 0.5, s * 0.5, s * 0.3, 0, 2 * kPi);
    SetRgb(cr, Darken(c, 0.3));
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    StarPath(cr, s * 0.5, s * 0.52, s * 0.13, s * 0.06, 5, -90);
    SetRgb(cr, {1, 1, 1});
    cairo_fill(cr);
}

void IconRanking(cairo_t* cr, double s, const Rgb& c) {
    cairo_move_to(cr, s * 0.2, s * 0.68);
    cairo_line_to(cr, s * 0.16, s * 0.32);
    cairo_line_to(cr, s * 0.34, s * 0.48);
    cairo_line_to(cr, s * 0.5, s * 0.24);
    cairo_line_to(cr, s * 0.66, s * 0.48);
    cairo_line_to(cr, s * 0.84, s * 0.32);
    cairo_line_to(cr, s * 0.8, s * 0.68);
    cairo_close_path(cr);
    SetRgb(cr, c);
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(c, 0.3));
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    RoundedRect(cr, s * 0.2, s * 0.7, s * 0.6, s * 0.1, s * 0.03);
    SetRgb(cr, Darken(c, 0.1));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        // The balls sit just above the crown's tips: x comes out as 0.16, 0.5 and 0.84, the same
        // as the tips, and y is 0.02 higher than each.
        cairo_arc(cr, s * (0.16 + i * 0.34), s * (i == 1 ? 0.22 : 0.3), s * 0.045, 0, 2 * kPi);
        SetRgb(cr, {1, 1, 1});
        cairo_fill(cr);
    }
}

// The value of which picks the icon: 0 and 1 have their own, and anything else gets the crown.
// Selection changes the colour and adds a glow behind and a sparkle in front; the selected crown
// is gold where the others turn pink.
void TabIcon(cairo_t* cr, double s, int which, bool selected) {
    const Rgb c = selected ? kPinkDeep : kGreyDeep;
    if (selected) {
        auto g = Radial(s / 2, s / 2, 0, s / 2);
        AddStop(g.get(), 0.0, {1, 1, 1}, 0.95);
        AddStop(g.get(), 0.7, kPinkPale, 0.8);
        AddStop(g.get(), 1.0, kPinkPale, 0.0);
        cairo_set_source(cr, g.get());
        cairo_paint(cr);
    }
    // Shrinks the icon to 80 percent with equal side margins of 0.1 and a bit more room below
    // (0.14) than above (0.06). Restoring afterwards lets the sparkle be placed in full tile
    // units.
    cairo_save(cr);
    cairo_translate(cr, s * 0.1, s * 0.06);
    cairo_scale(cr, 0.8, 0.8);
    if (which == 0) IconMembers(cr, s, c);
    else if (which == 1) IconGacha(cr, s, c);
    else IconRanking(cr, s, selected ? kGold : kGreyDeep);
    cairo_restore(cr);
    if (selected) {
        Sparkle(cr, s * 0.82, s * 0.18, s * 0.1, kPinkPale);
    }
}

// The font follows the height, half of it, but nothing here measures the text, so the caller has
// to choose a width that fits the words.
void Pill(cairo_t* cr, double w, double h, const Rgb& fill, const std::string& text) {
    RoundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    SetRgb(cr, fill);
    cairo_fill_preserve(cr);
    SetRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    SelectUiFont(cr, h * 0.5);
    OutlinedText(cr, text, w / 2, h * 0.68, {1, 1, 1}, Darken(fill, 0.3), 3);
}

void Lock(cairo_t* cr, double s) {
    cairo_arc(cr, s * 0.5, s * 0.42, s * 0.18, kPi, 2 * kPi);
    SetRgb(cr, kGreyDeep);
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
    // Drawn after the shackle, whose ends stop at this same height, so that the body and its
    // outline cover the joint.
    RoundedRect(cr, s * 0.22, s * 0.42, s * 0.56, s * 0.42, s * 0.08);
    SetRgb(cr, kLavenderDeep);
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(kLavenderDeep, 0.3));
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    cairo_arc(cr, s * 0.5, s * 0.58, s * 0.06, 0, 2 * kPi);
    SetRgb(cr, {1, 1, 1});
    cairo_fill(cr);
    // The source colour outlasts cairo_fill, so the slot of the keyhole is white too.
    cairo_rectangle(cr, s * 0.475, s * 0.6, s * 0.05, s * 0.12);
    cairo_fill(cr);
}

void GroupMark(cairo_t* cr, double s) {
    cairo_arc(cr, s / 2, s / 2, s * 0.44, 0, 2 * kPi);
    SetRgb(cr, kPink);
    cairo_fill_preserve(cr);
    SetRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    HeartPath(cr, s / 2, s * 0.52, s * 0.5);
    SetRgb(cr, {1, 1, 1});
    cairo_fill(cr);
}

// Strokes the edge and leaves the middle transparent, so the frame can lie over a picture.
void SelectFrame(cairo_t* cr, double w, double h) {
    for (int k = 3; k >= 0; --k) {
        // Each pass moves outward by half of what its line gains in width, so the inner edge stays
        // at 6 + 3 = 9 px for k = 0 and 1.5 + 7.5 = 9 for k = 3. The glow therefore grows outward
        // only, and the outer 3 px of the tile get three layers, about 45 percent opaque together.
        RoundedRect(cr, 6 - k * 1.5, 6 - k * 1.5, w - 12 + k * 3, h - 12 + k * 3, 18 + k);
        SetRgb(cr, kGold, 0.18);
        cairo_set_line_width(cr, 6 + k * 3);
        cairo_stroke(cr);
    }
    RoundedRect(cr, 6, 6, w - 12, h - 12, 18);
    SetRgb(cr, Lighten(kGold, 0.3));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    RoundedRect(cr, 6, 6, w - 12, h - 12, 18);
    SetRgb(cr, kPink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void Star(cairo_t* cr, double s, bool filled) {
    // The centre is a little below the middle because a five-pointed star standing on two tips
    // reaches its full radius upward but about 0.81 of it downward. With 0.54 and 0.46 the margins
    // come out near 0.08 above and 0.09 below.
    StarPath(cr, s / 2, s * 0.54, s * 0.46, s * 0.2, 5, -90);
    if (filled) {
        auto g = Linear(0, 0, 0, s);
        AddStop(g.get(), 0.0, HexRgb(0xFFF7C2));
        AddStop(g.get(), 0.55, HexRgb(0xFFC93C));
        AddStop(g.get(), 1.0, HexRgb(0xE08A12));
        cairo_set_source(cr, g.get());
        cairo_fill_preserve(cr);
        SetRgb(cr, kGoldDeep);
    } else {
        SetRgb(cr, kLavenderPale);
        cairo_fill_preserve(cr);
        SetRgb(cr, kGrey);
    }
    // Both branches kept the path and left their outline colour as the source, so this stroke
    // serves either star.
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
}

// Trough and filling use the same outline, so one covers the other exactly at equal size. At h =
// 28 the radius is 13 and the caps end at x = 14, just the side border given in the list; a change
// of height needs a matching border.
void Gauge(cairo_t* cr, double w, double h, bool fill) {
    RoundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
    if (fill) {
        auto g = Linear(0, 0, 0, h);
        AddStop(g.get(), 0.0, Lighten(kPink, 0.4));
        AddStop(g.get(), 1.0, kPinkDeep);
        cairo_set_source(cr, g.get());
        cairo_fill(cr);
        RoundedRect(cr, 8, 4, w - 16, h * 0.28, h * 0.14);
        SetRgb(cr, {1, 1, 1}, 0.6);
        cairo_fill(cr);
    } else {
        SetRgb(cr, kLavenderPale);
        cairo_fill_preserve(cr);
        SetRgb(cr, kLavender);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

// The shared base of the arrows, the close, play and music buttons and the slider knob. The shadow
// offset is a fixed 3 px while the rest scales with s, so it looks heavier on small buttons.
void RoundButton(cairo_t* cr, double s, const Rgb& face) {
    cairo_arc(cr, s / 2, s / 2 + 3, s * 0.44, 0, 2 * kPi);
    SetRgb(cr, Darken(face, 0.3));
    cairo_fill(cr);
    cairo_arc(cr, s / 2, s / 2, s * 0.44, 0, 2 * kPi);
    auto g = Linear(0, 0, 0, s);
    AddStop(g.get(), 0.0, Lighten(face, 0.35));
    AddStop(g.get(), 1.0, face);
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
}

void Arrow(cairo_t* cr, double s, bool right) {
    RoundButton(cr, s, kLavender);
    // Mirrors the chevron about the centre: pointing right, it runs from x = 0.4 to a tip at 0.62;
    // pointing left, from 0.6 to 0.38.
    const double d = right ? 1 : -1;
    cairo_move_to(cr, s / 2 - d * s * 0.1, s * 0.3);
    cairo_line_to(cr, s / 2 + d * s * 0.12, s * 0.5);
    cairo_line_to(cr, s / 2 - d * s * 0.1, s * 0.7);
    SetRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
}

void CloseButton(cairo_t* cr, double s) {
    RoundButton(cr, s, kPink);
    SetRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, s * 0.1);
    cairo_move_to(cr, s * 0.35, s * 0.35);
    cairo_line_to(cr, s * 0.65, s * 0.65);
    cairo_move_to(cr, s * 0.65, s * 0.35);
    cairo_line_to(cr, s * 0.35, s * 0.65);
    cairo_stroke(cr);
}

void Spinner(cairo_t* cr, double s) {
    for (int i = 0; i < 8; ++i) {
        const double a = Radians(-90 + i * 45);
        cairo_arc(cr, s / 2 + std::cos(a) * s * 0.34, s / 2 + std::sin(a) * s * 0.34, s * (0.05 + i * 0.008), 0, 2 * kPi);
        SetRgb(cr, Mix(kLavender, kPink, i / 7.0), 0.25 + i * 0.1);
        cairo_fill(cr);
    }
}

// The stops differ in opacity alone, so the fade has no dark fringe. The gradient ends at s / 2
// with opacity 0 and continues that value outward, which leaves the corners of the tile
// transparent although the paint covers everything.
void Glow(cairo_t* cr, double s) {
    auto g = Radial(s / 2, s / 2, 0, s / 2);
    AddStop(g.get(), 0.0, {1, 1, 1}, 1.0);
    AddStop(g.get(), 0.35, {1, 1, 1}, 0.7);
    AddStop(g.get(), 0.7, {1, 1, 1}, 0.2);
    AddStop(g.get(), 1.0, {1, 1, 1}, 0.0);
    cairo_set_source(cr, g.get());
    cairo_paint(cr);
}

void CircleLight(cairo_t* cr, double s) {
    const double c = s / 2;
    auto fade = Radial(c, c, s * 0.05, c);
    AddStop(fade.get(), 0.0, {1, 1, 1}, 1.0);
    AddStop(fade.get(), 0.6, {1, 1, 1}, 0.45);
    AddStop(fade.get(), 1.0, {1, 1, 1}, 0.0);
    const int rays = 16;
    for (int i = 0; i < rays; ++i) {
        // A ray fills 45 percent of its 22.5 degree step, about 10 degrees, and the rest is gap.
        const double a0 = Radians(i * 360.0 / rays), a1 = a0 + Radians(360.0 / rays * 0.45);
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, c + std::cos(a0) * c, c + std::sin(a0) * c);
        cairo_line_to(cr, c + std::cos(a1) * c, c + std::sin(a1) * c);
        cairo_close_path(cr);
    }
    // The rays form one path and are filled once, so they do not add up where they meet. They
    // reach the tile edge, but the fade is already at zero there, so no cut shows.
    cairo_set_source(cr, fade.get());
    cairo_fill(cr);
    auto core = Radial(c, c, 0, s * 0.25);
    AddStop(core.get(), 0.0, {1, 1, 1}, 0.9);
    AddStop(core.get(), 1.0, {1, 1, 1}, 0.0);
    cairo_set_source(cr, core.get());
    cairo_paint(cr);
}

void TapRing(cairo_t* cr, double s) {
    // The bright ring ends at 0.385 and the faint one begins at 0.405, which leaves a thin gap
    // between them.
    cairo_arc(cr, s / 2, s / 2, s * 0.36, 0, 2 * kPi);
    SetRgb(cr, {1, 1, 1}, 0.9);
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    cairo_arc(cr, s / 2, s / 2, s * 0.42, 0, 2 * kPi);
    SetRgb(cr, {1, 1, 1}, 0.35);
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        const double a = Radians(i * 60 - 90);
        // The twinkles are centred on the bright ring, 60 degrees apart starting at the top, and
        // need the drawing order used here to lie over both rings.
        TwinklePath(cr, s / 2 + std::cos(a) * s * 0.36, s / 2 + std::sin(a) * s * 0.36, s * 0.08, 0.2);
        SetRgb(cr, {1, 1, 1});
        cairo_fill(cr);
    }
}

// Places 1 and 2 have their own colours and any other number gets the third set. The number is
// printed at a fixed font size meant for one digit.
void Medal(cairo_t* cr, double s, int place) {
    const Rgb c = place == 1 ? kGold : (place == 2 ? HexRgb(0xC3CCDD) : HexRgb(0xD08A4C));
    cairo_move_to(cr, s * 0.3, s * 0.05);
    cairo_line_to(cr, s * 0.45, s * 0.45);
    cairo_line_to(cr, s * 0.55, s * 0.45);
    cairo_line_to(cr, s * 0.7, s * 0.05);
    cairo_close_path(cr);
    SetRgb(cr, place == 1 ? kPink : (place == 2 ? kBlue : kLavender));
    cairo_fill(cr);
    // The disc starts at 0.3 and hides the ribbon's lower end at 0.45, so the ribbon has to be
    // drawn first.
    cairo_arc(cr, s / 2, s * 0.6, s * 0.3, 0, 2 * kPi);
    auto g = Linear(0, s * 0.3, 0, s * 0.9);
    AddStop(g.get(), 0.0, Lighten(c, 0.5));
    AddStop(g.get(), 1.0, Darken(c, 0.15));
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(c, 0.4));
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    SelectUiFont(cr, s * 0.34);
    OutlinedText(cr, std::to_string(place), s / 2, s * 0.72, {1, 1, 1}, Darken(c, 0.45), s * 0.06);
}

void IconShop(cairo_t* cr, double s) {
    RoundedRect(cr, s * 0.2, s * 0.35, s * 0.6, s * 0.5, s * 0.08);
    SetRgb(cr, kPink);
    cairo_fill_preserve(cr);
    SetRgb(cr, kPinkDeep);
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    cairo_arc(cr, s / 2, s * 0.35, s * 0.15, kPi, 2 * kPi);
    SetRgb(cr, kPinkDeep);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    HeartPath(cr, s / 2, s * 0.6, s * 0.22);
    SetRgb(cr, {1, 1, 1});
    cairo_fill(cr);
}

void IconGift(cairo_t* cr, double s) {
    RoundedRect(cr, s * 0.18, s * 0.42, s * 0.64, s * 0.42, s * 0.05);
    SetRgb(cr, kLavender);
    cairo_fill(cr);
    // The lid overhangs the box by 0.04 on both sides and overlaps its top by the same amount, so
    // no gap shows between them.
    RoundedRect(cr, s * 0.14, s * 0.32, s * 0.72, s * 0.14, s * 0.04);
    SetRgb(cr, Lighten(kLavender, 0.2));
    cairo_fill(cr);
    cairo_rectangle(cr, s * 0.45, s * 0.32, s * 0.1, s * 0.52);
    SetRgb(cr, kPink);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        // The sign of side mirrors both position and tilt, giving the two loops of the bow.
        EllipsePath(cr, s / 2 + side * s * 0.12, s * 0.24, s * 0.12, s * 0.07, side * 25);
        SetRgb(cr, kPink);
        cairo_fill(cr);
    }
}

void IconMenu(cairo_t* cr, double s) {
    for (int i = 0; i < 3; ++i) {
        RoundedRect(cr, s * 0.22, s * (0.28 + i * 0.18), s * 0.56, s * 0.09, s * 0.045);
        SetRgb(cr, kLavenderDeep);
        cairo_fill(cr);
    }
}

void IconPlay(cairo_t* cr, double s) {
    RoundButton(cr, s, kPink);
    // The triangle's box is right of centre, but its centre of mass, (0.42 + 0.42 + 0.7) / 3 =
    // 0.51, is close to the middle, so it looks balanced in the circle.
    cairo_move_to(cr, s * 0.42, s * 0.32);
    cairo_line_to(cr, s * 0.7, s * 0.5);
    cairo_line_to(cr, s * 0.42, s * 0.68);
    cairo_close_path(cr);
    SetRgb(cr, {1, 1, 1});
    cairo_fill(cr);
}

// A quaver on the round pink button: the music choice.
void IconMusic(cairo_t* cr, double s) {
    RoundButton(cr, s, kPink);
    SetRgb(cr, {1, 1, 1});
    cairo_arc(cr, s * 0.43, s * 0.64, s * 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
    // The stem overlaps the right side of the note head, whose edge is at 0.53. Separate fills are
    // fine because the white is opaque.
    cairo_rectangle(cr, s * 0.49, s * 0.28, s * 0.055, s * 0.37);
    cairo_fill(cr);
    // The flag starts inside the stem and returns to its right edge at 0.545, so the two merge
    // without a seam.
    cairo_move_to(cr, s * 0.52, s * 0.28);
    cairo_curve_to(cr, s * 0.62, s * 0.32, s * 0.7, s * 0.38, s * 0.66, s * 0.5);
    cairo_curve_to(cr, s * 0.65, s * 0.42, s * 0.6, s * 0.39, s * 0.545, s * 0.38);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The keyboard focus around a pill-shaped button: a bright outline with a soft glow.
void FocusRing(cairo_t* cr, double w, double h) {
    for (int i = 3; i >= 1; --i) {
        // The radius grows by the same 2 px as the outline, which keeps the capsule shape. The
        // widest pass covers 0 to 4 px and so just touches the tile edge; neighbouring passes
        // overlap by half.
        RoundedRect(cr, 8 - i * 2, 8 - i * 2, w - 16 + i * 4, h - 16 + i * 4, (h - 16) / 2 + i * 2);
        cairo_set_source_rgba(cr, 1.0, 0.85, 0.35, 0.18);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    RoundedRect(cr, 8, 8, w - 16, h - 16, (h - 16) / 2);
    cairo_set_source_rgba(cr, 1.0, 0.78, 0.2, 1.0);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// Both states share the box geometry, so switching between them changes colours and the tick but
// does not shift the picture.
void Checkbox(cairo_t* cr, double s, bool on) {
    RoundedRect(cr, s * 0.1, s * 0.1, s * 0.8, s * 0.8, s * 0.18);
    SetRgb(cr, on ? kPink : kCream);
    cairo_fill_preserve(cr);
    SetRgb(cr, on ? kPinkDeep : kLavender);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    if (on) {
        cairo_move_to(cr, s * 0.28, s * 0.5);
        cairo_line_to(cr, s * 0.44, s * 0.66);
        cairo_line_to(cr, s * 0.72, s * 0.34);
        SetRgb(cr, {1, 1, 1});
        cairo_set_line_width(cr, s * 0.1);
        cairo_stroke(cr);
    }
}

}  // namespace

// Nothing is drawn here; the callbacks run when the sheet is packed. The names become the atlas
// entries, so renaming one changes what the sheet offers. Square pictures ignore the height passed
// to them and need equal sides.
std::vector<PackItem> UiSprites() {
    std::vector<PackItem> items;
    const std::array<int, 4> none{0, 0, 0, 0};
    items.push_back(Item("white", 8, 8, none, [](cairo_t* cr, double, double) {
        SetRgb(cr, {1, 1, 1});
        cairo_paint(cr);
    }));
    items.push_back(Item("panel", 96, 96, {32, 32, 32, 32}, [](cairo_t* cr, double w, double h) {
        Panel(cr, w, h, kCream, kPink, 26);
    }));
    items.push_back(Item("panel_lavender", 96, 96, {32, 32, 32, 32}, [](cairo_t* cr, double w, double h) {
        Panel(cr, w, h, kLavenderPale, kLavender, 26);
    }));
    items.push_back(Item("panel_pink", 96, 96, {32, 32, 32, 32}, [](cairo_t* cr, double w, double h) {
        Panel(cr, w, h, kPinkPale, kPinkDeep, 26);
    }));
    // Its smaller radius, ending at 3 + 20 = 23, is what allows the narrower border of 28.
    items.push_back(Item("list_item", 96, 80, {28, 28, 28, 28}, [](cairo_t* cr, double w, double h) {
        Panel(cr, w, h, {1, 1, 1}, kLavender, 20);
    }));
    items.push_back(Item("dialog_frame", 160, 160, {56, 56, 56, 56}, DialogFrame));
    items.push_back(Item("dialog_title", 160, 64, {40, 20, 40, 20}, TitlePlate));
    items.push_back(Item("header_bar", 128, 96, {40, 30, 40, 30}, [](cairo_t* cr, double w, double h) { Bar(cr, w, h, true); }));
    items.push_back(Item("footer_bar", 128, 120, {40, 40, 40, 40}, [](cairo_t* cr, double w, double h) { Bar(cr, w, h, false); }));
    items.push_back(Item("input_field", 96, 64, {24, 24, 24, 24}, [](cairo_t* cr, double w, double h) {
        RoundedRect(cr, 2, 2, w - 4, h - 4, 16);
        SetRgb(cr, {1, 1, 1});
        cairo_fill_preserve(cr);
        SetRgb(cr, kLavender);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }));

    const struct {
        const char* suffix;
        Rgb face, deep;
    } colours[] = {{"", kPink, kPinkDeep}, {"_blue", kBlue, kBlueDeep}, {"_gold", kGold, kGoldDeep},
                   {"_lavender", kLavender, kLavenderDeep}, {"_warning", kWarning, kWarningDeep}};
    // The order must match Button's state numbers, since the index is passed on as the state.
    const char* states[] = {"button_normal", "button_pressed", "button_disabled"};
    for (const auto& c : colours)
        for (int s = 0; s < 3; ++s) {
            // Copied so that the callback can hold its own colours; it runs after this loop and
            // its colour table are gone.
            const Rgb face = c.face, deep = c.deep;
            items.push_back(Item(std::string(states[s]) + c.suffix, 160, 80, {36, 36, 36, 36},
                                 [face, deep, s](cairo_t* cr, double w, double h) { Button(cr, w, h, face, deep, s); }));
        }

    // The position in this list is the which value of TabIcon, so the two must be changed
    // together.
    const char* tabs[] = {"tab_members", "tab_gacha", "tab_ranking"};
    for (int t = 0; t < 3; ++t) {
        items.push_back(Item(tabs[t], 112, 112, none, [t](cairo_t* cr, double w, double) { TabIcon(cr, w, t, false); }));
        items.push_back(Item(std::string(tabs[t]) + "_selected", 112, 112, none,
                             [t](cairo_t* cr, double w, double) { TabIcon(cr, w, t, true); }));
    }
    items.push_back(Item("icon_coin", 64, 64, none, [](cairo_t* cr, double w, double) { DrawCoin(cr, w / 2, w / 2 - 1, w * 0.42); }));
    items.push_back(Item("icon_gem", 64, 64, none, [](cairo_t* cr, double w, double) { DrawGemStone(cr, w / 2, w / 2, w * 0.42, 195); }));
    items.push_back(Item("coin_fly", 48, 48, none, [](cairo_t* cr, double w, double) { DrawCoin(cr, w / 2, w / 2 - 1, w * 0.42); }));
    items.push_back(Item("icon_shop", 80, 80, none, [](cairo_t* cr, double w, double) { IconShop(cr, w); }));
    items.push_back(Item("icon_gift", 80, 80, none, [](cairo_t* cr, double w, double) { IconGift(cr, w); }));
    items.push_back(Item("icon_menu", 80, 80, none, [](cairo_t* cr, double w, double) { IconMenu(cr, w); }));
    items.push_back(Item("icon_slideshow", 80, 80, none, [](cairo_t* cr, double w, double) { IconPlay(cr, w); }));
    items.push_back(Item("icon_music", 80, 80, none, [](cairo_t* cr, double w, double) { IconMusic(cr, w); }));
    // 16 px larger each way than the 160 x 80 button tile. Centred over it, the ring's outline at
    // inset 8 follows the edge of that tile and the glow falls outside.
    items.push_back(Item("focus_ring", 176, 96, {46, 46, 46, 46}, FocusRing));
    items.push_back(Item("icon_heart", 48, 48, none, [](cairo_t* cr, double w, double) {
        HeartPath(cr, w / 2, w / 2, w * 0.8);
        SetRgb(cr, kPink);
        cairo_fill_preserve(cr);
        SetRgb(cr, kPinkDeep);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }));

    items.push_back(Item("badge_new", 96, 44, none, [](cairo_t* cr, double w, double h) { Pill(cr, w, h, HexRgb(0xFF5C8A), "NEW"); }));
    items.push_back(Item("badge_levelup", 120, 44, none, [](cairo_t* cr, double w, double h) { Pill(cr, w, h, HexRgb(0x49C06F), "LV UP"); }));
    items.push_back(Item("badge_lock", 64, 64, none, [](cairo_t* cr, double w, double) { Lock(cr, w); }));
    items.push_back(Item("badge_group", 56, 56, none, [](cairo_t* cr, double w, double) { GroupMark(cr, w); }));
    items.push_back(Item("select_frame", 96, 96, {32, 32, 32, 32}, SelectFrame));
    items.push_back(Item("star", 48, 48, none, [](cairo_t* cr, double w, double) { Star(cr, w, true); }));
    items.push_back(Item("star_empty", 48, 48, none, [](cairo_t* cr, double w, double) { Star(cr, w, false); }));
    items.push_back(Item("gauge_bg", 64, 28, {14, 10, 14, 10}, [](cairo_t* cr, double w, double h) { Gauge(cr, w, h, false); }));
    items.push_back(Item("gauge_fill", 64, 28, {14, 10, 14, 10}, [](cairo_t* cr, double w, double h) { Gauge(cr, w, h, true); }));
    items.push_back(Item("slider_knob", 48, 48, none, [](cairo_t* cr, double w, double) { RoundButton(cr, w, kPink); }));
    items.push_back(Item("checkbox_on", 56, 56, none, [](cairo_t* cr, double w, double) { Checkbox(cr, w, true); }));
    items.push_back(Item("checkbox_off", 56, 56, none, [](cairo_t* cr, double w, double) { Checkbox(cr, w, false); }));
    items.push_back(Item("button_close", 72, 72, none, [](cairo_t* cr, double w, double) { CloseButton(cr, w); }));
    items.push_back(Item("arrow_left", 72, 72, none, [](cairo_t* cr, double w, double) { Arrow(cr, w, false); }));
    items.push_back(Item("arrow_right", 72, 72, none, [](cairo_t* cr, double w, double) { Arrow(cr, w, true); }));
    items.push_back(Item("spinner", 96, 96, none, [](cairo_t* cr, double w, double) { Spinner(cr, w); }));
    for (int place = 1; place <= 3; ++place)
        items.push_back(Item("rank_" + std::to_string(place), 64, 64, none,
                             [place](cairo_t* cr, double w, double) { Medal(cr, w, place); }));
    items.push_back(Item("glow", 256, 256, none, [](cairo_t* cr, double w, double) { Glow(cr, w); }));
    items.push_back(Item("circle_light", 256, 256, none, [](cairo_t* cr, double w, double) { CircleLight(cr, w); }));
    items.push_back(Item("tap_ring", 128, 128, none, [](cairo_t* cr, double w, double) { TapRing(cr, w); }));
    items.push_back(Item("sparkle", 64, 64, none, [](cairo_t* cr, double w, double) { Sparkle(cr, w / 2, w / 2, w * 0.48, {1, 1, 1}); }));
    return items;
}

// Fills a rounded square with a gradient and the portrait, then adds a rim and a sparkle on top.
// Sizes are fractions of size, so the icon can be drawn at different resolutions.
void DrawAppIcon(cairo_t* cr, double size) {
    const double s = size;
    RoundedRect(cr, 0, 0, s, s, s * 0.22);
    // A clip can only be narrowed, so the state is saved first and restored before the rim and
    // sparkle, which are drawn unclipped.
    cairo_save(cr);
    // Keeps the path, so the gradient fill below can use the same rounded square.
    cairo_clip_preserve(cr);
    auto g = Linear(0, 0, s, s);
    AddStop(g.get(), 0.0, HexRgb(0xFFC2DC));
    AddStop(g.get(), 1.0, HexRgb(0xB9A3F0));
    cairo_set_source(cr, g.get());
    cairo_fill(cr);
    // Our first idol's face, close up.
    cairo_save(cr);
    cairo_translate(cr, s * 0.5, s * 0.56);
    // About 330 portrait units span the icon, and portrait point (256, 290) lands at (0.5, 0.56)
    // of it. At size 330 the zoom is 1 and the view covers roughly x 91 to 421 and y 105 to 435,
    // well within the 512 x 640 card, so no edge of the card shows.
    const double zoom = s / 330.0;
    cairo_scale(cr, zoom, zoom);
    // Applied to the portrait first, since cairo transforms points by the latest call first;
    // moving it before the scale would shift the face.
    cairo_translate(cr, -256, -290);
    DrawPortrait(cr, LookForIdol(0), 6);
    cairo_restore(cr);
    cairo_restore(cr);
    // The inset of 0.02 exceeds half the line width, 0.0175, so the rim stays inside the icon's
    // outline. Its radius is smaller by that inset to follow the corners.
    RoundedRect(cr, s * 0.02, s * 0.02, s * 0.96, s * 0.96, s * 0.2);
    SetRgb(cr, {1, 1, 1}, 0.9);
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
    Sparkle(cr, s * 0.84, s * 0.16, s * 0.12, {1, 1, 1});
}

}  // namespace artgen
