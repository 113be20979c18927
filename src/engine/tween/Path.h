#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A smooth curve through every point in order (uniform Catmull-Rom; the end points are doubled so the
// curve starts and stops on them). Movement along it is at even speed: the curve is measured at
// `resolution` steps per segment and a fraction of the way maps to a fraction of its length.
class CatmullRomPath {
public:
    CatmullRomPath() = default;
    explicit CatmullRomPath(std::vector<Vec2> points, int resolution = 10);

    // The point a fraction 0..1 of the way along, by length.
    [[nodiscard]] Vec2 PointAt(float fraction) const;
    // The curve itself, on segment i (from point i to point i+1) at parameter t in 0..1.
    [[nodiscard]] Vec2 SegmentPoint(size_t segment, float t) const;
    // Fraction of the length at which the curve passes point i.
    [[nodiscard]] float FractionAtPoint(size_t i) const;
    [[nodiscard]] float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    [[nodiscard]] const std::vector<Vec2>& points() const { return points_; }

private:
    std::vector<Vec2> points_;
    int resolution_ = 10;
    // Running length at each measuring step; entry k is at segment k / resolution, t = (k % resolution) / resolution.
    std::vector<float> lengths_;
};

}  // namespace engine
