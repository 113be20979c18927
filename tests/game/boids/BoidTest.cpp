// The flock's rules and its promises: speeds within 0.5–1.0 and every boid inside its box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "framework/HeadlessGame.h"
#include "game/boids/BoidSimulator.h"

using namespace Client::Game;
using engine::Vec3;

namespace {

// Checks the flock's steering one rule at a time on hand-placed boids, then as a whole over many
// random flocks. The fixture owns one simulator; NewBoid adds boids to its list, and tests step
// either a single boid or the simulator, which moves the whole list. Tests that need several
// flocks detach the boids and empty the list between them. Unless a test sets another box, it
// reaches from (-10, 0, -10) to (10, 20, 10).
float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Compares axis by axis, so a failure shows which one is off; a tolerance of 0 asks for exact
// equality.
void ExpectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

class BoidTest : public HeadlessGame {
protected:
    BoidObject* NewBoid(Vec3 p, Vec3 v) {
        auto obj = engine::SceneObject::New("Boid");
        auto* b = obj->AddComponent<BoidObject>();
        b->Initialize(p, v);
        sim->Add(b);
        return b;
    }
    // A flock of n boids at random places and headings, stepped for the given frames.
    void Flock(int n, Vec3 min, Vec3 max) {
        // The box must be set before the loop, because RandomPosition draws from it.
        sim->Initialize(min, max);
        for (int i = 0; i < n; ++i) {
            Vec3 v{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)};
            // A random heading can be anywhere from almost 0 to about 1.73 long. Move(0) brings
            // its speed into the 0.5 to 1.0 range without changing the place, so the flock starts
            // in a valid state.
            NewBoid(sim->RandomPosition(), v)->Move(0);
        }
    }
    void SetUp() override {
        HeadlessGame::SetUp();
        simObject = engine::SceneObject::New("Flock");
        sim = simObject->AddComponent<BoidSimulator>();
    }
    std::shared_ptr<engine::SceneObject> simObject;
    BoidSimulator* sim = nullptr;
};

TEST_F(BoidTest, AloneInTheMiddleOnlyTheSwirlSteers) {
    auto* b = NewBoid({2, 10, 1}, {0.6f, 0, 0});
    // Rule 1 is switched off, and with no neighbours and no wall near, the swirl is the one force
    // left.
    b->Rule1Factor = 0;
    // A step of zero time leaves the boid where it is, so the Flow read next belongs to the same
    // place as the acceleration.
    b->OnUpdate(0.0f);
    const Vec3 flow = b->Flow();
    EXPECT_NE(Length(flow), 0.0f);
    ExpectNear(b->acceleration, flow * (10.0f / 12.0f), 1e-5f, "a = 10 × Flow / 12");
    ExpectNear(b->Area(), {}, 0, "no wall is near");
}

TEST_F(BoidTest, SpeedIsClampedKeepingItsDirection) {
    struct Case {
        // Too fast comes down to 1 and too slow goes up to 0.5. (0.3, 0.4, 0) is exactly 0.5 long
        // and (0.6, 0, 0.6) about 0.85, so both must stay as they are.
        Vec3 v;
        float speed;
    } cases[] = {{{3, 0, 0}, 1.0f}, {{0, 0.1f, 0}, 0.5f}, {{0.3f, 0.4f, 0}, 0.5f}, {{0.6f, 0, 0.6f}, std::sqrt(0.72f)}};
    for (const auto& c : cases) {
        auto* b = NewBoid({0, 10, 0}, c.v);
        b->Move(0);
        EXPECT_NEAR(Length(b->velocity), c.speed, 1e-5f);
        ExpectNear(b->velocity * (1.0f / Length(b->velocity)), c.v * (1.0f / Length(c.v)), 1e-5f, "direction kept");
    }
    auto* still = NewBoid({0, 10, 0}, {0, 0, 0});
    still->Move(0);
    EXPECT_NEAR(Length(still->velocity), 0.5f, 1e-6f);  // no direction of its own: it drifts sideways
}

