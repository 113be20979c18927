#pragma once

// A flock in a box: owns the boids, steps them in list order, and answers who is near whom. The
// separation of one step is summed over plain arrays of positions, several boids per instruction, so a
// step costs n² distance tests and no allocation. In the usual box, smaller than the view radius,
// every boid sees every other and nothing can do better. In a box much larger than the view radius a
// grid of cells as wide as the radius limits the search to the 27 cells around a boid, wherever those
// hold few enough boids to be worth gathering.

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "framework/core/Singleton.h"
#include "game/boids/BoidObject.h"

namespace Client::Game {

class BoidSimulator : public Framework::SceneSingleton<BoidSimulator> {
public:
    static constexpr float BoidMaxV = 1.0f;
    static constexpr float BoidMinV = 0.5f;
    static constexpr float BoidFOV = 30.0f;

    struct Plane {
        engine::Vec3 normal;
        engine::Vec3 point;
        [[nodiscard]] float Distance(engine::Vec3 p) const;
    };
    enum Wall { Up = 0, Down, Left, Right, Forward, Back };

    std::vector<BoidObject*> boids;
    engine::Vec3 minArea{-10, 0, -10};
    engine::Vec3 maxArea{10, 20, 10};
    float MinX = -10, MaxX = 10, MinY = 0, MaxY = 20, MinZ = -10, MaxZ = 10;
    Plane planes[6];

    BoidSimulator();
    void Initialize(engine::Vec3 minArea, engine::Vec3 maxArea);
    void Initialize() override { SceneSingleton<BoidSimulator>::Initialize(); }

    [[nodiscard]] engine::Vec3 RandomPosition() const;
    void Add(BoidObject* boid);
    void Remove(BoidObject* boid);
    // Steps every active boid once, in list order, over the frame time (or dt).
    void OnUpdate();
    void OnUpdate(float dt);

    [[nodiscard]] engine::Vec3 GetCenterPosition() const;
    [[nodiscard]] BoidObject* GetNearObject(engine::Vec3 position) const;
    [[nodiscard]] std::vector<BoidObject*> GetOtherBoidsInFOV(const BoidObject* obj) const;
    [[nodiscard]] std::vector<VirtualBoid> GetVirtualBoidsOnWall(const IObject* obj) const;

    // Whether the last step searched a grid (a box much larger than the view radius).
    [[nodiscard]] bool usedGrid() const { return usedGrid_; }

private:
    engine::Vec3 Separation(size_t self, engine::Vec3 p) const;
    engine::Vec3 SeparationGrid(size_t self, engine::Vec3 p) const;
    void BuildGrid();
    void MoveInGrid(size_t index, engine::Vec3 from, engine::Vec3 to);
    [[nodiscard]] int CellOf(engine::Vec3 p) const;

    // Positions of the boids in list order during a step (inactive ones are masked out).
    std::vector<float> px_, py_, pz_, mask_;
    bool usedGrid_ = false;
    int gx_ = 0, gy_ = 0, gz_ = 0;
    std::vector<std::vector<uint32_t>> cells_;
    // Positions gathered from the cells around one boid.
    mutable std::vector<float> gatherX_, gatherY_, gatherZ_, gatherM_;
};

}  // namespace Client::Game
