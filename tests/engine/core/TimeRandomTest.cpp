// The virtual clock of headless runs, the device clock automation moves, and the seeded random source.
#include <chrono>
#include <climits>
#include <set>

#include "engine/core/EngineFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

using engine::DeviceClock;
using engine::Random;
using engine::Time;
using namespace std::chrono_literals;

// Adds no set-up frames of its own, so a test here begins at frame 0 with the zero-length first
// frame still ahead.
class VirtualClock : public enginetest::EngineTest {};

TEST_F(VirtualClock, FirstFrameIsZeroThenEveryFrameIsExactlyOneSixtieth) {
    EXPECT_TRUE(Time::isVirtual());
    EXPECT_EQ(Time::frameCount(), 0);
    Frames(1);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // Compared exactly, because a virtual frame has a fixed length and is not measured. The
        // totals below are sums of many rounded steps and get a tolerance.
        ASSERT_EQ(Time::deltaTime(), 1.0f / 60.0f);
        ASSERT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
    }
    EXPECT_EQ(Time::frameCount(), 61);
    EXPECT_NEAR(Time::time(), 1.0, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-6);
}

struct ScaleCase {
    float scale;
    // What the clock reports after setting `scale`: negative values become 0, so -3 freezes game
    // time just as 0 does.
    float applied;
};

class TimeScale : public VirtualClock, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScale, ScalesGameTimeOnly) {
    // Uses up the first frame, whose length is 0, so that the 60 frames below last exactly one
    // unscaled second. At scale 2 each then adds 2/60 s of game time, 2 s in all.
    Frames(1);
    Time::setTimeScale(GetParam().scale);
    EXPECT_EQ(Time::timeScale(), GetParam().applied);
    double before = Time::time(), realBefore = Time::unscaledTime();
    Frames(60);
    EXPECT_FLOAT_EQ(Time::deltaTime(), GetParam().applied / 60.0f);
    EXPECT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
    EXPECT_NEAR(Time::time() - before, GetParam().applied, 1e-5);
    EXPECT_NEAR(Time::unscaledTime() - realBefore, 1.0, 1e-5);
    Time::setTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeScale,
                         ::testing::Values(ScaleCase{1, 1}, ScaleCase{0.5f, 0.5f}, ScaleCase{2, 2}, ScaleCase{0, 0},
                                           ScaleCase{-3, 0}));

TEST_F(VirtualClock, DeviceClockCanBeSetAndMovedOnAndFollowsTheFrames) {
    // Every check below is a distance from this instant, so its value does not matter.
    const auto noon = std::chrono::system_clock::from_time_t(1'790'000'000);
    DeviceClock::Set(noon);
    EXPECT_EQ(DeviceClock::Now(), noon);
    Frames(61);  // the first frame takes no time
    EXPECT_NEAR(std::chrono::duration<double>(DeviceClock::Now() - noon).count(), 1.0, 1e-3);

    // Adds to what the frames have already contributed: 10800 s + 1 s.
    DeviceClock::Advance(180min);
    EXPECT_NEAR(std::chrono::duration<double>(DeviceClock::Now() - noon).count(), 180 * 60 + 1.0, 1e-3);

    const int64_t frames = Time::frameCount();
    // Moves the clocks by 30 s without running a frame, which is why the frame count has to stay
    // the same. The distance is now 10831 s.
    Time::AdvanceVirtual(30);
    EXPECT_NEAR(std::chrono::duration<double>(DeviceClock::Now() - noon).count(), 180 * 60 + 31.0, 1e-3);
    EXPECT_EQ(Time::frameCount(), frames);

    // A negative step moves the clock back past the starting point: 10831 - 86400 = -75569 s.
    DeviceClock::Advance(-24h);
    EXPECT_NEAR(std::chrono::duration<double>(DeviceClock::Now() - noon).count(), 180 * 60 + 31.0 - 86400, 1e-3);
}

TEST_F(VirtualClock, ANewEngineStartsAFreshClock) {
    // A changed scale and some elapsed frames give the new engine something to inherit, should any
    // static state survive.
    Time::setTimeScale(0.25f);
    Frames(30);
    // The old engine has to be gone before the next is built; assigning directly would construct
    // the new one while the old still lives.
    eng.reset();
    eng = std::make_unique<engine::Engine>(engine::EngineOptions{.headless = true, .dataDir = data.path()});
    ASSERT_TRUE(eng->Init());
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    auto wall = std::chrono::system_clock::now();
    // The device clock starts again from the system's time. Five seconds leave room for a slow
    // machine.
    EXPECT_LT(std::chrono::abs(DeviceClock::Now() - wall), 5s);
}

// The random source.

TEST(RandomSource, TheSameSeedGivesTheSameSequence) {
    // Mixes whole numbers, floats and Value() so that the comparison covers how the three share
    // one sequence, 150 numbers in all.
    auto draw = [] {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::Range(0, 1000));
            out.push_back(Random::Range(-5.0f, 5.0f));
            out.push_back(Random::Value());
        }
        return out;
    };
    Random::Seed(20240601);
    EXPECT_EQ(Random::CurrentSeed(), 20240601u);
    auto first = draw();
    // Seeding again has to restart the sequence from its beginning, although 150 numbers have been
    // drawn since.
    Random::Seed(20240601);
    EXPECT_EQ(draw(), first);
    Random::Seed(20240602);
    EXPECT_NE(draw(), first);
}

// An empty or reversed range yields `lo`: {5, 5} gives 5 and {9, 3} gives 9.
struct IntRange {
    int lo, hi;       // as passed: [lo, hi)
    int min, max;     // what comes out, both reached
};

class RandomIntRange : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, StaysInsideAndReachesBothEnds) {
    const auto c = GetParam();
    // The fixed seed makes the outcome repeatable. The widest range has 35 values, so 4000 draws
    // reach both ends for all practical purposes.
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        int v = Random::Range(c.lo, c.hi);
        ASSERT_GE(v, c.min);
        ASSERT_LE(v, c.max);
        seen.insert(v);
    }
    EXPECT_EQ(*seen.begin(), c.min);
    EXPECT_EQ(*seen.rbegin(), c.max);
}

INSTANTIATE_TEST_SUITE_P(Table, RandomIntRange,
                         ::testing::Values(IntRange{0, 10, 0, 9}, IntRange{1, 2, 1, 1}, IntRange{-3, 0, -3, -1},
                                           IntRange{5, 5, 5, 5}, IntRange{9, 3, 9, 9}, IntRange{100, 135, 100, 134}));

TEST(RandomSource, FloatsStayInsideTheirClosedRange) {
    Random::Seed(11);
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(0.25f, 0.75f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.75f);
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    // Equal ends give that value and reversed ends give the first, as with whole numbers.
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(Random::Range(3.0f, 1.0f), 3.0f);
    // The width of this range does not fit in an int. The upper end is exclusive, so INT_MAX
    // itself must not come out.
    EXPECT_LE(Random::Range(INT_MIN, INT_MAX), INT_MAX - 1);
}
