/*
 * Derives an idol's fixed look from a number and paints it as a head-and-shoulders portrait for a
 * rarity from 1 to 6. LookForIdol is plain arithmetic on the number, and DrawPortrait turns the
 * look into a Palette and calls the painters from back to front, so the order of those calls
 * decides what hides what. Coordinates are fixed positions on a canvas 512 wide and 640 high, with
 * head widths scaled around the centre line by the face width factor. Several helpers only leave a
 * path or a source on the context for their caller to use. One random generator, seeded from the
 * look and the rarity, runs through the background and the sparkles, so an added or removed draw
 * changes what comes after it.
 */
#include "artgen/Portrait.h"

#include "artgen/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace artgen {
namespace {

// The vertical axis of the figure. Paired parts are placed at kCx plus or minus an offset, with
// side or s being -1 for the left of the picture and 1 for the right.
constexpr double kCx = 256.0;

// ---------------------------------------------------------------------------------------------
// The cast's palettes. Hair colours are far apart so that two idols never look alike at a glance.
const std::array<uint32_t, 24> kHairColours = {
    0xFF9EC7, 0xFCDD84, 0x35395A, 0xD2D6E6, 0x8C543A, 0xD9404D, 0xB79AE6, 0x8CE0C6,
    0x84BDF5, 0xFA994D, 0x54382E, 0xF5EDD1, 0xDB59B3, 0x389AA6, 0xD9A659, 0x38478C,
    0xFADCE6, 0xCCB3F2, 0x262129, 0xC7336B, 0xFFBF9E, 0x40A673, 0x73D9EB, 0x85478C};
const std::array<uint32_t, 10> kEyeColours = {0x3D7FE0, 0x8A4FD8, 0x2FA45C, 0xE0962A, 0xD2344A,
                                              0xE65C9E, 0x1E9EA8, 0xD8B12A, 0x8A5A3C, 0x4FB8F0};
const std::array<uint32_t, 5> kSkinTones = {0xFFE9DE, 0xFFDFCC, 0xFDE4DA, 0xF5CFB5, 0xDDA988};

// The golds have defaults and are the same for each idol; the other tones are filled in by
// MakePalette from the look's few base colours.
struct Palette {
    Rgb hair, hairShade, hairLight, hairLine;
    Rgb skin, skinShade, skinLine;
    Rgb outfit, outfitShade, outfitLine, accent, trim;
    Rgb gold = HexRgb(0xF2C14E);
    Rgb goldDark = HexRgb(0xB07A1E);
    Rgb goldLight = HexRgb(0xFFF1B8);
};

Palette MakePalette(const IdolLook& look) {
    Palette p;
    p.hair = look.hair;
    // Shades are darkened and then pulled towards a fixed tint, so shadows share a cast whatever
    // the base colour. A red channel of 1.0 drops to 0.72 and then moves 18 percent of the way to
    // 0.357, ending near 0.65.
    p.hairShade = Mix(Darken(look.hair, 0.28), HexRgb(0x5B3F8F), 0.18);
    p.hairLight = Lighten(look.hair, 0.55);
    p.hairLine = Mix(Darken(look.hair, 0.55), HexRgb(0x2A1830), 0.35);
    p.skin = look.skin;
    p.skinShade = Mix(Darken(look.skin, 0.1), HexRgb(0xE07A8A), 0.22);
    p.skinLine = Mix(Darken(look.skin, 0.45), HexRgb(0x8A3B3B), 0.4);
    p.outfit = look.outfit;
    p.outfitShade = Mix(Darken(look.outfit, 0.22), HexRgb(0x5B3F8F), 0.15);
    p.outfitLine = Mix(Darken(look.outfit, 0.5), HexRgb(0x3A2240), 0.3);
    p.accent = look.accent;
    p.trim = Lighten(look.outfit, 0.85);
    return p;
}

// Reflects a position across the canvas for mirrored looks: 168 becomes 344.
double Mx(const IdolLook& look, double x) { return look.mirrored ? 512.0 - x : x; }

// ---------------------------------------------------------------------------------------------
// Background
void PaintPattern(cairo_t* cr, const IdolLook& look, Rng& rng) {
    // The save and restore pair keeps the stripe width set in the last case from leaking out; the
    // translucent white lets the gradient underneath show through.
    cairo_save(cr);
    SetRgb(cr, {1, 1, 1}, 0.34);
    switch (look.pattern) {
        case BackPattern::Dots:
            for (int row = 0; row < 12; ++row)
                for (int col = 0; col < 10; ++col) {
                    // Odd rows are shifted by half a column so that the dots interlock. Ten
                    // columns reach x 514 and twelve rows reach y 626, which covers the canvas.
                    const double x = col * 56 + (row % 2) * 28 + 10;
                    const double y = row * 56 + 10;
                    cairo_arc(cr, x, y, 9, 0, 2 * kPi);
                    cairo_fill(cr);
                }
            break;
        case BackPattern::Hearts:
            for (int row = 0; row < 10; ++row)
                for (int col = 0; col < 8; ++col) {
                    const double x = col * 70 + (row % 2) * 35 + 12;
                    const double y = row * 70 + 18;
                    // The size jitter takes one random number per heart, 80 in all, and the stars
                    // do the same with their tilt, while dots and stripes take none. The ray angle
                    // and the sparkles drawn later therefore depend on the pattern too.
                    HeartPath(cr, x, y, 22 + rng.Uniform(-2, 2));
                    cairo_fill(cr);
                }
            break;
        case BackPattern::Stars:
            for (int row = 0; row < 10; ++row)
                for (int col = 0; col < 8; ++col) {
                    const double x = col * 70 + (row % 2) * 35 + 16;
                    const double y = row * 70 + 20;
                    StarPath(cr, x, y, 13, 6, 5, -90 + rng.Uniform(-15, 15));
                    cairo_fill(cr);
                }
            break;
        default:
            cairo_set_line_width(cr, 18);
            // Each stripe runs at 45 degrees, 640 across and 640 down, so stripes have to begin
            // well left of the canvas to fill its lower left corner: the one for i = -9 starts at
            // x -576 and leaves the bottom edge at x 64.
            for (int i = -12; i < 14; ++i) {
                cairo_move_to(cr, i * 64.0, 0);
                cairo_line_to(cr, i * 64.0 + 640, 640);
            }
            cairo_stroke(cr);
            break;
    }
    cairo_restore(cr);
}

void PaintRays(cairo_t* cr, V2 centre, const Rgb& tint, double alpha, int count, double phase) {
    cairo_save(cr);
    // The fade ends at radius 520, while the wedges run to 900. The straight outer ends of the
    // wedges are thus fully transparent and cannot be seen.
    auto fade = Radial(centre.x, centre.y, 30, 520);
    AddStop(fade.get(), 0.0, tint, alpha);
    AddStop(fade.get(), 1.0, tint, 0.0);
    for (int i = 0; i < count; ++i) {
        const double a0 = Radians(phase + 360.0 * i / count);
        // A ray covers 45 percent of its share of the circle and the rest stays open. With 18 rays
        // the share is 20 degrees and the ray 9 degrees wide.
        const double a1 = a0 + Radians(360.0 / count * 0.45);
        cairo_move_to(cr, centre.x, centre.y);
        cairo_line_to(cr, centre.x + std::cos(a0) * 900, centre.y + std::sin(a0) * 900);
        cairo_line_to(cr, centre.x + std::cos(a1) * 900, centre.y + std::sin(a1) * 900);
        cairo_close_path(cr);
    }
    // The wedges are gathered into one path and filled once, so where they meet at the centre the
    // translucent tint is not laid down repeatedly.
    cairo_set_source(cr, fade.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

void PaintRainbow(cairo_t* cr) {
    auto rainbow = Linear(0, 0, 512, 640);
    // Seven stops run from hue -10, which Hsv wraps to 350, up to 290. Stopping short of a full
    // turn gives the two opposite corners different colours.
    for (int i = 0; i <= 6; ++i) AddStop(rainbow.get(), i / 6.0, Hsv(i * 50.0 - 10.0, 0.32, 1.0));
    cairo_set_source(cr, rainbow.get());
    cairo_paint(cr);
    // Prism beams: pale diagonal bands with coloured edges.
    for (int k = 0; k < 3; ++k) {
        // The three beams start at x -120, 110 and 340 before the rotation about the canvas
        // centre, each 140 wide.
        const double x0 = -120 + k * 230;
        auto beam = Linear(x0, 0, x0 + 140, 0);
        AddStop(beam.get(), 0.0, Hsv(200, 0.5, 1), 0.0);
        AddStop(beam.get(), 0.3, Hsv(190 + k * 60, 0.5, 1), 0.28);
        AddStop(beam.get(), 0.5, {1, 1, 1}, 0.45);
        AddStop(beam.get(), 0.7, Hsv(320 - k * 40, 0.5, 1), 0.28);
        AddStop(beam.get(), 1.0, Hsv(320, 0.5, 1), 0.0);
        cairo_save(cr);
        cairo_translate(cr, 256, 320);
        cairo_rotate(cr, Radians(-25));
        cairo_translate(cr, -256, -320);
        // cairo fixes a pattern to the coordinate system in force when it becomes the source.
        // Setting it after the rotation makes the gradient turn with its rectangle; set earlier,
        // the coloured edges would not line up with the beam.
        cairo_set_source(cr, beam.get());
        // The rectangle runs from y -300 to 1000 so that its ends stay off the canvas after the 25
        // degree turn.
        cairo_rectangle(cr, x0, -300, 140, 1300);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Rarity chooses how rich the backdrop is: a flat colour at 1, a vertical gradient at 2, a pattern
// added at 3 and rays at 4, a radial burst with light spots at 5 and a rainbow with more spots at
// 6. The early returns keep the spots for 5 and 6. The number of values taken from rng differs
// between these branches.
void PaintBackground(cairo_t* cr, const IdolLook& look, int rarity, Rng& rng) {
    const double h = look.backgroundHue;
    if (rarity <= 1) {
        SetRgb(cr, Hsv(h, 0.2, 0.97));
        cairo_paint(cr);
        return;
    }
    if (rarity <= 4) {
        auto g = Linear(0, 0, 0, 640);
        AddStop(g.get(), 0.0, Hsv(h, 0.16, 1.0));
        AddStop(g.get(), 1.0, Hsv(h + 12, 0.38, 0.93));
        cairo_set_source(cr, g.get());
        cairo_paint(cr);
        if (rarity >= 3) PaintPattern(cr, look, rng);
        if (rarity >= 4) PaintRays(cr, {kCx, 250}, HexRgb(0xFFF0B0), 0.55, 18, rng.Uniform(0, 20));
        // Soft light behind the head separates the idol from the pattern.
        auto halo = Radial(kCx, 260, 40, 260);
        // The light is stronger from rarity 3 on because from there a pattern lies behind the head
        // and has to be washed out.
        AddStop(halo.get(), 0.0, {1, 1, 1}, rarity >= 3 ? 0.55 : 0.3);
        AddStop(halo.get(), 1.0, {1, 1, 1}, 0.0);
        cairo_set_source(cr, halo.get());
        cairo_paint(cr);
        return;
    }
    if (rarity == 5) {
        auto g = Radial(kCx, 250, 20, 520);
        AddStop(g.get(), 0.0, {1, 1, 1});
        AddStop(g.get(), 0.3, Hsv(h, 0.3, 1.0));
        AddStop(g.get(), 0.75, Hsv(h + 18, 0.55, 0.9));
        AddStop(g.get(), 1.0, Hsv(h + 35, 0.65, 0.72));
        cairo_set_source(cr, g.get());
        cairo_paint(cr);
        PaintRays(cr, {kCx, 250}, {1, 1, 1}, 0.45, 24, rng.Uniform(0, 15));
    } else {
        PaintRainbow(cr);
        PaintRays(cr, {kCx, 240}, {1, 1, 1}, 0.5, 28, rng.Uniform(0, 12));
        auto glow = Radial(kCx, 250, 10, 300);
        AddStop(glow.get(), 0.0, {1, 1, 1}, 0.95);
        AddStop(glow.get(), 1.0, {1, 1, 1}, 0.0);
        cairo_set_source(cr, glow.get());
        cairo_paint(cr);
    }
    const int spots = rarity == 6 ? 16 : 10;
    for (int i = 0; i < spots; ++i) {
        // Position and tint are drawn in separate statements to fix the order of the random
        // numbers. As arguments of a single call their order of evaluation would be up to the
        // compiler, and pictures could differ between builds.
        const double x = rng.Uniform(0, 512), y = rng.Uniform(0, 640);
        const Rgb tint = rarity == 6 ? Hsv(rng.Uniform(0, 360), 0.35, 1.0) : Hsv(h + rng.Uniform(-30, 30), 0.25, 1.0);
        Bokeh(cr, x, y, rng.Uniform(14, 40), tint, 0.45);
    }
}

// ---------------------------------------------------------------------------------------------
// Wings and ribbons behind the idol (rarity 6)
void PaintFeather(cairo_t* cr, V2 root, double angleDeg, double length, double width, const Rgb& tint) {
    // The feather is built on its own axis: dir runs from root to tip and n across it. The two
    // curves use the same offsets with opposite signs, which makes the blade symmetrical about
    // that axis.
    const V2 dir{std::cos(Radians(angleDeg)), std::sin(Radians(angleDeg))};
    const V2 n = Perp(dir);
    const V2 tip = root + dir * length;
    cairo_new_path(cr);
    MoveTo(cr, root + n * (width * 0.25));
    CurveTo(cr, root + dir * (length * 0.35) + n * (width * 0.6), tip - dir * (length * 0.25) + n * (width * 0.45), tip);
    CurveTo(cr, tip - dir * (length * 0.25) - n * (width * 0.45), root + dir * (length * 0.35) - n * (width * 0.6),
            root - n * (width * 0.25));
    cairo_close_path(cr);
    auto fill = Linear(root.x, root.y, tip.x, tip.y);
    // The gradient follows the feather from root to tip, so the roots, which crowd together at one
    // point of the wing, blend into white and the colour shows at the tips.
    AddStop(fill.get(), 0.0, {1, 1, 1});
    AddStop(fill.get(), 0.65, Lighten(tint, 0.6));
    AddStop(fill.get(), 1.0, tint);
    cairo_set_source(cr, fill.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(tint, 0.25), 0.8);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
}

void PaintWing(cairo_t* cr, bool left, double hueBase) {
    cairo_save(cr);
    // The geometry below describes the left wing. For the right one x is replaced by 512 - x,
    // which moves the root from 212 to 300 and reverses the fan.
    if (!left) {
        cairo_translate(cr, 512, 0);
        cairo_scale(cr, -1, 1);
    }
    // Three fans share this root, with the longest painted first so that the shorter rows lie on
    // top. Angles grow clockwise on the canvas, with 180 pointing left and 270 up, so a fan opens
    // from just above horizontal to nearly upright.
    const V2 root{212, 462};
    const struct {
        double length, width, from, to;
        int count;
    } rows[] = {{265, 66, 184, 262, 7}, {195, 60, 190, 256, 6}, {128, 54, 196, 250, 5}};
    int feather = 0;
    for (const auto& row : rows) {
        for (int i = 0; i < row.count; ++i) {
            const double t = row.count == 1 ? 0.5 : double(i) / (row.count - 1);
            const double angle = row.from + (row.to - row.from) * t;
            // Feathers in the middle of a row are the longest: in the first row they grow from
            // about 225 at the ends to 265 at the centre.
            const double len = row.length * (0.85 + 0.15 * std::sin(t * kPi));
            // The hue advances by 24 degrees per feather and carries on from row to row. Over 18
            // feathers that is a little more than one full turn of the wheel.
            PaintFeather(cr, root, angle, len, row.width, Hsv(hueBase + feather * 24.0, 0.35, 1.0));
            ++feather;
        }
    }
    cairo_restore(cr);
}

// A satin band along a curve, ending in a forked tail.
void RibbonBand(cairo_t* cr, V2 p0, V2 p1, V2 p2, V2 p3, double width, const Rgb& colour) {
    // The curve is sampled at 33 points, and at each one an edge point is stored on either side.
    // Both lists share their indices, which the highlight at the end relies on.
    const int steps = 32;
    std::vector<V2> left, right;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const V2 c = Bezier(p0, p1, p2, p3, t);
        // The tangent comes from two points slightly ahead and behind. Clamping t at 0 and 1 makes
        // this a one-sided difference at the ends and keeps the samples on the curve.
        const V2 ahead = Bezier(p0, p1, p2, p3, std::min(1.0, t + 0.01));
        const V2 behind = Bezier(p0, p1, p2, p3, std::max(0.0, t - 0.01));
        const V2 n = Normalised(Perp(ahead - behind));
        // The band twists: it narrows and widens along its length like real satin.
        const double w = width * (0.75 + 0.25 * std::cos(t * kPi * 2.2));
        left.push_back(c + n * (w / 2));
        right.push_back(c - n * (w / 2));
    }
    const V2 end = Bezier(p0, p1, p2, p3, 1.0);
    const V2 dir = Normalised(end - Bezier(p0, p1, p2, p3, 0.97));
    cairo_new_path(cr);
    MoveTo(cr, left[0]);
    for (const V2& q : left) LineTo(cr, q);
    LineTo(cr, end - dir * (width * 0.45));  // the notch of the fork
    // The right edge is walked backwards so that the outline goes once round the band. In forward
    // order it would cross itself from the tail back to the start.
    for (auto it = right.rbegin(); it != right.rend(); ++it) LineTo(cr, *it);
    cairo_close_path(cr);
    auto sheen = Linear(p0.x, p0.y, p3.x, p3.y);
    AddStop(sheen.get(), 0.0, Lighten(colour, 0.45));
    AddStop(sheen.get(), 0.5, colour);
    AddStop(sheen.get(), 1.0, Lighten(colour, 0.3));
    cairo_set_source(cr, sheen.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(colour, 0.35));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The highlight runs 35 percent of the way from the left edge to the right one and leaves out
    // the first two and last three samples, so it stops short of both ends.
    MoveTo(cr, Lerp(left[2], right[2], 0.35));
    for (int i = 3; i < steps - 2; ++i) LineTo(cr, Lerp(left[i], right[i], 0.35));
    SetRgb(cr, {1, 1, 1}, 0.5);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void RibbonLoop(cairo_t* cr, double side, const Rgb& colour) {
    const V2 c{kCx, 150};
    cairo_new_path(cr);
    // Both loops begin and end at this point on the centre line. The crown of hair is painted over
    // it later, which is why the bow has no knot of its own.
    MoveTo(cr, c);
    CurveTo(cr, {kCx + side * 120, -10}, {kCx + side * 250, 40}, {kCx + side * 225, 150});
    CurveTo(cr, {kCx + side * 210, 230}, {kCx + side * 110, 200}, c);
    cairo_close_path(cr);
    auto g = Linear(kCx, 40, kCx + side * 230, 200);
    AddStop(g.get(), 0.0, Lighten(colour, 0.4));
    AddStop(g.get(), 1.0, Darken(colour, 0.1));
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(colour, 0.35));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // Inner fold of the loop.
    cairo_new_path(cr);
    MoveTo(cr, {kCx + side * 60, 140});
    CurveTo(cr, {kCx + side * 130, 80}, {kCx + side * 200, 100}, {kCx + side * 195, 150});
    SetRgb(cr, Darken(colour, 0.3), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A great satin bow behind the idol's head, its tails fluttering beside her.
void PaintRibbons(cairo_t* cr, const Palette& p, const IdolLook& look) {
    // The ribbon mixes the lightened accent with a hue taken from the background, so it suits the
    // outfit and still differs from the accent used on the clothes.
    const Rgb ribbon = Mix(Lighten(p.accent, 0.2), Hsv(look.backgroundHue + 300, 0.45, 1.0), 0.4);
    for (int side = -1; side <= 1; side += 2) {
        const double s = side;
        RibbonBand(cr, {kCx + s * 20, 170}, {kCx + s * 230, 220}, {kCx + s * 120, 400}, {kCx + s * 225, 520}, 52, ribbon);
    }
    // The loops come after both bands so that they cover the bands' upper ends.
    for (int side = -1; side <= 1; side += 2) RibbonLoop(cr, side, ribbon);
}

// ---------------------------------------------------------------------------------------------
// Hair
struct Lock {
    V2 root;
    V2 tip;
    double width = 40;
    // Signed sideways push along the lock's normal; 0 leaves the lock straight, and opposite signs
    // curve it to opposite sides.
    double bend = 0;
};

// Appends one closed lock without clearing the path, so several locks can be collected and painted
// together, as the shadow of the bangs does. A caller that wants a single lock has to start from
// an empty path.
void LockPath(cairo_t* cr, const Lock& l) {
    const V2 d = l.tip - l.root;
    const V2 n = Normalised(Perp(d));
    const V2 a = l.root + n * (l.width * 0.5);
    const V2 b = l.root - n * (l.width * 0.5);
    cairo_new_sub_path(cr);
    MoveTo(cr, a);
    CurveTo(cr, a + d * 0.4 + n * l.bend, l.tip - d * 0.3 + n * (l.bend * 0.6 + l.width * 0.18), l.tip);
    CurveTo(cr, l.tip - d * 0.3 + n * (l.bend * 0.6 - l.width * 0.18), b + d * 0.4 + n * l.bend, b);
    cairo_close_path(cr);
}

// Sets the source and paints nothing. The gradient is given in canvas coordinates, so top and
// bottom must span the shape about to be filled, or the shape shows only part of the range from
// light to shade. With back set, the darker tones push the hair behind the figure.
void HairFill(cairo_t* cr, const Palette& p, double top, double bottom, bool back) {
    auto g = Linear(0, top, 0, bottom);
    AddStop(g.get(), 0.0, back ? p.hairShade : Lighten(p.hair, 0.12));
    AddStop(g.get(), 0.55, back ? Darken(p.hairShade, 0.05) : p.hair);
    AddStop(g.get(), 1.0, back ? Darken(p.hairShade, 0.12) : Mix(p.hair, p.hairShade, 0.7));
    cairo_set_source(cr, g.get());
}

void PaintLocks(cairo_t* cr, const Palette& p, const std::vector<Lock>& locks, bool back = false) {
    for (const auto& l : locks) {
        LockPath(cr, l);
        // The extra 1 keeps the gradient from shrinking to zero height when root and tip lie at
        // the same y.
        HairFill(cr, p, std::min(l.root.y, l.tip.y), std::max(l.root.y, l.tip.y) + 1, back);
        cairo_fill_preserve(cr);
        SetRgb(cr, p.hairLine);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        // One strand line along each lock gives the hair its texture.
        const V2 d = l.tip - l.root;
        const V2 n = Normalised(Perp(d));
        cairo_new_path(cr);
        MoveTo(cr, l.root + d * 0.15 + n * (l.width * 0.12));
        CurveTo(cr, l.root + d * 0.45 + n * (l.bend * 0.9), l.tip - d * 0.3 + n * (l.bend * 0.5), l.tip - d * 0.08);
        SetRgb(cr, p.hairLine, 0.35);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
}

// Paints whatever path the caller has left on the context, here the one from BackMass, and clears
// it with the final stroke.
void PaintMass(cairo_t* cr, const Palette& p, bool back) {
    HairFill(cr, p, 90, 620, back);
    cairo_fill_preserve(cr);
    SetRgb(cr, p.hairLine);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
}

// Leaves a closed silhouette behind the head and does not paint it. Long styles end around y 560
// to 580, the bob around 425 to 440, and the remaining styles near the nape at 380 to 400, because
// their tails or buns are drawn separately. The top curve is of the same form in each case and is
// hidden by the crown later.
void BackMass(cairo_t* cr, const IdolLook& look, double fw) {
    const double w = 150 * fw;
    cairo_new_path(cr);
    switch (look.hairStyle) {
        case HairStyle::LongStraight:
        case HairStyle::HimeCut:
        case HairStyle::LongWavy:
            cairo_move_to(cr, kCx - w + 6, 250);
            cairo_curve_to(cr, kCx - w - 14, 380, kCx - w - 20, 470, kCx - w - 8, 560);
            cairo_curve_to(cr, kCx - 60, 580, kCx + 60, 580, kCx + w + 8, 560);
            cairo_curve_to(cr, kCx + w + 20, 470, kCx + w + 14, 380, kCx + w - 6, 250);
            cairo_curve_to(cr, kCx + w, 120, kCx - w, 120, kCx - w + 6, 250);
            break;
        case HairStyle::Bob:
            cairo_move_to(cr, kCx - w + 4, 250);
            cairo_curve_to(cr, kCx - w - 16, 330, kCx - w - 8, 400, kCx - w + 24, 425);
            cairo_curve_to(cr, kCx - 40, 440, kCx + 40, 440, kCx + w - 24, 425);
            cairo_curve_to(cr, kCx + w + 8, 400, kCx + w + 16, 330, kCx + w - 4, 250);
            cairo_curve_to(cr, kCx + w, 120, kCx - w, 120, kCx - w + 4, 250);
            break;
        default:
            cairo_move_to(cr, kCx - w + 4, 250);
            cairo_curve_to(cr, kCx - w - 6, 320, kCx - w + 10, 370, kCx - w + 40, 380);
            cairo_curve_to(cr, kCx - 40, 400, kCx + 40, 400, kCx + w - 40, 380);
            cairo_curve_to(cr, kCx + w - 10, 370, kCx + w + 6, 320, kCx + w - 4, 250);
            cairo_curve_to(cr, kCx + w, 120, kCx - w, 120, kCx - w + 4, 250);
            break;
    }
    cairo_close_path(cr);
}

// The tie is painted after its tail so that it covers the root. The small tilted ellipse up and
// left of the centre is its highlight.
void HairTie(cairo_t* cr, const Palette& p, V2 at, double r) {
    EllipsePath(cr, at.x, at.y, r, r * 0.8);
    SetRgb(cr, p.accent);
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(p.accent, 0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    EllipsePath(cr, at.x - r * 0.3, at.y - r * 0.25, r * 0.35, r * 0.22, -20);
    SetRgb(cr, {1, 1, 1}, 0.6);
    cairo_fill(cr);
}

// A whole tail or curtain of hair: one smooth mass with strand lines, which reads far better than a
// fan of separate spikes.
void PaintHairMass(cairo_t* cr, const Palette& p, V2 root, V2 tip, double width, double bend, int strands,
                   bool back) {
    const V2 d = tip - root;
    const V2 n = Normalised(Perp(d));
    const V2 a = root + n * (width * 0.5);
    const V2 b = root - n * (width * 0.5);
    // Half the width and the bulge have opposite signs on the two sides, but bend has the same
    // sign, so the whole tail shifts sideways without getting thinner. With width 100 and bend 20,
    // the first control points lie at 100 and -60 from the axis, still 160 apart.
    const V2 la1 = a + d * 0.35 + n * (width * 0.3 + bend);
    const V2 la2 = tip - d * 0.28 + n * (width * 0.28 + bend * 0.5);
    const V2 lb2 = tip - d * 0.28 - n * (width * 0.28 - bend * 0.5);
    const V2 lb1 = b + d * 0.35 - n * (width * 0.3 - bend);
    cairo_new_path(cr);
    MoveTo(cr, a);
    CurveTo(cr, la1, la2, tip);
    CurveTo(cr, lb2, lb1, b);
    // The closing curve bows back beyond the root, which gives the mass a rounded top. The
    // gradient below starts 20 higher to allow for it.
    CurveTo(cr, b - d * 0.12, a - d * 0.12, a);
    cairo_close_path(cr);
    HairFill(cr, p, std::min(root.y, tip.y) - 20, std::max(root.y, tip.y), back);
    cairo_fill_preserve(cr);
    SetRgb(cr, p.hairLine);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // Strands follow the mass and end short of the tip.
    for (int k = 1; k <= strands; ++k) {
        // Strands are spread evenly across the width without touching the edges: four of them sit
        // at -0.3, -0.1, 0.1 and 0.3.
        const double t = double(k) / (strands + 1) - 0.5;
        const V2 s0 = root + d * 0.08 + n * (width * t * 0.9);
        // Odd strands stop 16 percent before the tip and even ones 10 percent, so their ends do
        // not form a line. The factor 0.25 draws them together as the tail narrows.
        const V2 s3 = tip - d * (0.1 + 0.06 * (k % 2)) + n * (width * t * 0.25);
        cairo_new_path(cr);
        MoveTo(cr, s0);
        CurveTo(cr, s0 + d * 0.35 + n * (bend + width * t * 0.25), s3 - d * 0.25 + n * (bend * 0.5 + width * t * 0.2), s3);
        SetRgb(cr, p.hairLine, 0.4);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    // A streak of shine near the root.
    if (!back) {
        const V2 c = root + d * 0.22 + n * (bend * 0.5);
        // EllipsePath takes degrees, so the direction of the tail is converted from radians to lay
        // the streak along it.
        const double angle = std::atan2(d.y, d.x) * 180.0 / kPi;
        EllipsePath(cr, c.x, c.y, Length(d) * 0.09, width * 0.08, angle);
        SetRgb(cr, p.hairLight, 0.55);
        cairo_fill(cr);
    }
}

// Hair that hangs behind the body: long backs, ponytails.
void PaintBackHair(cairo_t* cr, const IdolLook& look, const Palette& p, double fw) {
    // The ponytail is painted before the back of the head so that the mass drawn next covers its
    // root. A mirrored look moves the tail to the left, and its bend changes sign with it.
    if (look.hairStyle == HairStyle::Ponytail) {
        const double s = look.mirrored ? -1 : 1;
        PaintHairMass(cr, p, {kCx + s * 85, 125}, {kCx + s * 196, 575}, 128, s * 75, 4, false);
    }
    BackMass(cr, look, fw);
    PaintMass(cr, p, true);
}

// Hair that falls over the shoulders, drawn after the body and before the face.
void PaintMidHair(cairo_t* cr, const IdolLook& look, const Palette& p, double fw) {
    // Attachment points follow the width of the face, so the hair stays at the sides of narrow and
    // wide heads alike. Multiplying the bend by side makes the two tails mirror images; with the
    // same sign for both, one would curve the wrong way.
    const double w = 140 * fw;
    switch (look.hairStyle) {
        case HairStyle::TwinTails:
            for (int side = -1; side <= 1; side += 2)
                PaintHairMass(cr, p, {kCx + side * (w - 10), 178}, {kCx + side * (w + 78), 600}, 112, -side * 48, 4, false);
            break;
        case HairStyle::LongStraight:
        case HairStyle::HimeCut:
            for (int side = -1; side <= 1; side += 2)
                PaintHairMass(cr, p, {kCx + side * (w - 22), 250}, {kCx + side * (w + 6), 605}, 78, -side * 8, 3, false);
            break;
        case HairStyle::LongWavy:
            for (int side = -1; side <= 1; side += 2)
                PaintHairMass(cr, p, {kCx + side * (w - 22), 250}, {kCx + side * (w + 24), 612}, 92, -side * 34, 4, false);
            break;
        case HairStyle::SideTail: {
            const double s = look.mirrored ? -1 : 1;
            PaintHairMass(cr, p, {kCx + s * (w - 6), 205}, {kCx + s * (w + 46), 612}, 104, -s * 40, 4, false);
            break;
        }
        default:
            break;
    }
}

// The crown is a band between two arcs: the outer one is the top of the head and the inner one,
// whose highest point is y 166, leaves the face open. It is painted after the face and hides the
// upper forehead. Only the path is built here.
void CapPath(cairo_t* cr, double fw) {
    const double w = 142 * fw;
    cairo_new_path(cr);
    cairo_move_to(cr, kCx - w, 318);
    cairo_curve_to(cr, kCx - w - 14, 200, kCx - w * 0.62, 92, kCx, 90);
    cairo_curve_to(cr, kCx + w * 0.62, 92, kCx + w + 14, 200, kCx + w, 318);
    cairo_line_to(cr, kCx + w - 22 * fw, 318);
    cairo_curve_to(cr, kCx + w - 16 * fw, 230, kCx + 80 * fw, 168, kCx, 166);
    cairo_curve_to(cr, kCx - 80 * fw, 168, kCx - w + 16 * fw, 230, kCx - w + 22 * fw, 318);
    cairo_close_path(cr);
}

// The silhouette of the top of the head; the bangs never poke out of it.
void HeadOutline(cairo_t* cr, double fw) {
    const double w = 142 * fw;
    cairo_new_path(cr);
    cairo_move_to(cr, kCx - w, 318);
    // These curves repeat the outer edge of CapPath and have to change together with it, or the
    // line around the head would drift away from the hair below it.
    cairo_curve_to(cr, kCx - w - 14, 200, kCx - w * 0.62, 92, kCx, 90);
    // The path is left open on purpose. Clipping closes it with a straight edge at y 318, while a
    // stroke leaves that edge out, so no line is drawn across the face.
    cairo_curve_to(cr, kCx + w * 0.62, 92, kCx + w + 14, 200, kCx + w, 318);
}

// The hair style sets how far the locks in front of the ears fall, how much they curve and how
// wide they are. Each side gets a main lock and a thinner one closer to the face.
void PaintSideLocks(cairo_t* cr, const IdolLook& look, const Palette& p, double fw) {
    double end = 400;
    double bend = 10;
    double width = 48;
    switch (look.hairStyle) {
        case HairStyle::LongStraight: end = 480; break;
        case HairStyle::LongWavy: end = 490; bend = 26; width = 54; break;
        case HairStyle::HimeCut: end = 412; bend = 0; width = 52; break;
        case HairStyle::Bob: end = 425; bend = -18; width = 56; break;
        case HairStyle::TwinTails: end = 372; break;
        case HairStyle::Buns: end = 385; break;
        default: end = 398; break;
    }
    for (int side = -1; side <= 1; side += 2) {
        const double x = kCx + side * 122 * fw;
        PaintHairMass(cr, p, {x, 215}, {x - side * 2, end}, width, -side * bend, 2, false);
        // The second lock has 60 percent of the width and ends 34 higher: with the default style
        // the main lock is 48 wide and ends at 398, and this one is 28.8 wide and ends at 364.
        PaintHairMass(cr, p, {x - side * 18, 225}, {x - side * 24, end - 34}, width * 0.6, -side * bend * 0.6, 1, false);
    }
}

// Builds the fringe from the look alone, without random numbers, so the two calls in DrawPortrait
// return the same locks and the shadow on the forehead matches the hair above it. Later entries
// are painted over earlier ones.
std::vector<Lock> BangLocks(const IdolLook& look, double fw) {
    std::vector<Lock> locks;
    const double s = look.mirrored ? -1 : 1;
    switch (look.bangs) {
        case Bangs::Split: {
            const double tips[] = {138, 172, 206, 236};
            const double depth[] = {232, 246, 240, 226};
            for (int side = -1; side <= 1; side += 2)
                for (int i = 0; i < 4; ++i) {
                    // The tips are written as x positions on the left half and turned into
                    // distances from the centre, 118, 84, 50 and 20, which side then places to the
                    // left or right.
                    const double tipX = kCx + side * (kCx - tips[i]) * fw;
                    locks.push_back({{kCx + side * (20 + i * 10) * fw, 112}, {tipX, depth[i]}, 56 - i * 3.0, side * 10.0});
                }
            break;
        }
        case Bangs::Swept: {
            for (int i = 0; i < 7; ++i) {
                const double x = kCx + (-150 + i * 48) * fw;
                // Tips descend in steps of 5 from 220 to 250. For a mirrored look the count runs
                // the other way, so the low end changes sides together with the sweep given by s.
                const double tipY = 220 + (look.mirrored ? 6 - i : i) * 5.0;
                locks.push_back({{x - s * 10, 110}, {x + s * 34, tipY}, 58, s * 18});
            }
            break;
        }
        default: {
            for (int i = 0; i < 9; ++i) {
                const double x = kCx + (-124 + i * 31) * fw;
                // A straight fringe: nine locks 31 apart and 40 wide, so neighbours overlap and
                // leave no gaps. The tips alternate between y 236 and 242, and the roots lie 10
                // percent further from the centre than the tips.
                locks.push_back({{x + (x - kCx) * 0.1, 108}, {x, 236 + (i % 2) * 6.0}, 40, 0});
            }
            break;
        }
    }
    return locks;
}

void PaintHairShine(cairo_t* cr, const Palette& p, double fw) {
    // The ring of light across the crown.
    for (int i = 0; i < 9; ++i) {
        // The streaks sit on an upper arc from 205 to 337 degrees. EllipsePath is given the angle
        // plus 90, which turns the long axis to point away from the arc's centre, and the lengths
        // cycle through 16, 22 and 28.
        const double a = Radians(205 + i * 16.5);
        const double x = kCx + std::cos(a) * 112 * fw;
        const double y = 205 + std::sin(a) * 82;
        const double len = 16 + (i % 3) * 6;
        EllipsePath(cr, x, y, 5.5, len, (a * 180 / kPi) + 90);
        SetRgb(cr, p.hairLight, 0.7);
        cairo_fill(cr);
    }
}

void PaintBuns(cairo_t* cr, const Palette& p, double fw) {
    for (int side = -1; side <= 1; side += 2) {
        const double x = kCx + side * 108 * fw, y = 112;
        // cairo_arc would link to a leftover current point, so the path has to be empty here; the
        // stroke or fill that ends each step sees to that.
        cairo_arc(cr, x, y, 50, 0, 2 * kPi);
        HairFill(cr, p, y - 50, y + 50, false);
        cairo_fill_preserve(cr);
        SetRgb(cr, p.hairLine);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        for (int k = 0; k < 3; ++k) {
            // Three open arcs with radii 18, 29 and 40, each turned a little further than the
            // last, suggest coiled hair. They are stroked one by one because arcs in a shared path
            // would be joined by lines.
            cairo_arc(cr, x, y, 18 + k * 11, Radians(200 + k * 25), Radians(320 + k * 20));
            SetRgb(cr, p.hairLine, 0.45);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        EllipsePath(cr, x - 14, y - 20, 12, 6, -30);
        SetRgb(cr, p.hairLight, 0.7);
        cairo_fill(cr);
    }
}

void PaintAhoge(cairo_t* cr, const Palette& p, const IdolLook& look) {
    const double s = look.mirrored ? -1 : 1;
    cairo_new_path(cr);
    cairo_move_to(cr, kCx - s * 6, 96);
    // One curve rises from the crown to the tip and the next returns close beside it, which gives
    // a thin blade that curls to the side chosen by s.
    cairo_curve_to(cr, kCx + s * 4, 50, kCx + s * 50, 40, kCx + s * 58, 62);
    cairo_curve_to(cr, kCx + s * 40, 56, kCx + s * 18, 66, kCx + s * 12, 98);
    cairo_close_path(cr);
    HairFill(cr, p, 40, 100, false);
    cairo_fill_preserve(cr);
    SetRgb(cr, p.hairLine);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------------
// Body and outfit
void BodyOutline(cairo_t* cr) {
    // Runs from the left of the neck around the shoulders to the right of the neck and stays open,
    // so that a caller can close it straight or with NecklinePath. The lower edge lies at 645,
    // just below the canvas, so its outline is not visible.
    cairo_move_to(cr, 204, 448);
    cairo_curve_to(cr, 170, 452, 128, 462, 104, 478);
    cairo_curve_to(cr, 72, 496, 54, 540, 48, 645);
    cairo_line_to(cr, 464, 645);
    cairo_curve_to(cr, 458, 540, 440, 496, 408, 478);
    cairo_curve_to(cr, 384, 462, 342, 452, 308, 448);
}

void NecklinePath(cairo_t* cr, const IdolLook& look) {
    // From the right side of the neck back to the left, below the collarbones.
    if (look.neckline == Neckline::VNeck) {
        // The current point must already be at the right of the neck, 308, 448, because the
        // neckline continues from there.
        cairo_line_to(cr, 256, 530);
        cairo_line_to(cr, 204, 448);
    } else {
        // PaintLace repeats this depth and these control points to place its scallops, so a change
        // here has to be made there as well.
        const double dip = look.neckline == Neckline::Sailor ? 490 : 505;
        cairo_curve_to(cr, 300, dip - 10, 280, dip, 256, dip);
        cairo_curve_to(cr, 232, dip, 212, dip - 10, 204, 448);
    }
}

// Leaves the open neckline as the current path and does not stroke it; PaintOutfit strokes the
// same path several times with different widths.
void NecklineStroke(cairo_t* cr, const IdolLook& look) {
    cairo_new_path(cr);
    cairo_move_to(cr, 308, 448);
    NecklinePath(cr, look);
}

void PaintNeck(cairo_t* cr, const Palette& p) {
    cairo_new_path(cr);
    cairo_move_to(cr, 230, 370);
    cairo_line_to(cr, 282, 370);
    cairo_curve_to(cr, 282, 420, 290, 440, 308, 448);
    cairo_line_to(cr, 204, 448);
    cairo_curve_to(cr, 222, 440, 230, 420, 230, 370);
    cairo_close_path(cr);
    SetRgb(cr, p.skin);
    cairo_fill_preserve(cr);
    SetRgb(cr, p.skinLine, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Chest skin shows inside the neckline.
    cairo_new_path(cr);
    // The patch of skin reaches y 540, below the deepest neckline at 530. The outfit painted next
    // covers whatever lies outside the opening.
    cairo_move_to(cr, 204, 448);
    cairo_line_to(cr, 308, 448);
    cairo_line_to(cr, 300, 540);
    cairo_line_to(cr, 212, 540);
    cairo_close_path(cr);
    SetRgb(cr, p.skin);
    cairo_fill(cr);
    // Shadow under the chin.
    cairo_new_path(cr);
    cairo_move_to(cr, 230, 392);
    cairo_curve_to(cr, 240, 420, 272, 420, 282, 392);
    cairo_line_to(cr, 282, 370);
    cairo_line_to(cr, 230, 370);
    cairo_close_path(cr);
    SetRgb(cr, p.skinShade, 0.85);
    cairo_fill(cr);
    // Collarbones.
    cairo_set_line_width(cr, 1.6);
    SetRgb(cr, p.skinShade);
    cairo_move_to(cr, 222, 466);
    cairo_curve_to(cr, 232, 470, 242, 470, 250, 466);
    cairo_move_to(cr, 290, 466);
    cairo_curve_to(cr, 280, 470, 270, 470, 262, 466);
    cairo_stroke(cr);
}

void PaintOutfitBase(cairo_t* cr, const IdolLook& look, const Palette& p) {
    cairo_new_path(cr);
    BodyOutline(cr);
    // The body outline ends where the neckline begins, so the two together form one closed garment
    // with the opening cut out.
    NecklinePath(cr, look);
    cairo_close_path(cr);
    auto g = Linear(0, 450, 0, 640);
    AddStop(g.get(), 0.0, Lighten(p.outfit, 0.18));
    AddStop(g.get(), 1.0, Mix(p.outfit, p.outfitShade, 0.5));
    cairo_set_source(cr, g.get());
    // The path is kept so that the side shading can be laid over the very same shape.
    cairo_fill_preserve(cr);
    // Side shading rounds the body.
    auto side = Linear(48, 0, 464, 0);
    AddStop(side.get(), 0.0, p.outfitShade, 0.55);
    // Shade fades out by 22 percent of the width, about x 140, and returns from about x 372, so
    // the middle of the body keeps its plain colour.
    AddStop(side.get(), 0.22, p.outfitShade, 0.0);
    AddStop(side.get(), 0.78, p.outfitShade, 0.0);
    AddStop(side.get(), 1.0, p.outfitShade, 0.55);
    cairo_set_source(cr, side.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, p.outfitLine);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Arms.
    SetRgb(cr, p.outfitLine, 0.55);
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, 120, 505);
    cairo_curve_to(cr, 114, 560, 112, 600, 114, 645);
    cairo_move_to(cr, 392, 505);
    cairo_curve_to(cr, 398, 560, 400, 600, 398, 645);
    cairo_stroke(cr);
}

void PaintSailorCollar(cairo_t* cr, const Palette& p, bool gold) {
    cairo_new_path(cr);
    cairo_move_to(cr, 204, 448);
    cairo_curve_to(cr, 170, 452, 140, 462, 122, 474);
    cairo_curve_to(cr, 150, 520, 200, 548, 256, 560);
    cairo_curve_to(cr, 312, 548, 362, 520, 390, 474);
    cairo_curve_to(cr, 372, 462, 342, 452, 308, 448);
    // NecklinePath takes its shape from a look, and this function is given none, so a temporary
    // one set to Sailor supplies the collar's inner edge.
    IdolLook sailor;
    sailor.neckline = Neckline::Sailor;
    NecklinePath(cr, sailor);
    cairo_close_path(cr);
    SetRgb(cr, p.accent);
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(p.accent, 0.45));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // Stripes along the collar's edge.
    SetRgb(cr, gold ? p.gold : Rgb{1, 1, 1});
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 134, 480);
    cairo_curve_to(cr, 160, 518, 206, 540, 256, 550);
    cairo_curve_to(cr, 306, 540, 352, 518, 378, 480);
    cairo_stroke(cr);
}

// size is roughly the reach of one loop: the loop's outer point lies 1.1 times size from the
// centre. The tails are painted over the loops and the knot comes last, hiding the point where the
// four pieces meet.
void PaintBow(cairo_t* cr, V2 c, double size, const Rgb& colour, const Rgb& knot) {
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, c.x, c.y);
        cairo_curve_to(cr, c.x + side * size * 0.6, c.y - size * 0.75, c.x + side * size * 1.25, c.y - size * 0.45,
                       c.x + side * size * 1.1, c.y + size * 0.05);
        cairo_curve_to(cr, c.x + side * size * 1.2, c.y + size * 0.5, c.x + side * size * 0.6, c.y + size * 0.7, c.x, c.y);
        cairo_close_path(cr);
        SetRgb(cr, colour);
        cairo_fill_preserve(cr);
        SetRgb(cr, Darken(colour, 0.4));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Tails.
        cairo_new_path(cr);
        cairo_move_to(cr, c.x, c.y);
        cairo_line_to(cr, c.x + side * size * 0.55, c.y + size * 1.2);
        cairo_line_to(cr, c.x + side * size * 0.2, c.y + size * 1.05);
        cairo_close_path(cr);
        SetRgb(cr, Darken(colour, 0.08));
        cairo_fill_preserve(cr);
        SetRgb(cr, Darken(colour, 0.4));
        cairo_stroke(cr);
    }
    EllipsePath(cr, c.x, c.y, size * 0.28, size * 0.32);
    SetRgb(cr, knot);
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(knot, 0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The shape is a kite whose widest line lies above the middle, at 0.2 r over the centre. The
// diagonal gradient and the small ellipse put the light at the upper left.
void PaintGem(cairo_t* cr, V2 c, double r, const Rgb& colour) {
    cairo_new_path(cr);
    cairo_move_to(cr, c.x, c.y - r);
    cairo_line_to(cr, c.x + r * 0.8, c.y - r * 0.2);
    cairo_line_to(cr, c.x, c.y + r);
    cairo_line_to(cr, c.x - r * 0.8, c.y - r * 0.2);
    cairo_close_path(cr);
    auto g = Linear(c.x - r, c.y - r, c.x + r, c.y + r);
    AddStop(g.get(), 0.0, Lighten(colour, 0.7));
    AddStop(g.get(), 0.5, colour);
    AddStop(g.get(), 1.0, Darken(colour, 0.35));
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(colour, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    EllipsePath(cr, c.x - r * 0.25, c.y - r * 0.35, r * 0.22, r * 0.14, -35);
    SetRgb(cr, {1, 1, 1}, 0.85);
    cairo_fill(cr);
}

// Sets the source only. The light, middle and dark golds are spread from y0 to y1, so a small part
// needs its own narrow range to show the whole metallic run.
void GoldPaint(cairo_t* cr, const Palette& p, double y0, double y1) {
    auto g = Linear(0, y0, 0, y1);
    AddStop(g.get(), 0.0, p.goldLight);
    AddStop(g.get(), 0.5, p.gold);
    AddStop(g.get(), 1.0, p.goldDark);
    cairo_set_source(cr, g.get());
}

void PaintChoker(cairo_t* cr, const Palette& p, int rarity) {
    cairo_new_path(cr);
    cairo_move_to(cr, 228, 424);
    cairo_curve_to(cr, 240, 432, 272, 432, 284, 424);
    SetRgb(cr, rarity >= 4 ? p.goldDark : Darken(p.accent, 0.35));
    cairo_set_line_width(cr, 9);
    // The path is stroked twice, 9 and then 6 wide, which leaves a darker rim of 1.5 on each side.
    // The preserve call keeps the path for the second stroke.
    cairo_stroke_preserve(cr);
    SetRgb(cr, rarity >= 4 ? p.gold : p.accent);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    if (rarity >= 4) {
        PaintGem(cr, {256, 441}, 9, rarity >= 6 ? HexRgb(0xFF7FD0) : p.accent);
    } else {
        HeartPath(cr, 256, 440, 14);
        SetRgb(cr, p.accent);
        cairo_fill_preserve(cr);
        SetRgb(cr, Darken(p.accent, 0.4));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void PaintLace(cairo_t* cr, const IdolLook& look) {
    // Scallops just below the neckline.
    const int n = 9;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        double x, y;
        if (look.neckline == Neckline::VNeck) {
            // Walks down one side of the V and up the other, with half of t for each. For i = 4, t
            // is 0.444, which gives a point at about 250, 521, just before the bottom of the V.
            x = t < 0.5 ? 204 + (256 - 204) * (t * 2) : 256 + (308 - 256) * ((t - 0.5) * 2);
            y = t < 0.5 ? 448 + (530 - 448) * (t * 2) : 530 - (530 - 448) * ((t - 0.5) * 2);
        } else {
            const double dip = look.neckline == Neckline::Sailor ? 490 : 505;
            // The curved neckline is made of two Bezier pieces that meet at the bottom, so t is
            // doubled within each half.
            const V2 q = t < 0.5 ? Bezier({204, 448}, {212, dip - 10}, {232, dip}, {256, dip}, t * 2)
                                 : Bezier({256, dip}, {280, dip}, {300, dip - 10}, {308, 448}, (t - 0.5) * 2);
            x = q.x;
            y = q.y;
        }
        cairo_arc(cr, x, y + 4, 8, 0, 2 * kPi);
        SetRgb(cr, {1, 1, 1});
        cairo_fill_preserve(cr);
        SetRgb(cr, HexRgb(0xC9B6D9));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

void PaintEpaulettes(cairo_t* cr, const Palette& p) {
    for (int side = -1; side <= 1; side += 2) {
        const double x = kCx + side * 128;
        cairo_new_path(cr);
        cairo_move_to(cr, x - side * 40, 462);
        cairo_curve_to(cr, x - side * 10, 462, x + side * 22, 470, x + side * 34, 488);
        SetRgb(cr, p.goldDark);
        cairo_set_line_width(cr, 12);
        cairo_stroke_preserve(cr);
        GoldPaint(cr, p, 455, 495);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        for (int k = 0; k < 5; ++k) {
            // The fringe hangs from points on the same curve as the strap above, at 0.2 to 0.92 of
            // its length. If the strap's control points change, these must change with them.
            const V2 a = Bezier({x - side * 40, 462}, {x - side * 10, 462}, {x + side * 22, 470}, {x + side * 34, 488}, 0.2 + k * 0.18);
            cairo_move_to(cr, a.x, a.y + 4);
            cairo_line_to(cr, a.x + side * 2, a.y + 20);
        }
        SetRgb(cr, p.gold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void PaintRainbowSash(cairo_t* cr) {
    cairo_save(cr);
    cairo_new_path(cr);
    BodyOutline(cr);
    cairo_close_path(cr);
    // The clip limits the sash to the body, and the surrounding save and restore removes the clip
    // again. Without it the band's upper corners and white border could show outside the
    // shoulders.
    cairo_clip(cr);
    auto g = Linear(120, 480, 420, 645);
    for (int i = 0; i <= 6; ++i) AddStop(g.get(), i / 6.0, Hsv(i * 55.0, 0.45, 1.0));
    cairo_new_path(cr);
    cairo_move_to(cr, 120, 478);
    cairo_line_to(cr, 165, 470);
    cairo_line_to(cr, 440, 645);
    cairo_line_to(cr, 380, 645);
    cairo_close_path(cr);
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, {1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Dresses the figure in layers, and each rarity adds to the ones below it: collar or trim and
// piping from 2, choker and bow from 3, epaulettes, buttons and gold from 4, lace and satin sheen
// from 5, the rainbow sash at 6. The neck goes first because the garment has to cover the surplus
// skin, and the sash goes under the trim.
void PaintOutfit(cairo_t* cr, const IdolLook& look, const Palette& p, int rarity) {
    PaintNeck(cr, p);
    PaintOutfitBase(cr, look, p);
    if (rarity >= 6) PaintRainbowSash(cr);
    if (rarity >= 2) {
        if (look.neckline == Neckline::Sailor) {
            PaintSailorCollar(cr, p, rarity >= 4);
        } else {
            NecklineStroke(cr, look);
            SetRgb(cr, rarity >= 4 ? p.goldDark : Darken(p.trim, 0.15));
            cairo_set_line_width(cr, 14);
            // Three strokes of the same path, 14, 10 and 3 wide, give an edge of 2 on either side
            // of the pale band and a thin line along its middle.
            cairo_stroke_preserve(cr);
            SetRgb(cr, p.trim);
            cairo_set_line_width(cr, 10);
            cairo_stroke_preserve(cr);
            if (rarity >= 4) GoldPaint(cr, p, 440, 530);
            else SetRgb(cr, p.accent);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        // Piping down the sleeves.
        SetRgb(cr, rarity >= 4 ? p.gold : p.trim, 0.9);
        cairo_set_line_width(cr, 3.5);
        cairo_move_to(cr, 126, 505);
        cairo_curve_to(cr, 120, 560, 118, 600, 120, 645);
        cairo_move_to(cr, 386, 505);
        cairo_curve_to(cr, 392, 560, 394, 600, 392, 645);
        cairo_stroke(cr);
    }
    if (rarity >= 5) PaintLace(cr, look);
    if (rarity >= 4) {
        PaintEpaulettes(cr, p);
        for (int k = 0; k < 3; ++k) {
            // Buttons sit at y 572, 602 and 632; with a radius of 7 the last one still ends just
            // inside the canvas.
            const double y = 572 + k * 30;
            cairo_arc(cr, 256, y, 7, 0, 2 * kPi);
            GoldPaint(cr, p, y - 7, y + 7);
            cairo_fill_preserve(cr);
            SetRgb(cr, p.goldDark);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
    if (rarity >= 3) {
        PaintChoker(cr, p, rarity);
        // The bow follows the depth of the neckline: it sits at 538 under the V, which ends at
        // 530, and at 515 under the round one, which ends at 505. The sailor collar puts it at
        // 548, near the collar's lower point.
        const double bowY = look.neckline == Neckline::VNeck ? 538 : (look.neckline == Neckline::Sailor ? 548 : 515);
        // The sailor collar is already in the accent colour, so its bow gets a fixed red that
        // stands out from it.
        const Rgb bowColour = look.neckline == Neckline::Sailor ? HexRgb(0xF0506E) : p.accent;
        PaintBow(cr, {256, bowY}, 30, bowColour, rarity >= 4 ? p.gold : Lighten(bowColour, 0.3));
        if (rarity >= 5) PaintGem(cr, {256, bowY}, 10, rarity >= 6 ? HexRgb(0x9FE8FF) : HexRgb(0xFF6FA8));
    }
    if (rarity >= 5) {
        // Satin sheen on the shoulders.
        for (int side = -1; side <= 1; side += 2) {
            EllipsePath(cr, kCx + side * 150, 500, 34, 10, side * 25);
            SetRgb(cr, {1, 1, 1}, 0.35);
            cairo_fill(cr);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Face
void FacePath(cairo_t* cr, double fw) {
    // Scales a position about the centre line, so only the width changes and the chin stays in
    // place. With a factor of 1.04 the right edge moves from 374 to 378.72.
    auto X = [fw](double x) { return kCx + (x - kCx) * fw; };
    cairo_new_path(cr);
    cairo_move_to(cr, kCx, 150);
    cairo_curve_to(cr, X(330), 150, X(374), 200, X(374), 262);
    cairo_curve_to(cr, X(374), 312, X(362), 346, X(330), 376);
    cairo_curve_to(cr, X(306), 398, X(280), 410, kCx, 413);
    cairo_curve_to(cr, X(232), 410, X(206), 398, X(182), 376);
    cairo_curve_to(cr, X(150), 346, X(138), 312, X(138), 262);
    cairo_curve_to(cr, X(138), 200, X(182), 150, kCx, 150);
    cairo_close_path(cr);
}

void PaintFace(cairo_t* cr, const Palette& p, double fw) {
    // Ears peek out under the side locks.
    for (int side = -1; side <= 1; side += 2) {
        // The ears are painted before the face, whose fill then covers their inner halves.
        EllipsePath(cr, kCx + side * 120 * fw, 300, 16, 26, side * 10);
        SetRgb(cr, p.skin);
        cairo_fill_preserve(cr);
        SetRgb(cr, p.skinLine, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    FacePath(cr, fw);
    auto g = Linear(0, 150, 0, 413);
    AddStop(g.get(), 0.0, Lighten(p.skin, 0.2));
    AddStop(g.get(), 1.0, p.skin);
    cairo_set_source(cr, g.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, p.skinLine);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
}

// One set of points describes both lids: inner is the corner by the nose, outer the corner by the
// temple. The white, the upper lash line and the lower lash all follow these curves and so stay
// aligned.
struct EyeGeometry {
    V2 inner, outer, topC1, topC2, botC1, botC2;
};

EyeGeometry EyeShapeFor(double ex, double ey, double s, double w, double h, EyeShape shape) {
    double lift = 0;
    // y grows downwards, so a negative lift raises the outer corner. With h = 76 an upturned eye
    // goes up by 7.6 and a droopy one comes down by 9.12; the nearby control points take a share
    // of it and the inner corner stays put.
    if (shape == EyeShape::Upturned) lift = -h * 0.1;
    if (shape == EyeShape::Droopy) lift = h * 0.12;
    EyeGeometry g;
    g.inner = {ex - s * w * 0.5, ey - h * 0.06};
    g.outer = {ex + s * w * 0.54, ey - h * 0.2 + lift};
    g.topC1 = {ex - s * w * 0.36, ey - h * 0.56};
    g.topC2 = {ex + s * w * 0.3, ey - h * 0.62 + lift * 0.5};
    g.botC1 = {ex + s * w * 0.58, ey + h * 0.36 + lift * 0.3};
    g.botC2 = {ex - s * w * 0.22, ey + h * 0.6};
    return g;
}

void EyeWhitePath(cairo_t* cr, const EyeGeometry& g) {
    cairo_new_path(cr);
    MoveTo(cr, g.inner);
    CurveTo(cr, g.topC1, g.topC2, g.outer);
    CurveTo(cr, g.botC1, g.botC2, g.inner);
    cairo_close_path(cr);
}

void PaintEye(cairo_t* cr, const IdolLook& look, const Palette& p, double ex, double ey, double s, int rarity) {
    const double w = 66, h = 76;
    const EyeGeometry g = EyeShapeFor(ex, ey, s, w, h, look.eyeShape);
    const Rgb lash = Mix(Darken(look.hair, 0.75), HexRgb(0x2B1520), 0.6);

    EyeWhitePath(cr, g);
    SetRgb(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    // From here to the matching restore the drawing is confined to the white of the eye, so the
    // lids cut off the iris, the pupil and the lid shadow.
    cairo_save(cr);
    cairo_clip(cr);
    // Iris with a dark top and a bright bottom.
    const double ix = ex + s * 1.5, iy = ey + h * 0.09, rx = w * 0.35, ry = h * 0.45;
    EllipsePath(cr, ix, iy, rx, ry);
    auto iris = Linear(0, iy - ry, 0, iy + ry);
    AddStop(iris.get(), 0.0, Darken(look.eyes, 0.65));
    AddStop(iris.get(), 0.45, look.eyes);
    AddStop(iris.get(), 1.0, Lighten(look.eyes, 0.55));
    cairo_set_source(cr, iris.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(look.eyes, 0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    EllipsePath(cr, ix, iy + 4, w * 0.15, h * 0.22);
    SetRgb(cr, Darken(look.eyes, 0.78), 0.92);
    cairo_fill(cr);
    // Light pooled in the lower iris.
    EllipsePath(cr, ix, iy + ry * 0.55, rx * 0.6, ry * 0.25);
    SetRgb(cr, Lighten(look.eyes, 0.7), 0.55);
    cairo_fill(cr);
    // Shadow of the upper lid.
    auto lid = Linear(0, ey - h * 0.6, 0, ey - h * 0.05);
    AddStop(lid.get(), 0.0, Darken(look.eyes, 0.6), 0.55);
    AddStop(lid.get(), 1.0, Darken(look.eyes, 0.6), 0.0);
    cairo_set_source(cr, lid.get());
    // Paints the whole clip region, which at this point is just the eye.
    cairo_paint(cr);
    cairo_restore(cr);

    // Highlights: light comes from the upper left on both eyes.
    EllipsePath(cr, ex - w * 0.13, ey - h * 0.06, w * 0.13, h * 0.12, -25);
    SetRgb(cr, {1, 1, 1}, 0.97);
    cairo_fill(cr);
    cairo_arc(cr, ex + w * 0.13, ey + h * 0.22, w * 0.055, 0, 2 * kPi);
    SetRgb(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
    if (rarity >= 5) {
        TwinklePath(cr, ex + w * 0.1, ey - h * 0.14, 7, 0.2);
        SetRgb(cr, {1, 1, 1}, 0.95);
        cairo_fill(cr);
    }

    // Upper lash line: thicker towards the outer corner, with a flick.
    cairo_new_path(cr);
    const int steps = 24;
    std::vector<V2> top;
    for (int i = 0; i <= steps; ++i) top.push_back(Bezier(g.inner, g.topC1, g.topC2, g.outer, double(i) / steps));
    MoveTo(cr, top[0]);
    for (int i = 1; i <= steps; ++i) LineTo(cr, top[i]);
    // The outline follows the lid outwards, steps to a point 12 further out and 8 higher for the
    // flick, and then returns above the lid.
    LineTo(cr, g.outer + V2{s * 12, -8});
    for (int i = steps; i >= 0; --i) {
        const double t = double(i) / steps;
        // Thickness grows from 2.5 at the inner corner to 10 at the outer one.
        const double thick = 2.5 + 7.5 * t;
        LineTo(cr, top[i] + V2{0, -thick});
    }
    cairo_close_path(cr);
    SetRgb(cr, lash);
    cairo_fill(cr);
    // Two lashes at the outer corner.
    for (int k = 0; k < 2; ++k) {
        // The lashes stand on samples 21 and 17 of the 25 along the lid. Their fills reuse the
        // lash colour set just before, so a source change in between would recolour them.
        const V2 base = top[steps - 3 - k * 4];
        cairo_new_path(cr);
        MoveTo(cr, base + V2{-s * 3, -6});
        LineTo(cr, base + V2{s * (10 + k * 2), -16.0 - k * 4});
        LineTo(cr, base + V2{s * 4, -4});
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Lower lash, short and soft.
    cairo_new_path(cr);
    for (int i = 0; i <= 10; ++i) {
        // Only a part of the lower lid is drawn, from 12 to 44 percent of the way from the outer
        // corner to the inner one.
        const V2 q = Bezier(g.outer, g.botC1, g.botC2, g.inner, 0.12 + 0.32 * i / 10.0);
        if (i == 0) MoveTo(cr, q);
        else LineTo(cr, q);
    }
    SetRgb(cr, lash, 0.6);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);

    // Eyebrow.
    cairo_new_path(cr);
    cairo_move_to(cr, ex - s * w * 0.36, ey - h * 0.73);
    cairo_curve_to(cr, ex - s * w * 0.1, ey - h * 0.86, ex + s * w * 0.22, ey - h * 0.88, ex + s * w * 0.46, ey - h * 0.76);
    SetRgb(cr, Darken(look.hair, 0.4));
    cairo_set_line_width(cr, 3.6);
    cairo_stroke(cr);
    (void)p;
}

void PaintMouth(cairo_t* cr, const IdolLook& look, const Palette& p) {
    const Rgb line = Mix(p.skinLine, HexRgb(0x8A2030), 0.5);
    const Rgb inside = HexRgb(0xB8343F);
    const Rgb tongue = HexRgb(0xF28A8F);
    const double y = 378;
    cairo_new_path(cr);
    switch (look.mouth) {
        case Mouth::Smile:
            cairo_move_to(cr, kCx - 17, y - 2);
            cairo_curve_to(cr, kCx - 8, y + 9, kCx + 8, y + 9, kCx + 17, y - 2);
            SetRgb(cr, line);
            cairo_set_line_width(cr, 3.2);
            cairo_stroke(cr);
            break;
        case Mouth::Open:
            cairo_move_to(cr, kCx - 20, y - 6);
            cairo_curve_to(cr, kCx - 8, y - 2, kCx + 8, y - 2, kCx + 20, y - 6);
            cairo_curve_to(cr, kCx + 16, y + 20, kCx - 16, y + 20, kCx - 20, y - 6);
            cairo_close_path(cr);
            SetRgb(cr, inside);
            cairo_fill_preserve(cr);
            // The tongue needs the clip because its ellipse reaches 24 below y while the mouth
            // opening ends about 13.5 below it.
            cairo_save(cr);
            cairo_clip_preserve(cr);
            cairo_new_path(cr);
            EllipsePath(cr, kCx, y + 16, 13, 8);
            SetRgb(cr, tongue);
            cairo_fill(cr);
            cairo_restore(cr);
            SetRgb(cr, line);
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
            break;
        case Mouth::Cat:
            cairo_move_to(cr, kCx - 18, y - 3);
            cairo_curve_to(cr, kCx - 14, y + 8, kCx - 3, y + 8, kCx, y);
            cairo_curve_to(cr, kCx + 3, y + 8, kCx + 14, y + 8, kCx + 18, y - 3);
            SetRgb(cr, line);
            cairo_set_line_width(cr, 3.0);
            cairo_stroke(cr);
            break;
        default:
            EllipsePath(cr, kCx, y + 3, 10, 11);
            SetRgb(cr, inside);
            cairo_fill_preserve(cr);
            SetRgb(cr, line);
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
            break;
    }
}

void PaintCheeks(cairo_t* cr, double fw) {
    for (int side = -1; side <= 1; side += 2) {
        const double x = kCx + side * 84 * fw, y = 350;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Halving the vertical scale turns the round gradient into a flat oval, 64 wide and 32
        // high. It is undone before the hatch lines so that these keep their slant and thickness.
        cairo_scale(cr, 1.0, 0.5);
        auto blush = Radial(0, 0, 0, 32);
        AddStop(blush.get(), 0.0, HexRgb(0xFF7A9A), 0.55);
        AddStop(blush.get(), 1.0, HexRgb(0xFF7A9A), 0.0);
        cairo_set_source(cr, blush.get());
        cairo_arc(cr, 0, 0, 32, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_restore(cr);
        SetRgb(cr, HexRgb(0xF0607F), 0.55);
        cairo_set_line_width(cr, 1.8);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, x + k * 9 + 4, y - 5);
            cairo_line_to(cr, x + k * 9 - 2, y + 5);
        }
        cairo_stroke(cr);
    }
}

void PaintNose(cairo_t* cr, const Palette& p) {
    cairo_new_path(cr);
    cairo_move_to(cr, kCx + 2, 342);
    cairo_curve_to(cr, kCx + 4, 348, kCx + 1, 352, kCx - 3, 352);
    SetRgb(cr, p.skinLine, 0.65);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------------
// Accessories
void PaintCharm(cairo_t* cr, const IdolLook& look, const Palette& p, int rarity) {
    // The charm sits on the upper left of the hair, or on the upper right for mirrored looks.
    const V2 at{Mx(look, 168), 168};
    const Rgb c = rarity >= 4 ? p.gold : p.accent;
    switch (look.charm) {
        case Charm::Bow:
            PaintBow(cr, at, 26, p.accent, rarity >= 4 ? p.gold : Lighten(p.accent, 0.3));
            break;
        case Charm::Flower:
            for (int i = 0; i < 5; ++i) {
                // Five petals 72 degrees apart, the first pointing up. Each is outlined before the
                // next is filled, so they overlap in turn, and the centre disc covers the middle.
                const double a = Radians(-90 + i * 72);
                cairo_arc(cr, at.x + std::cos(a) * 13, at.y + std::sin(a) * 13, 11, 0, 2 * kPi);
                SetRgb(cr, Lighten(p.accent, 0.35));
                cairo_fill_preserve(cr);
                SetRgb(cr, Darken(p.accent, 0.35));
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
            cairo_arc(cr, at.x, at.y, 7, 0, 2 * kPi);
            SetRgb(cr, rarity >= 4 ? p.gold : HexRgb(0xFFE07A));
            cairo_fill(cr);
            break;
        case Charm::Star:
            StarPath(cr, at.x, at.y, 22, 10, 5, -90);
            SetRgb(cr, c);
            cairo_fill_preserve(cr);
            SetRgb(cr, Darken(c, 0.45));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        default:
            HeartPath(cr, at.x, at.y, 34);
            SetRgb(cr, c);
            cairo_fill_preserve(cr);
            SetRgb(cr, Darken(c, 0.45));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
    }
}

void PaintTiara(cairo_t* cr, const Palette& p, int rarity, const IdolLook& look) {
    const double base = 128;
    const bool grand = rarity >= 6;
    cairo_new_path(cr);
    cairo_move_to(cr, kCx - 74, base + 18);
    const int spikes = 5;
    for (int i = 0; i <= spikes * 2; ++i) {
        const double t = double(i) / (spikes * 2);
        const double x = kCx - 74 + 148 * t;
        // Even steps are the valleys between spikes and odd steps the peaks. The middle peak, i =
        // 5, rises 52 or 70; the others lose height towards the sides: in the smaller tiara i = 3
        // rises 24 and i = 1 rises 20.
        const double rise = (i % 2 == 0) ? 0 : (i == spikes ? (grand ? 70 : 52) : (grand ? 38 : 28) - std::fabs(t - 0.5) * 20);
        // The sine term arches the whole row by up to 14 in the middle, so the tiara follows the
        // curve of the head.
        cairo_line_to(cr, x, base + 12 - rise - std::sin(t * kPi) * 14);
    }
    cairo_line_to(cr, kCx + 74, base + 18);
    cairo_curve_to(cr, kCx + 30, base + 4, kCx - 30, base + 4, kCx - 74, base + 18);
    cairo_close_path(cr);
    GoldPaint(cr, p, base - 60, base + 20);
    cairo_fill_preserve(cr);
    SetRgb(cr, p.goldDark);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    const Rgb centreGem = grand ? HexRgb(0xFF8AD8) : look.eyes;
    PaintGem(cr, {kCx, base - 20}, grand ? 16 : 12, centreGem);
    if (grand) {
        PaintGem(cr, {kCx - 44, base - 2}, 8, HexRgb(0x9FE8FF));
        PaintGem(cr, {kCx + 44, base - 2}, 8, HexRgb(0xB5FF9F));
        Sparkle(cr, kCx + 14, base - 44, 16, {1, 1, 1});
    }
}

// Tests against an ellipse centred at 256, 290 that reaches 150 sideways and 170 up and down.
// Straight above the centre, y 130 is inside and y 110 is outside.
bool NearFace(double x, double y) {
    const double dx = (x - kCx) / 150.0, dy = (y - 290) / 170.0;
    return dx * dx + dy * dy < 1.0;
}

void PaintSparkles(cairo_t* cr, const IdolLook& look, int rarity, Rng& rng) {
    const int count = rarity >= 6 ? 22 : (rarity == 5 ? 12 : 0);
    for (int i = 0; i < count; ++i) {
        double x = 0, y = 0;
        // A position on the face is drawn again, up to 20 times in all. If the last try still
        // lands there it is used, so the loop ends in any case and a sparkle on the face is
        // unlikely rather than impossible.
        for (int tries = 0; tries < 20; ++tries) {
            x = rng.Uniform(16, 496);
            y = rng.Uniform(16, 624);
            if (!NearFace(x, y)) break;
        }
        const Rgb tint = rarity >= 6 ? Hsv(rng.Uniform(0, 360), 0.4, 1.0) : Hsv(look.backgroundHue + 40, 0.25, 1.0);
        Sparkle(cr, x, y, rng.Uniform(8, rarity >= 6 ? 26 : 20), tint, 0.95);
    }
    if (rarity == 4) {
        for (int i = 0; i < 14; ++i) {
            const double x = rng.Uniform(10, 502), y = rng.Uniform(10, 400);
            // Dots that fall on the face are dropped and not replaced, so 14 is an upper limit at
            // this rarity.
            if (NearFace(x, y)) continue;
            cairo_arc(cr, x, y, rng.Uniform(1.5, 3.5), 0, 2 * kPi);
            SetRgb(cr, HexRgb(0xFFF2B0), 0.9);
            cairo_fill(cr);
        }
    }
}

}  // namespace

// The number alone decides the look, so all rarities of an idol share hair, face and outfit. The
// multipliers and offsets make the features cycle out of step with each other, and changing one of
// them restyles existing idols. Negative numbers are treated as 0.
IdolLook LookForIdol(int ordinal) {
    const int n = std::max(0, ordinal);
    IdolLook look;
    Rng jitter(MixSeed(0x1D01, static_cast<uint64_t>(n)));
    look.hair = HexRgb(kHairColours[n % kHairColours.size()]);
    // From number 24 on the hair colours repeat, and a hue shift of up to 25 degrees either way
    // sets the repeats apart.
    if (n >= static_cast<int>(kHairColours.size())) look.hair = ShiftHue(look.hair, jitter.Uniform(-25, 25));
    // 7 and 10 share no factor, so ten idols in a row get ten different eye colours: the first
    // indices are 3, 0, 7 and 4.
    look.eyes = HexRgb(kEyeColours[(n * 7 + 3) % kEyeColours.size()]);
    look.skin = HexRgb(kSkinTones[(n * 3 + n / 5) % kSkinTones.size()]);
    // 105 degrees per idol: neighbours are far apart on the colour wheel, and so are the idols that
    // share a hair style (eight apart), which would otherwise blur together in the card grid.
    look.backgroundHue = std::fmod(n * 105.0 + 330.0, 360.0);
    look.outfit = Hsv(look.backgroundHue + 25.0, 0.38, 0.97);
    look.accent = Hsv(look.backgroundHue + 200.0, 0.55, 0.92);
    // Counts how many times the hair styles have been gone through. It is added to several of the
    // choices below so that their combinations change with each pass.
    const int round = n / static_cast<int>(HairStyle::Count);
    look.hairStyle = static_cast<HairStyle>(n % static_cast<int>(HairStyle::Count));
    look.bangs = static_cast<Bangs>((n + 2 * round) % static_cast<int>(Bangs::Count));
    look.mouth = static_cast<Mouth>((n * 3 + round + 1) % static_cast<int>(Mouth::Count));
    look.eyeShape = static_cast<EyeShape>((n / 2 + n) % static_cast<int>(EyeShape::Count));
    look.neckline = static_cast<Neckline>((n + 1) % static_cast<int>(Neckline::Count));
    look.charm = static_cast<Charm>((n * 5 + round + 2) % static_cast<int>(Charm::Count));
    look.pattern = static_cast<BackPattern>((n * 3 + round) % static_cast<int>(BackPattern::Count));
    look.wings = n % 2 == 0;
    look.mirrored = (n / 3) % 2 == 1;
    // The remainder runs from 0 to 10, so the factor lies between 0.96 and 1.04; number 1 gives 4
    // and thus 0.992.
    look.faceWidth = 0.96 + 0.08 * ((n * 37) % 11) / 10.0;
    look.seed = MixSeed(0xCA2D, static_cast<uint64_t>(n));
    return look;
}

// Paints the layers from back to front, and the later ones rely on covering the raw edges of the
// earlier ones. The context's clip, line style and transform are restored at the end. Rarity is
// clamped first because the painters compare it with fixed steps.
void DrawPortrait(cairo_t* cr, const IdolLook& look, int rarity) {
    rarity = std::clamp(rarity, 1, 6);
    const Palette p = MakePalette(look);
    const double fw = look.faceWidth;
    // Including the rarity in the seed gives each variant of an idol its own scatter of light
    // spots and sparkles, repeatable from run to run.
    Rng rng(MixSeed(look.seed, static_cast<uint64_t>(rarity)));

    cairo_save(cr);
    // Rays, feathers and the body run past the canvas, so the clip keeps them off whatever else
    // the surface holds.
    cairo_rectangle(cr, 0, 0, kPortraitWidth, kPortraitHeight);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    PaintBackground(cr, look, rarity, rng);
    if (rarity >= 6) {
        if (look.wings) {
            PaintWing(cr, true, look.backgroundHue);
            // The second wing starts a third of the way round the colour wheel, so the pair
            // matches in shape but not in colour.
            PaintWing(cr, false, look.backgroundHue + 120);
        } else {
            PaintRibbons(cr, p, look);
        }
    }
    PaintBackHair(cr, look, p, fw);
    PaintOutfit(cr, look, p, rarity);
    PaintMidHair(cr, look, p, fw);
    if (look.hairStyle == HairStyle::TwinTails) {
        // The offset nearly matches the tail's root in PaintMidHair, at the same height of 178.
        // Moving one without the other would leave the tie beside the tail.
        for (int side = -1; side <= 1; side += 2) HairTie(cr, p, {kCx + side * (140 * fw - 8), 178}, 16);
    }
    if (look.hairStyle == HairStyle::SideTail) HairTie(cr, p, {kCx + (look.mirrored ? -1 : 1) * (140 * fw - 4), 205}, 17);
    if (look.hairStyle == HairStyle::Buns) PaintBuns(cr, p, fw);
    if (look.hairStyle == HairStyle::Ponytail) HairTie(cr, p, {kCx + (look.mirrored ? -1 : 1) * 118, 150}, 16);

    PaintFace(cr, p, fw);
    // Shadow that the bangs cast on the forehead.
    cairo_save(cr);
    FacePath(cr, fw);
    cairo_clip(cr);
    // The clip is already set and does not move with the translation, so the fringe's shape slides
    // 12 down while its shadow stays within the face.
    cairo_translate(cr, 0, 12);
    // The locks are collected into one path and filled once; filled separately, the translucent
    // shadow would be darker where they overlap.
    for (const auto& l : BangLocks(look, fw)) LockPath(cr, l);
    SetRgb(cr, p.skinShade, 0.75);
    cairo_fill(cr);
    cairo_restore(cr);

    PaintCheeks(cr, fw);
    PaintEye(cr, look, p, kCx - 62 * fw, 302, -1, rarity);
    PaintEye(cr, look, p, kCx + 62 * fw, 302, 1, rarity);
    PaintNose(cr, p);
    PaintMouth(cr, look, p);

    // The crown goes over the finished face and hides the top of the forehead, and the side locks
    // then cover the crown's lower ends and part of the ears.
    CapPath(cr, fw);
    HairFill(cr, p, 90, 320, false);
    cairo_fill_preserve(cr);
    SetRgb(cr, p.hairLine);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    PaintSideLocks(cr, look, p, fw);
    cairo_save(cr);
    HeadOutline(cr, fw);
    cairo_clip(cr);
    // The clip trims the roots of the bangs to the shape of the head.
    PaintLocks(cr, p, BangLocks(look, fw));
    cairo_restore(cr);
    // Clipping consumed the earlier path, so the outline is built again. Stroking it outside the
    // clip gives the line its full width and covers the cut edge of the bangs.
    HeadOutline(cr, fw);
    SetRgb(cr, p.hairLine);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    cairo_save(cr);
    HeadOutline(cr, fw);
    cairo_clip(cr);
    PaintHairShine(cr, p, fw);
    cairo_restore(cr);
    // Depends on the seed and not on the rarity, so an idol has the stray curl on each of its
    // cards or on none.
    if (look.seed % 5 == 2) PaintAhoge(cr, p, look);

    if (rarity >= 3) PaintCharm(cr, look, p, rarity);
    if (rarity >= 5) PaintTiara(cr, p, rarity, look);
    // Sparkles come last, over hair and tiara, and continue with the generator the background has
    // used, so changes to the background's draws move them as well.
    PaintSparkles(cr, look, rarity, rng);
    cairo_restore(cr);
}

}  // namespace artgen
