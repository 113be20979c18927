// Plain 2D points and Bezier helpers for the hand-built shapes of the portraits.
#pragma once

#include <cairo.h>

#include <cmath>

namespace artgen {

struct V2 {
    double x = 0.0;
    double y = 0.0;
};

inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, double k) { return {a.x * k, a.y * k}; }
inline double Length(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 Normalised(V2 a) {
    const double l = Length(a);
    return l <= 1e-9 ? V2{0, 0} : V2{a.x / l, a.y / l};
}
// Left-hand normal in screen space (y down).
inline V2 Perp(V2 a) { return {-a.y, a.x}; }
inline V2 Lerp(V2 a, V2 b, double t) { return a + (b - a) * t; }

inline V2 Bezier(V2 p0, V2 p1, V2 p2, V2 p3, double t) {
    const double u = 1.0 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

inline void MoveTo(cairo_t* cr, V2 p) { cairo_move_to(cr, p.x, p.y); }
inline void LineTo(cairo_t* cr, V2 p) { cairo_line_to(cr, p.x, p.y); }
inline void CurveTo(cairo_t* cr, V2 c1, V2 c2, V2 p) { cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p.x, p.y); }

}  // namespace artgen
