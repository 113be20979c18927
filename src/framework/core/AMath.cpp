/*
 * Draws uniform and weighted random integers and does the interpolation and angle arithmetic. The
 * draws end in engine::Random, whose upper bound is exclusive, so Rand widens its range by one and
 * FRand builds on Rand. The angle methods share NormalizeAngle, which fixes the range they return.
 */
#include "framework/core/AMath.h"

#include <cmath>
#include <numbers>

#include "engine/core/Random.h"

namespace Client::Framework {

int AMath::Rand(int min, int max) {
    // The platform's range is half-open; max + 1 must not wrap for max = INT_MAX.
    if (max == std::numeric_limits<int>::max()) {
        if (min == max) return max;
        // Draws one lower and shifts back up: for min = INT_MAX - 1 the draw is INT_MAX - 2 or
        // INT_MAX - 1.
        return engine::Random::Range(min - 1, max) + 1;
    }
    return engine::Random::Range(min, max + 1);
}

float AMath::FRand(float min, float max, int per) {
    if (per == 0) return min;
    const int low = static_cast<int>(std::floor(static_cast<float>(per) * min));
    const int high = static_cast<int>(std::floor(static_cast<float>(per) * max));
    return static_cast<float>(Rand(low, high)) / static_cast<float>(per);
}

int AMath::Lots(const std::vector<int>& lots) {
    int64_t total = 0;
    for (int weight : lots) total += weight;
    int64_t rest = engine::Random::Range(0, TotalForRand(total));
    for (std::size_t i = 0; i < lots.size(); ++i) {
        // Weights {2, 0, 3} give rest 0 to 4: 0 and 1 pick slot 0, 2 to 4 pick slot 2.
        rest -= lots[i];
        if (rest < 0) return static_cast<int>(i);
    }
    return -1;
}

float AMath::Liner(float x, float x0, float x1, float y0, float y1) { return (x - x0) * ((y1 - y0) / (x1 - x0)) + y0; }

float AMath::Lerp(float from, float to, float t) { return from + (to - from) * t; }

float AMath::NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360.0f, which must become 0.
    return a >= 360.0f ? 0.0f : a;
}

float AMath::DeltaAngle(float fromDegrees, float toDegrees) {
    float d = NormalizeAngle(toDegrees - fromDegrees);
    return d > 180.0f ? d - 360.0f : d;
}

float AMath::Angle(float x, float y) { return NormalizeAngle(RadToDeg(std::atan2(y, x))); }

float AMath::DegToRad(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

float AMath::RadToDeg(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

}  // namespace Client::Framework
