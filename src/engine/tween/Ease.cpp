/*
 * Maps a fraction of a tween's time to a fraction of its change, and converts eases to and from
 * their names. EaseValue settles both ends itself and leaves what lies between to shape; the names
 * come from the table in the header.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four arcs of one parabola, each shifted so that it meets its neighbour at 1. At t = 1 the last
// arc gives 7.5625 * (0.125 / 2.75)² + 0.984375 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float shape(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::OutElastic:
            // At t = 1 the formula gives about 1.0005, so the exact end depends on EaseValue
            // answering it first.
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    return t;
}

}  // namespace

// NaN fails the t > 0 test too and gives 0.
float EaseValue(Ease ease, float t) {
    // The ends are answered exactly so a finished tween lands on its end value, not a rounding away.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return shape(ease, t);
}

std::optional<Ease> ParseEase(std::string_view name) { return EnumFromName<Ease>(name); }

std::string_view EaseName(Ease ease) {
    auto n = NameOfEnum(ease);
    // A value without a name reads as "Linear", matching the fallback in shape.
    return n.empty() ? "Linear" : n;
}

}  // namespace engine