TEST_F(BoidTest, WallsTurnTheBoidBackAtOnce) {
    // Starts exactly on the top plane and still rising. One step must leave it sinking at 0.01,
    // not resting against the wall or passing it.
    auto* top = NewBoid({0, 20, 0}, {0.8f, 0.6f, 0});
    top->Rule1Factor = 0;
    top->OnUpdate(1.0f / 60);
    EXPECT_FLOAT_EQ(top->velocity.y, -0.01f);
    EXPECT_LE(top->position.y, 20.0f);

    // Only 0.001 from the wall, while a step at speed 1 covers about 0.017, so it would cross
    // without the turn. The turned velocity must still obey the speed limits.
    auto* side = NewBoid({9.999f, 10, 0}, {1, 0, 0});
    side->OnUpdate(1.0f / 60);
    EXPECT_LT(side->velocity.x, 0);
    EXPECT_LE(side->position.x, 10.0f);
    EXPECT_GE(Length(side->velocity), 0.5f - 1e-6f);
    EXPECT_LE(Length(side->velocity), 1.0f + 1e-6f);
}

TEST_F(BoidTest, WallsAreSeenAsVirtualBoidsWithinTheViewRadius) {
    sim->Initialize({-50, 0, -50}, {50, 100, 50});
    VirtualBoid near({0, 75, 0});
    auto walls = sim->GetVirtualBoidsOnWall(&near);
    // Only the top (25 away) is within 30 units.
    ASSERT_EQ(walls.size(), 1u);
    ExpectNear(walls[0].position, {0, 100, 0}, 1e-5f, "straight above, on the top plane");

    // In the small box the farthest wall is the top, 20 - 2 = 18 away, so all six fall within the
    // 30 units.
    sim->Initialize({-10, 0, -10}, {10, 20, 10});
    VirtualBoid mid({1, 2, 3});
    auto all = sim->GetVirtualBoidsOnWall(&mid);
    ASSERT_EQ(all.size(), 6u);
    // A virtual boid is the boid's own position with one coordinate moved onto the wall: for the
    // top, (1, 2, 3) gives (1, 20, 3). The comparison goes by index, so the order of the walls
    // counts too.
    const Vec3 expected[] = {{1, 20, 3}, {1, 0, 3}, {-10, 2, 3}, {10, 2, 3}, {1, 2, 10}, {1, 2, -10}};
    for (size_t i = 0; i < 6; ++i) ExpectNear(all[i].position, expected[i], 1e-5f, "Up, Down, Left, Right, Forward, Back");
}

TEST_F(BoidTest, NearestIgnoresInactiveAndFarBoids) {
    // The box is made large enough to hold the boid at 1500 and the search points used below.
    sim->Initialize({-2000, -2000, -2000}, {2000, 2000, 2000});
    auto* a = NewBoid({5, 0, 0}, {1, 0, 0});
    auto* b = NewBoid({1, 0, 0}, {1, 0, 0});
    auto* far = NewBoid({1500, 0, 0}, {1, 0, 0});
    EXPECT_EQ(sim->GetNearObject({0, 0, 0}), b);
    b->active = false;
    EXPECT_EQ(sim->GetNearObject({0, 0, 0}), a);
    // Seen from x = 1000, the boid at 1500 is 500 away and the one at 5 is 995 away; both are in
    // reach and the nearer wins.
    EXPECT_EQ(sim->GetNearObject({1000, 0, 0}), far);
    EXPECT_EQ(sim->GetNearObject({0, 1200, 0}), nullptr);    // everything 1000 or more away
}

TEST_F(BoidTest, TargetModePullsTowardsThePoint) {
    auto* b = NewBoid({0, 10, 0}, {0, 0, 0.6f});
    b->calcType = BoidObject::CalcType::Target;
    // The offset from the boid is (6, 8, 0), which is 10 long, so the unit vector is (0.6, 0.8, 0)
    // and the expected pull (12, 16, 0).
    b->targetPosition = {6, 18, 0};
    b->OnUpdate(0.0f);
    ExpectNear(b->acceleration, Vec3{0.6f, 0.8f, 0} * 20.0f, 1e-4f, "unit vector × 20");
    // At the target the offset has no length and so no direction; the result must be zero, not a
    // division by zero.
    b->targetPosition = b->position;
    b->OnUpdate(0.0f);
    ExpectNear(b->acceleration, {}, 0, "at the target");
}

