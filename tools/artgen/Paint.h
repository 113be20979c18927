// Small drawing vocabulary shared by every picture the art generator makes: colours, seeded
// randomness, cairo ownership and the shapes (stars, sparkles, hearts, rounded boxes) that the
// idol look is built from.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace artgen {

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

[[nodiscard]] Rgb Hsv(double hueDegrees, double saturation, double value);
[[nodiscard]] Rgb Mix(const Rgb& a, const Rgb& b, double t);
[[nodiscard]] inline Rgb Lighten(const Rgb& c, double t) { return Mix(c, {1.0, 1.0, 1.0}, t); }
[[nodiscard]] inline Rgb Darken(const Rgb& c, double t) { return Mix(c, {0.0, 0.0, 0.0}, t); }
[[nodiscard]] Rgb HexRgb(uint32_t rgb);
// Keeps the hue but rotates it, used for shadow tones that lean towards violet as anime shading does.
[[nodiscard]] Rgb ShiftHue(const Rgb& c, double degrees);
[[nodiscard]] double HueOf(const Rgb& c);

void SetRgb(cairo_t* cr, const Rgb& c, double alpha = 1.0);
void AddStop(cairo_pattern_t* pattern, double offset, const Rgb& c, double alpha = 1.0);

// Deterministic random numbers: the same seed gives the same pictures on every machine, which the
// standard library's distributions do not promise.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    [[nodiscard]] uint64_t Next();
    [[nodiscard]] double Uniform(double lo, double hi);
    [[nodiscard]] int Int(int lo, int hiInclusive);
    [[nodiscard]] bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

private:
    uint64_t state_ = 0;
};

[[nodiscard]] uint64_t HashText(const std::string& text);
[[nodiscard]] uint64_t MixSeed(uint64_t a, uint64_t b);

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

[[nodiscard]] SurfacePtr NewSurface(int width, int height);
[[nodiscard]] ContextPtr NewContext(cairo_surface_t* surface);
[[nodiscard]] PatternPtr Linear(double x0, double y0, double x1, double y1);
[[nodiscard]] PatternPtr Radial(double cx, double cy, double r0, double r1);

// Paths. None of them fills or strokes; the caller chooses the paint.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5,
              double rotationDegrees = -90.0);
void TwinklePath(cairo_t* cr, double cx, double cy, double radius, double waist = 0.18);
void HeartPath(cairo_t* cr, double cx, double cy, double size);
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double rotationDegrees = 0.0);

// A twinkle with a soft halo, the sparkle that idol cards are covered in.
void Sparkle(cairo_t* cr, double cx, double cy, double radius, const Rgb& tint, double alpha = 1.0);
// A soft round spot of light (out-of-focus highlight).
void Bokeh(cairo_t* cr, double cx, double cy, double radius, const Rgb& tint, double alpha);

// Text through cairo's simple font interface with the CJK face, so Chinese names render.
void SelectUiFont(cairo_t* cr, double size, bool bold = true);
// Draws text centred on (cx, baselineY) with an outline behind the fill.
void OutlinedText(cairo_t* cr, const std::string& text, double cx, double baselineY, const Rgb& fill,
                  const Rgb& outline, double outlineWidth);
[[nodiscard]] double TextWidth(cairo_t* cr, const std::string& text);

constexpr double kPi = 3.14159265358979323846;
[[nodiscard]] inline double Radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace artgen
