#pragma once

// One boid of a flock: integrates its own motion from an acceleration that mixes separation (with the
// walls seen as virtual boids), a soft push away from the walls and a swirl around the box's vertical
// axis — or, in target mode, a pull towards a point. Speeds stay between 0.5 and 1.0 units a second.

#include "engine/core/Math.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

class BoidSimulator;

class IObject {
public:
    virtual ~IObject() = default;
    [[nodiscard]] virtual engine::Vec3 Position() const = 0;
    virtual void Position(engine::Vec3 p) = 0;
};

// The point of a wall nearest to a boid, seen by the boid as one more neighbour to keep away from.
class VirtualBoid : public IObject {
public:
    engine::Vec3 position;
    VirtualBoid() = default;
    explicit VirtualBoid(engine::Vec3 p) : position(p) {}
    [[nodiscard]] engine::Vec3 Position() const override { return position; }
    void Position(engine::Vec3 p) override { position = p; }
};

class BoidObject : public Framework::SystemBehaviour, public IObject {
public:
    enum class CalcType { Boid = 0, Target = 1 };

    engine::Vec3 position;
    engine::Vec3 velocity;
    bool active = false;
    CalcType calcType = CalcType::Boid;
    engine::Vec3 acceleration;
    float Rule1Factor = 1.0f;
    float Rule2Factor = 1.0f;
    float Rule3Factor = 1.0f;
    float AreaFactor = 2.0f;
    float AreaLengthFactor = 0.3f;
    float FlowFactor = 10.0f;
    engine::Vec3 minArea;
    engine::Vec3 maxArea;
    engine::Vec3 effectArea;
    engine::Vec3 center;
    engine::Vec3 targetPosition;
    float TargetFactor = 20.0f;

    [[nodiscard]] engine::Vec3 Position() const override { return position; }
    void Position(engine::Vec3 p) override { position = p; }
    [[nodiscard]] engine::Vec3 Velocity() const { return velocity; }
    void Velocity(engine::Vec3 v) { velocity = v; }
    [[nodiscard]] bool Active() const { return active; }
    void Active(bool a) { active = a; }

    void Initialize(engine::Vec3 position, engine::Vec3 velocity);
    void SetArea(engine::Vec3 min, engine::Vec3 max);
    void SetSimulator(BoidSimulator* simulator) { simulator_ = simulator; }

    // One step over the frame time (or dt): move, clamp the speed, new acceleration, walls.
    void OnUpdate();
    void OnUpdate(float dt);

    [[nodiscard]] engine::Vec3 Rule1() const;
    [[nodiscard]] engine::Vec3 Rule2() const;
    [[nodiscard]] engine::Vec3 Rule3() const;
    [[nodiscard]] engine::Vec3 Area() const;
    [[nodiscard]] engine::Vec3 Flow() const;
    [[nodiscard]] engine::Vec3 Target() const;
    void AreaCheck();
    [[nodiscard]] static float _Distance(float pos, float wallPos, float effectLength);

    // The step's parts, for the simulator's fast path: move and clamp; then the acceleration from a
    // separation computed elsewhere, and the walls.
    void Move(float dt);
    void Steer(engine::Vec3 rule1);

    static constexpr float MinSpeed = 0.5f;
    static constexpr float MaxSpeed = 1.0f;

private:
    void ClampSpeed(engine::Vec3 fallbackDirection);
    BoidSimulator* simulator_ = nullptr;
};

}  // namespace Client::Game