TEST_F(BoidTest, TheFlockStepMatchesEachBoidsOwnStep) {
    // The simulator sums separation over arrays (and over cells in a large box); stepping each boid
    // on its own, in list order, over the neighbour lists must give the same flock.
    for (Vec3 max : {Vec3{10, 20, 10}, Vec3{150, 300, 150}}) {
        // The boxes are 20 and 300 units wide. With the same 300 boids, the small one takes the
        // plain path and the large one the grid, which usedGrid confirms at the end.
        const Vec3 min{-max.x, 0, -max.z};
        auto otherObject = engine::SceneObject::New("Other");
        auto* other = otherObject->AddComponent<BoidSimulator>();
        // A fixed seed gives the same flock on each run, so a failure can be repeated.
        engine::Random::Seed(7);
        Flock(300, min, max);
        other->Initialize(min, max);
        // Twins are added in the order of the original list, so index i means the same boid in
        // both simulators.
        for (auto* b : sim->boids) {
            auto obj = engine::SceneObject::New("Twin");
            auto* twin = obj->AddComponent<BoidObject>();
            twin->Initialize(b->position, b->velocity);
            other->Add(twin);
        }
        // The flock is chaotic, so each frame starts both from the same state and compares one step;
        // close neighbours magnify rounding in the pushes, hence the looser acceleration bound.
        for (int frame = 0; frame < 20; ++frame) {
            for (size_t i = 0; i < sim->boids.size(); ++i) {
                auto* a = sim->boids[i];
                auto* b = other->boids[i];
                b->position = a->position;
                b->velocity = a->velocity;
                b->acceleration = a->acceleration;
            }
            sim->OnUpdate(1.0f / 60);
            for (auto* twin : other->boids) twin->OnUpdate(1.0f / 60);
            for (size_t i = 0; i < sim->boids.size(); ++i) {
                const auto* a = sim->boids[i];
                const auto* b = other->boids[i];
                ExpectNear(a->position, b->position, 1e-4f, "position");
                ExpectNear(a->velocity, b->velocity, 1e-4f, "velocity");
                // The bound is one per cent of the acceleration's length, but at least 0.01, so
                // tiny accelerations are not held to an impossible precision.
                ExpectNear(a->acceleration, b->acceleration, 1e-2f * std::max(1.0f, Length(b->acceleration)), "acceleration");
            }
        }
        EXPECT_EQ(sim->usedGrid(), max.x > 100);
        // Boids are detached from the simulator before the list is emptied. The next box then
        // starts with its own 300, and the pairing by index still holds.
        for (auto* b : sim->boids) b->SetSimulator(nullptr);
        sim->boids.clear();
    }
}

TEST_F(BoidTest, OverManySeedsSpeedsStayInRangeAndNoBoidLeavesTheBox) {
    const Vec3 min{-10, 0, -10}, max{10, 20, 10};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        // Removes the flock of the previous seed, so the loop below judges just the 60 boids made
        // for this one; on the first seed the list is empty and nothing happens.
        for (auto* b : sim->boids) b->SetSimulator(nullptr);
        sim->boids.clear();
        Flock(60, min, max);
        // Every tenth flock seeks a target at a corner, the hardest case for the walls.
        if (seed % 10 == 0)
            for (auto* b : sim->boids) {
                b->calcType = BoidObject::CalcType::Target;
                // The target (15, 25, 15) lies outside the box and cannot be reached, so the pull
                // into the corner lasts the whole run.
                b->targetPosition = max + Vec3{5, 5, 5};
            }
        for (int frame = 0; frame < 600; ++frame) {
            // Every seventh frame is a long one of 0.1 seconds, six times the usual step, in which
            // a boid can move up to 0.1 units and overshoot a wall more easily.
            sim->OnUpdate(frame % 7 == 0 ? 0.1f : 1.0f / 60);
            for (auto* b : sim->boids) {
                const float speed = Length(b->velocity);
                ASSERT_GE(speed, 0.5f - 1e-5f) << "seed " << seed << " frame " << frame;
                ASSERT_LE(speed, 1.0f + 1e-5f) << "seed " << seed << " frame " << frame;
                const Vec3 p = b->position;
                // Speeds get a small allowance for rounding, but places get none: a boid may stand
                // on a wall, not past it.
                ASSERT_TRUE(p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z)
                    << "seed " << seed << " frame " << frame << " at " << p.x << "," << p.y << "," << p.z;
            }
        }
    }
}

TEST_F(BoidTest, CentreOfTheFlockCountsEveryBoid) {
    EXPECT_EQ(sim->GetCenterPosition(), Vec3(0, 10, 0));  // empty: the box's centre
    NewBoid({2, 4, 0}, {1, 0, 0});
    // The second boid is inactive yet must count: the mean of (2, 4, 0) and (4, 8, 2) is (3, 6,
    // 1), where the first alone would give (2, 4, 0). GetNearObject, by contrast, skips inactive
    // boids.
    NewBoid({4, 8, 2}, {1, 0, 0})->active = false;
    ExpectNear(sim->GetCenterPosition(), {3, 6, 1}, 1e-6f, "active or not");
}
