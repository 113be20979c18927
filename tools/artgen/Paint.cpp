/*
 * Turns colours, random numbers and shapes into cairo calls for the pictures. The colour functions
 * return new values and touch no context, and the path functions only append an outline that the
 * caller then fills or strokes. Sparkle and Bokeh paint at once and leave an empty path behind.
 * Random values come from one 64-bit state that each draw advances, so the order of draws is part
 * of the result. Text needs SelectUiFont first, because TextWidth and OutlinedText work with
 * whatever font the context holds.
 */
#include "artgen/Paint.h"

#include <algorithm>
#include <cmath>

namespace artgen {

Rgb Hsv(double hueDegrees, double saturation, double value) {
    double h = std::fmod(hueDegrees, 360.0);
    // fmod keeps the sign of its input, so a negative hue is lifted by one turn: -10 becomes 350.
    // Saturation and value are not clamped and are expected in 0 to 1.
    if (h < 0) h += 360.0;
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
    const double m = value - c;
    Rgb out;
    if (h < 60) out = {c, x, 0};
    else if (h < 120) out = {x, c, 0};
    else if (h < 180) out = {0, c, x};
    else if (h < 240) out = {0, x, c};
    else if (h < 300) out = {x, 0, c};
    else out = {c, 0, x};
    return {out.r + m, out.g + m, out.b + m};
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb HexRgb(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

double HueOf(const Rgb& c) {
    const double mx = std::max({c.r, c.g, c.b});
    const double mn = std::min({c.r, c.g, c.b});
    const double d = mx - mn;
    // Greys have no hue, and returning 0 here also avoids dividing by a zero spread. In the red
    // case the result can be negative: (1, 0, 0.5) gives -0.5, then -30, which the last line turns
    // into 330.
    if (d <= 1e-9) return 0.0;
    double h = 0.0;
    if (mx == c.r) h = std::fmod((c.g - c.b) / d, 6.0);
    else if (mx == c.g) h = (c.b - c.r) / d + 2.0;
    else h = (c.r - c.g) / d + 4.0;
    h *= 60.0;
    return h < 0 ? h + 360.0 : h;
}

Rgb ShiftHue(const Rgb& c, double degrees) {
    const double mx = std::max({c.r, c.g, c.b});
    const double mn = std::min({c.r, c.g, c.b});
    const double s = mx <= 1e-9 ? 0.0 : (mx - mn) / mx;
    return Hsv(HueOf(c) + degrees, s, mx);
}

void SetRgb(cairo_t* cr, const Rgb& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void AddStop(cairo_pattern_t* pattern, double offset, const Rgb& c, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

uint64_t Rng::Next() {
    // SplitMix64: tiny, fast and fully specified.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Rng::Uniform(double lo, double hi) {
    // Dropping 11 bits leaves 53, as many as a double holds exactly, and the factor is 1 over 2 to
    // the 53rd, so unit can be 0 but not 1.
    const double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * unit;
}

int Rng::Int(int lo, int hiInclusive) {
    // An empty or reversed range returns lo without drawing, so the state does not advance in that
    // case.
    if (hiInclusive <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(hiInclusive - lo) + 1;
    return lo + static_cast<int>(Next() % span);
}

uint64_t HashText(const std::string& text) {
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    // Reading the bytes as unsigned gives UTF-8 text the same hash whether plain char is signed or
    // not.
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ULL;
    }
    return h;
}

uint64_t MixSeed(uint64_t a, uint64_t b) {
    // Scaling b before the xor makes the order of the arguments matter, and the draw then spreads
    // neighbouring seeds far apart.
    Rng r(a ^ (b * 0x9E3779B97F4A7C15ULL));
    return r.Next();
}

SurfacePtr NewSurface(int width, int height) {
    return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

ContextPtr NewContext(cairo_surface_t* surface) {
    // cairo_create takes its own reference to the surface, so the context keeps it alive even if
    // the caller's pointer goes first.
    ContextPtr cr(cairo_create(surface));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
    return cr;
}

PatternPtr Linear(double x0, double y0, double x1, double y1) {
    return PatternPtr(cairo_pattern_create_linear(x0, y0, x1, y1));
}

PatternPtr Radial(double cx, double cy, double r0, double r1) {
    return PatternPtr(cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1));
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The corner radius is held between 0 and half the shorter side, so opposite arcs cannot
    // overlap: a 100 by 20 box with radius 30 gets 10.
    const double r = std::max(0.0, std::min(radius, std::min(w, h) / 2.0));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDegrees) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Vertices alternate between the two radii at half a point's spacing, 36 degrees for five
        // points. Since y grows downwards, a rotation of -90 puts the first outer point at the
        // top.
        const double a = Radians(rotationDegrees) + kPi * i / points;
        const double r = (i % 2 == 0) ? outer : inner;
        const double x = cx + std::cos(a) * r;
        const double y = cy + std::sin(a) * r;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void TwinklePath(cairo_t* cr, double cx, double cy, double radius, double waist) {
    // Four points joined by inward curves: the classic twinkle.
    const double w = radius * waist;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - radius);
    cairo_curve_to(cr, cx + w * 0.3, cy - w, cx + w, cy - w * 0.3, cx + radius, cy);
    cairo_curve_to(cr, cx + w, cy + w * 0.3, cx + w * 0.3, cy + w, cx, cy + radius);
    cairo_curve_to(cr, cx - w * 0.3, cy + w, cx - w, cy + w * 0.3, cx - radius, cy);
    cairo_curve_to(cr, cx - w, cy - w * 0.3, cx - w * 0.3, cy - w, cx, cy - radius);
    cairo_close_path(cr);
}

void HeartPath(cairo_t* cr, double cx, double cy, double size) {
    const double s = size / 2.0;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.7, cx - s * 1.05, cy + s * 0.2, cx - s * 1.0, cy - s * 0.35);
    cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.95, cx - s * 0.2, cy - s * 1.0, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.0, cx + s * 0.95, cy - s * 0.95, cx + s * 1.0, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 1.05, cy + s * 0.2, cx + s * 0.2, cy + s * 0.7, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double rotationDegrees) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, Radians(rotationDegrees));
    // The scale is undone before the caller strokes, so the outline keeps an even width, while the
    // path itself survives cairo_restore. The small floor matters because a zero scale would give
    // a matrix without an inverse and put the context into an error state.
    cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void Sparkle(cairo_t* cr, double cx, double cy, double radius, const Rgb& tint, double alpha) {
    auto halo = Radial(cx, cy, 0, radius * 0.9);
    AddStop(halo.get(), 0.0, Lighten(tint, 0.6), 0.55 * alpha);
    AddStop(halo.get(), 1.0, tint, 0.0);
    cairo_set_source(cr, halo.get());
    // The current path must be empty here, or cairo_arc would join its last point to the halo with
    // a line.
    cairo_arc(cr, cx, cy, radius * 0.9, 0, 2 * kPi);
    cairo_fill(cr);
    TwinklePath(cr, cx, cy, radius, 0.16);
    SetRgb(cr, Lighten(tint, 0.85), alpha);
    cairo_fill(cr);
    TwinklePath(cr, cx, cy, radius * 0.45, 0.2);
    SetRgb(cr, {1, 1, 1}, alpha);
    cairo_fill(cr);
}

void Bokeh(cairo_t* cr, double cx, double cy, double radius, const Rgb& tint, double alpha) {
    auto spot = Radial(cx, cy, radius * 0.2, radius);
    AddStop(spot.get(), 0.0, tint, alpha);
    AddStop(spot.get(), 0.75, tint, alpha * 0.7);
    AddStop(spot.get(), 1.0, tint, 0.0);
    cairo_set_source(cr, spot.get());
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
}

void SelectUiFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    // Fixed rendering options so the output does not depend on the desktop's font settings.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double TextWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t ext{};
    cairo_text_extents(cr, text.c_str(), &ext);
    // The advance, not the inked width, is returned, so leading and trailing spaces count when
    // text is centred.
    return ext.x_advance;
}

void OutlinedText(cairo_t* cr, const std::string& text, double cx, double baselineY, const Rgb& fill,
                  const Rgb& outline, double outlineWidth) {
    const double x = cx - TextWidth(cr, text) / 2.0;
    cairo_new_path(cr);
    cairo_move_to(cr, x, baselineY);
    cairo_text_path(cr, text.c_str());
    // The stroke is centred on the glyph edge and the fill then covers its inner half, so about
    // half of outlineWidth stays visible outside the letters.
    if (outlineWidth > 0) {
        SetRgb(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_stroke_preserve(cr);
    }
    SetRgb(cr, fill);
    cairo_fill(cr);
}

}  // namespace artgen
