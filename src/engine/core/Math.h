/*
 * Small value types for geometry and colour, with the arithmetic done inline on floats. Points
 * pass through Affine transforms, which chain by multiplication and can be inverted to go back,
 * and the resulting positions can be tested against a Rect. The Lerp overloads all reduce to the
 * float one, applied to each component. Equality is exact, with no tolerance for rounding.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    [[nodiscard]] constexpr Vec2 xy() const { return {x, y}; }
};

// Colour with float channels in 0..1.
struct Color {
    // The default is opaque white, which leaves the other colour unchanged in a multiplication.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    [[nodiscard]] static uint8_t ToByte(float v) {
        // Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
        // Values outside 0..1 are clamped first, so 1.2 gives 255.
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

// Axis-aligned rectangle; x/y is the lower-left corner on the y-up canvas.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // All four edges count as inside, so a point on the shared edge of two touching rectangles is
    // in both.
    [[nodiscard]] constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    [[nodiscard]] constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
    [[nodiscard]] Rect intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        // Without overlap the size is clamped to 0 instead of going negative: {0,0,10,10} with
        // {20,0,5,5} gives {20,0,0,5}.
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    [[nodiscard]] constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The right-hand transform applies first: Translate({10,0}) * Scale({2,2}) takes (1,1) to
    // (2,2) and then to (12,2).
    [[nodiscard]] constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    [[nodiscard]] Affine inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse;
        // identity is returned, so callers get finite numbers but not a way back.
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static constexpr Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine Rotate(float degrees) {
        float r = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        // Positive angles turn counter-clockwise on the y-up canvas: 90 degrees takes (1,0) to
        // (0,1).
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Lengths of the transformed x and y unit vectors; rotation does not change them, and a
    // mirrored axis still reads as positive.
    [[nodiscard]] Vec2 scaleFactor() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
};

// t is not clamped, so values outside 0..1 extrapolate: from 0 to 10 at t = 1.5 gives 15.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace engine
