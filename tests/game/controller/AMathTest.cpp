/*
 * Checks the maths helpers against known results and, for the random ones, against the range and
 * set of values seen over many draws. Each test that draws seeds the shared engine generator
 * first, so its sequence repeats from run to run and does not depend on which tests ran before it.
 * The interpolation, clamp and angle helpers are compared with fixed numbers and need no seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "framework/core/AMath.h"

namespace Client::Framework {
namespace {

TEST(AMathRandom, RandIncludesBothEndsAndNothingOutside)
{
    engine::Random::Seed(7);
    struct Case {
        int min, max;
    };
    // The pair ending at 2147483647 covers the integer edge, where max + 1 no longer fits in an
    // int. Spans of up to 10 must yield each of their values, so -3..3 needs 7 different results;
    // 400..600 is held only to its limits and its two ends.
    for (const auto& c : {Case{400, 600}, Case{0, 1}, Case{-3, 3}, Case{5, 5}, Case{2147483646, 2147483647}}) {
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int value = AMath::Rand(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LE(value, c.max);
            seen.insert(value);
        }
        if (c.max - c.min <= 10) EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min + 1) << c.min << ".." << c.max;
        EXPECT_TRUE(seen.contains(c.min) && seen.contains(c.max)) << c.min << ".." << c.max;
    }
}

TEST(AMathRandom, FRandStepsByOneOverPer)
{
    engine::Random::Seed(11);
    std::set<float> seen;
    for (int i = 0; i < 2000; ++i) {
        const float value = AMath::FRand(1.0f, 1.01f);
        ASSERT_GE(value, 1.0f);
        ASSERT_LE(value, 1.01f);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 11u);  // 1000 … 1010 thousandths
    for (int i = 0; i < 200; ++i) {
        const float tenth = AMath::FRand(0.0f, 1.0f, 10) * 10.0f;
        EXPECT_NEAR(tenth, std::round(tenth), 1e-4f);
    }
}

TEST(AMathLots, IndexOfTheSlotOrMinusOne)
{
    engine::Random::Seed(3);
    for (int i = 0; i < 500; ++i) {
        // A slot with weight 0 cannot be drawn, which leaves 1 and 3 here; when no slot has weight
        // the result is -1.
        const int slot = AMath::Lots({0, 5, 0, 5});
        EXPECT_TRUE(slot == 1 || slot == 3) << slot;
    }
    EXPECT_EQ(AMath::Lots({0, 0, 0}), -1);
    EXPECT_EQ(AMath::Lots({}), -1);
    EXPECT_EQ(AMath::Lots({9}), 0);
}

TEST(AMathShapes, InterpolationClampsAndAngles)
{
    // The dungeon's map size: floor 3 of 5 between sizes 10 and 30.
    EXPECT_FLOAT_EQ(AMath::Liner(3, 1, 5, 10, 30), 20.0f);
    EXPECT_FLOAT_EQ(AMath::Liner(0, 0, 4, 1, 2), 1.0f);
    EXPECT_FLOAT_EQ(AMath::Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_EQ(AMath::Clamp(12, 0, 10), 10);
    EXPECT_EQ(AMath::Clamp(-1, 0, 10), 0);
    EXPECT_FLOAT_EQ(AMath::Clamp01(1.5f), 1.0f);
    const std::pair<float, float> normalized[] = {{-90, 270}, {720, 0}, {361, 1}, {0, 0}};
    for (const auto& [in, out] : normalized) EXPECT_FLOAT_EQ(AMath::NormalizeAngle(in), out) << in;
    // The result is the shorter signed turn: 350 to 10 passes through 0 and gives 20, the way back
    // gives -20, and a half turn comes out as 180, not -180.
    EXPECT_FLOAT_EQ(AMath::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(AMath::DeltaAngle(10, 350), -20.0f);
    EXPECT_FLOAT_EQ(AMath::DeltaAngle(0, 180), 180.0f);
    EXPECT_FLOAT_EQ(AMath::Angle(0, 1), 90.0f);
    EXPECT_FLOAT_EQ(AMath::Angle(-1, 0), 180.0f);
    EXPECT_FLOAT_EQ(AMath::Angle(0, -1), 270.0f);
}

}  // namespace
}  // namespace Client::Framework
