/*
 * Checks the easing curves as pure functions from time to progress. A table pins values inside the
 * curves, while a list of eases drives the checks that hold for every listed one: fixed ends,
 * clamped time, and a name that parses back to the same ease.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;

// Kept by hand: an ease missing here is skipped by the end and name checks without a failure.
const std::vector<Ease> kAllEases = {
    Ease::Linear,  Ease::InQuad,    Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,  Ease::InOutCubic,
    Ease::OutBack, Ease::InBack,    Ease::OutBounce, Ease::InSine,  Ease::OutSine,   Ease::InOutSine, Ease::OutElastic,
};

// One sample of a curve. For example InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and OutBounce
// at 0.2 is 7.5625 * 0.04 = 0.3025.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the curves' formulas.
const EasePoint kPoints[] = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::OutBack, 0.5f, 1.0876975f},   // overshoots past the end value
    {Ease::InBack, 0.5f, -0.0876975f},   // pulls back before going
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::OutElastic, 0.5f, 1.015625f},
};

TEST(Ease, ValuesAtPoints) {
    for (const auto& p : kPoints) {
        SCOPED_TRACE(std::string(engine::EaseName(p.ease)) + " at " + std::to_string(p.t));
        EXPECT_NEAR(engine::EaseValue(p.ease, p.t), p.expected, 1e-5f);
    }
}

TEST(Ease, EndsAreExactAndTimeIsClamped) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(std::string(engine::EaseName(e)));
        // Exact equality, not a tolerance: a finished tween has to land on its end value, even
        // with curves that overshoot on the way.
        EXPECT_EQ(engine::EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(engine::EaseValue(e, 1.0f), 1.0f);
        EXPECT_EQ(engine::EaseValue(e, -0.5f), 0.0f);
        EXPECT_EQ(engine::EaseValue(e, 1.5f), 1.0f);
        // NaN compares false with everything, so a plain range check could let it through; it has
        // to count as the start.
        EXPECT_EQ(engine::EaseValue(e, NAN), 0.0f);
    }
}

TEST(Ease, NamesRoundTrip) {
    for (Ease e : kAllEases) {
        auto parsed = engine::ParseEase(engine::EaseName(e));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, e);
    }
    // Names must match in case, and an unknown one gives no value instead of some default ease.
    EXPECT_FALSE(engine::ParseEase("outback").has_value());
    EXPECT_FALSE(engine::ParseEase("").has_value());
}

}  // namespace
