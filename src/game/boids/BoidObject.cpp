/*
 * Moves one boid through a box-shaped area. Each update first advances position and velocity with
 * the acceleration of the previous step, then works out the next acceleration at the new position,
 * either straight to a target or as a mix of separation, wall and circling forces. Last, the boid
 * is held inside the walls and its speed within range. SetArea must come before updates, as the
 * forces and walls depend on it; neighbours come from the simulator.
 */
#include "game/boids/BoidObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/boids/BoidSimulator.h"

namespace Client::Game {
namespace {

using engine::Vec3;

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 Add(Vec3 a, Vec3 b) { return a + b; }

// Separation contribution of one neighbour at delta = n − p: a push away that falls with d².
Vec3 Push(Vec3 delta) {
    const float d = Length(delta);
    // Two boids on the same spot have no direction to part in, and the division below would blow
    // up.
    if (d < 0.00001f) return {};
    // One of the three powers of d only turns delta into a unit vector, leaving a strength of
    // 10/d²: 10 at distance 1, 2.5 at distance 2.
    return delta * (-10.0f / (d * d * d));
}

}  // namespace

void BoidObject::Initialize(Vec3 p, Vec3 v) {
    calcType = CalcType::Boid;
    position = p;
    velocity = v;
    active = true;
}

// min must not exceed max on any axis, since the wall check clamps between them. The reach of the
// walls is worked out here, so a later change of AreaLengthFactor needs another call. A box 20
// wide on each axis with factor 0.1 gives a reach of 2, and 3 for y.
void BoidObject::SetArea(Vec3 min, Vec3 max) {
    minArea = min;
    maxArea = max;
    effectArea = (max - min) * AreaLengthFactor;
    effectArea.y *= 1.5f;
    center = (min + max) * 0.5f;
}

void BoidObject::OnUpdate() { OnUpdate(engine::Time::deltaTime()); }

void BoidObject::OnUpdate(float dt) {
    Move(dt);
    // With a zero factor, or when heading for a target, the separation would not count, so the
    // neighbour search is skipped.
    Steer(calcType == CalcType::Boid && Rule1Factor != 0 ? Rule1() : Vec3{});
}

void BoidObject::Move(float dt) {
    const Vec3 old = velocity;
    velocity = velocity + acceleration * dt;
    // Uses the velocity from before this step, which is why it was saved: this is the exact path
    // under constant acceleration. The new velocity would count the acceleration too strongly.
    position = position + old * dt + acceleration * (0.5f * dt * dt);
    ClampSpeed(old);
}

void BoidObject::Steer(Vec3 rule1) {
    if (calcType == CalcType::Target) {
        acceleration = Target() * TargetFactor;
    } else {
        // A weighted average, so only the ratio of the factors matters: 2, 1, 1 steers like 4, 2,
        // 2. A sum of zero gives no acceleration instead of a division by zero.
        const float sum = Rule1Factor + AreaFactor + FlowFactor;
        const Vec3 mix = rule1 * Rule1Factor + Area() * AreaFactor + Flow() * FlowFactor;
        acceleration = sum != 0 ? mix * (1.0f / sum) : Vec3{};
    }
    AreaCheck();
}

void BoidObject::ClampSpeed(Vec3 fallbackDirection) {
    float speed = Length(velocity);
    if (speed == 0) {
        // No direction of its own: keep the one it had, or drift sideways.
        const float old = Length(fallbackDirection);
        // A stopped boid cannot be scaled up to MinSpeed, so it needs a direction first.
        velocity = old > 0 ? fallbackDirection * (1.0f / old) : Vec3{1, 0, 0};
        velocity = velocity * MinSpeed;
        return;
    }
    const float clamped = std::clamp(speed, MinSpeed, MaxSpeed);
    if (clamped != speed) velocity = velocity * (clamped / speed);
}

void BoidObject::AreaCheck() {
    bool bounced = false;
    auto wall = [&bounced](float& p, float& v, float lo, float hi, float inward) {
        if (p <= lo) {
            // The speed across the wall is replaced, not mirrored, and touching the wall is
            // enough. The sides send the boid back at 1, while floor and ceiling give just 0.01,
            // so it leaves them almost level.
            v = inward;
            bounced = true;
        }
        if (p >= hi) {
            v = -inward;
            bounced = true;
        }
        // A boid that crossed a wall during the step is put back on it, so none is ever outside.
        p = std::clamp(p, lo, hi);
    };
    wall(position.x, velocity.x, minArea.x, maxArea.x, 1.0f);
    wall(position.y, velocity.y, minArea.y, maxArea.y, 0.01f);
    wall(position.z, velocity.z, minArea.z, maxArea.z, 1.0f);
    // The wall speeds may leave the speed range; bring it back, keeping the new direction.
    if (bounced) ClampSpeed(velocity);
}

// Averages the push of real neighbours and of the virtual boids standing for walls. Both count
// alike, so a wall acts as more neighbours; with none of either the result is zero.
Vec3 BoidObject::Rule1() const {
    if (!simulator_) return {};
    Vec3 sum;
    int count = 0;
    for (const auto& v : simulator_->GetVirtualBoidsOnWall(this)) {
        sum = Add(sum, Push(v.position - position));
        ++count;
    }
    for (const auto* other : simulator_->GetOtherBoidsInFOV(this)) {
        sum = Add(sum, Push(other->position - position));
        ++count;
    }
    return count ? sum * (1.0f / static_cast<float>(count)) : Vec3{};
}

Vec3 BoidObject::Rule2() const {
    if (!simulator_) return {};
    auto others = simulator_->GetOtherBoidsInFOV(this);
    if (others.empty()) return {};
    Vec3 sum;
    for (const auto* o : others) sum = sum + o->velocity;
    // The difference from the neighbours' mean velocity: a boid at (1,0,0) among others averaging
    // (3,0,0) gets (2,0,0).
    return sum * (1.0f / static_cast<float>(others.size())) - velocity;
}

Vec3 BoidObject::Rule3() const {
    if (!simulator_) return {};
    auto others = simulator_->GetOtherBoidsInFOV(this);
    if (others.empty()) return {};
    Vec3 sum;
    for (const auto* o : others) sum = sum + o->position;
    // Points from the boid to the centre of its neighbours and grows with the distance to it.
    return sum * (1.0f / static_cast<float>(others.size())) - position;
}

// The sign of delta points away from the wall, so the low wall pushes up the axis and the high
// wall down it. With a reach of 4, the force is 9 at distance 1, 8 at 2 and 0 at 4. It peaks at a
// third of the reach and is zero on the wall itself, where AreaCheck turns the boid.
float BoidObject::_Distance(float pos, float wallPos, float effectLength) {
    const float delta = pos - wallPos;
    const float away = std::fabs(delta);
    if (away > effectLength) return 0;
    return delta * (effectLength - away) * (effectLength - away);
}

Vec3 BoidObject::Area() const {
    return {_Distance(position.x, minArea.x, effectArea.x) + _Distance(position.x, maxArea.x, effectArea.x),
            _Distance(position.y, minArea.y, effectArea.y) + _Distance(position.y, maxArea.y, effectArea.y),
            _Distance(position.z, minArea.z, effectArea.z) + _Distance(position.z, maxArea.z, effectArea.z)};
}

// Drives the boid round the centre, along one horizontal axis at a time. In a 20 by 20 area, a
// boid 5 to the right and 1 forward gets (0,0,5); at 1 and 5 it gets (-5,0,0). The signs follow
// the side it is on, so the four sides join into one loop. An area with no width or depth gives no
// flow, which also avoids dividing by zero.
Vec3 BoidObject::Flow() const {
    const float w = maxArea.x - minArea.x;
    const float d = maxArea.z - minArea.z;
    if (w == 0 || d == 0) return {};
    const float b = (position.x - center.x) * d / w;
    const float c = (position.z - center.z) * w / d;
    if (std::fabs(b) < std::fabs(c)) return {-c, 0, 0};
    return {0, 0, b};
}

// Gives direction only, with length 1 at whatever distance, so TargetFactor alone sets the
// strength. On the target it is zero.
Vec3 BoidObject::Target() const {
    const Vec3 delta = targetPosition - position;
    const float d = Length(delta);
    if (d < 0.00001f) return {};
    return delta * (1.0f / d);
}

LUMIROSE_COMPONENT(BoidObject, "BoidObject") {
    t.base<Framework::SystemBehaviour>();
    t.field("Rule1Factor", &BoidObject::Rule1Factor);
    t.field("Rule2Factor", &BoidObject::Rule2Factor);
    t.field("Rule3Factor", &BoidObject::Rule3Factor);
    t.field("AreaFactor", &BoidObject::AreaFactor);
    t.field("AreaLengthFactor", &BoidObject::AreaLengthFactor);
    t.field("FlowFactor", &BoidObject::FlowFactor);
    t.field("TargetFactor", &BoidObject::TargetFactor);
}

}  // namespace Client::Game
