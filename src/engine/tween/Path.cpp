/*
 * Measures a curve once, in the constructor, then answers positions by distance travelled rather
 * than by curve parameter. The running lengths link the two: PointAt searches them and hands the
 * segment and parameter it finds to SegmentPoint, which the constructor also uses for measuring.
 * Fewer than two points leave the table empty and length() at 0.
 */
#include "engine/tween/Path.h"

#include <algorithm>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<Vec2> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(1, resolution)) {
    if (points_.size() < 2) return;
    size_t segments = points_.size() - 1;
    lengths_.reserve(segments * resolution_ + 1);
    lengths_.push_back(0);
    Vec2 last = points_.front();
    for (size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= resolution_; ++k) {
            Vec2 p = SegmentPoint(s, static_cast<float>(k) / resolution_);
            // Straight chords stand in for the curve, so a higher resolution gives a closer
            // length.
            lengths_.push_back(lengths_.back() + (p - last).length());
            last = p;
        }
    }
}

Vec2 CatmullRomPath::SegmentPoint(size_t segment, float t) const {
    if (points_.empty()) return {};
    if (points_.size() == 1) return points_.front();
    size_t last = points_.size() - 1;
    segment = std::min(segment, last - 1);
    Vec2 p1 = points_[segment], p2 = points_[segment + 1];
    Vec2 p0 = segment == 0 ? p1 : points_[segment - 1];
    Vec2 p3 = segment + 2 > last ? p2 : points_[segment + 2];
    if (t <= 0) return p1;
    if (t >= 1) return p2;
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

Vec2 CatmullRomPath::PointAt(float fraction) const {
    if (points_.empty()) return {};
    if (points_.size() == 1 || length() <= 0) return fraction <= 0 ? points_.front() : points_.back();
    if (fraction <= 0) return points_.front();
    if (fraction >= 1) return points_.back();
    float want = fraction * length();
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), want);
    // The first entry is 0 and want is not below it, so hi is at least 1 and lo cannot wrap round.
    size_t hi = std::min(static_cast<size_t>(it - lengths_.begin()), lengths_.size() - 1);
    size_t lo = hi - 1;
    float span = lengths_[hi] - lengths_[lo];
    float within = span > 0 ? (want - lengths_[lo]) / span : 0;
    // Step lo is at segment lo / resolution; the parameter goes on from there by the part of the step.
    size_t segment = lo / resolution_;
    // With resolution 10, lo = 13 and within = 0.5, segment is 1 and t is 0.35.
    float t = (static_cast<float>(lo % resolution_) + within) / resolution_;
    return SegmentPoint(segment, t);
}

float CatmullRomPath::FractionAtPoint(size_t i) const {
    // With no length to divide by, every point after the first counts as the end.
    if (points_.size() < 2 || length() <= 0) return i == 0 ? 0.0f : 1.0f;
    i = std::min(i, points_.size() - 1);
    return lengths_[i * resolution_] / length();
}

}  // namespace engine
