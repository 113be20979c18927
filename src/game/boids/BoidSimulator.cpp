#include "game/boids/BoidSimulator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "framework/core/AMath.h"

namespace Client::Game {
namespace {

using engine::Vec3;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length2(Vec3 v) { return Dot(v, v); }

constexpr float kFov2 = BoidSimulator::BoidFOV * BoidSimulator::BoidFOV;
constexpr float kClose2 = 0.00001f * 0.00001f;

// Sums the separation over positions [begin, end): the count of neighbours in range and the push.
// Written without branches so the compiler can run several boids per instruction.
struct Partial {
    float sx = 0, sy = 0, sz = 0, count = 0;
};
inline void Accumulate(Partial& acc, float x, float y, float z, float qx, float qy, float qz, float m) {
    const float dx = qx - x, dy = qy - y, dz = qz - z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    const float inRange = d2 <= kFov2 ? m : 0.0f;
    const float pushes = d2 >= kClose2 ? inRange : 0.0f;
    const float d = std::sqrt(d2);
    const float w = pushes * -10.0f / (d2 * d + (pushes == 0.0f ? 1.0f : 0.0f));
    acc.sx += dx * w;
    acc.sy += dy * w;
    acc.sz += dz * w;
    acc.count += inRange;
}

}  // namespace

float BoidSimulator::Plane::Distance(Vec3 p) const { return Dot(normal, p - point); }

BoidSimulator::BoidSimulator() { Initialize(minArea, maxArea); }

void BoidSimulator::Initialize(Vec3 min, Vec3 max) {
    minArea = min;
    maxArea = max;
    MinX = min.x, MaxX = max.x, MinY = min.y, MaxY = max.y, MinZ = min.z, MaxZ = max.z;
    planes[Up] = {{0, -1, 0}, {0, max.y, 0}};
    planes[Down] = {{0, 1, 0}, {0, min.y, 0}};
    planes[Left] = {{1, 0, 0}, {min.x, 0, 0}};
    planes[Right] = {{-1, 0, 0}, {max.x, 0, 0}};
    planes[Forward] = {{0, 0, -1}, {0, 0, max.z}};
    planes[Back] = {{0, 0, 1}, {0, 0, min.z}};
    for (auto* b : boids) b->SetArea(min, max);
}

Vec3 BoidSimulator::RandomPosition() const {
    return {Framework::AMath::FRand(MinX + 1, MaxX - 1, 1000), Framework::AMath::FRand(MinY + 1, MaxY - 1, 1000),
            Framework::AMath::FRand(MinZ + 1, MaxZ - 1, 1000)};
}

void BoidSimulator::Add(BoidObject* boid) {
    if (!boid) return;
    boid->SetArea(minArea, maxArea);
    boid->SetSimulator(this);
    boids.push_back(boid);
}

void BoidSimulator::Remove(BoidObject* boid) {
    std::erase(boids, boid);
    if (boid) boid->SetSimulator(nullptr);
}

Vec3 BoidSimulator::GetCenterPosition() const {
    if (boids.empty()) return (minArea + maxArea) * 0.5f;  // an empty flock "centres" on its box
    Vec3 sum;
    for (const auto* b : boids) sum = sum + b->position;
    return sum * (1.0f / static_cast<float>(boids.size()));
}

BoidObject* BoidSimulator::GetNearObject(Vec3 position) const {
    BoidObject* best = nullptr;
    float bestD2 = 1000.0f * 1000.0f;
    for (auto* b : boids) {
        if (!b->active) continue;
        const float d2 = Length2(b->position - position);
        if (d2 < bestD2) {
            bestD2 = d2;
            best = b;
        }
    }
    return best;
}

std::vector<BoidObject*> BoidSimulator::GetOtherBoidsInFOV(const BoidObject* obj) const {
    std::vector<BoidObject*> out;
    for (auto* b : boids)
        if (b != obj && b->active && Length2(b->position - obj->position) <= kFov2) out.push_back(b);
    return out;
}

std::vector<VirtualBoid> BoidSimulator::GetVirtualBoidsOnWall(const IObject* obj) const {
    std::vector<VirtualBoid> out;
    const Vec3 p = obj->Position();
    for (const auto& plane : planes) {
        const float d = plane.Distance(p);
        if (d <= BoidFOV) out.emplace_back(p - plane.normal * d);
    }
    return out;
}

void BoidSimulator::OnUpdate() { OnUpdate(engine::Time::deltaTime()); }

void BoidSimulator::OnUpdate(float dt) {
    const size_t n = boids.size();
    px_.resize(n);
    py_.resize(n);
    pz_.resize(n);
    mask_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        px_[i] = boids[i]->position.x;
        py_[i] = boids[i]->position.y;
        pz_[i] = boids[i]->position.z;
        mask_[i] = boids[i]->active ? 1.0f : 0.0f;
    }
    // Cells pay off once the box holds more than the 27 cells around one boid.
    const Vec3 size = maxArea - minArea;
    gx_ = std::max(1, static_cast<int>(std::ceil(size.x / BoidFOV)));
    gy_ = std::max(1, static_cast<int>(std::ceil(size.y / BoidFOV)));
    gz_ = std::max(1, static_cast<int>(std::ceil(size.z / BoidFOV)));
    usedGrid_ = static_cast<long>(gx_) * gy_ * gz_ > 27 && n > 64;
    if (usedGrid_) BuildGrid();

    for (size_t i = 0; i < n; ++i) {
        BoidObject* b = boids[i];
        if (!b->active) continue;
        const Vec3 before = b->position;
        b->Move(dt);
        px_[i] = b->position.x;
        py_[i] = b->position.y;
        pz_[i] = b->position.z;
        Vec3 rule1;
        if (b->calcType == BoidObject::CalcType::Boid && b->Rule1Factor != 0) {
            const Vec3 p = b->position;
            rule1 = usedGrid_ ? SeparationGrid(i, p) : Separation(i, p);
        }
        b->Steer(rule1);
        px_[i] = b->position.x;
        py_[i] = b->position.y;
        pz_[i] = b->position.z;
        if (usedGrid_) MoveInGrid(i, before, b->position);
    }
}

Vec3 BoidSimulator::Separation(size_t self, Vec3 p) const {
    // The walls first, as the boid sees them.
    Partial walls;
    for (const auto& plane : planes) {
        const float d = plane.Distance(p);
        if (d > BoidFOV) continue;
        const Vec3 v = p - plane.normal * d;
        Accumulate(walls, p.x, p.y, p.z, v.x, v.y, v.z, 1.0f);
    }
    // Independent partial sums keep the loop free of a serial dependency.
    constexpr int L = 8;
    Partial lanes[L];
    const size_t n = px_.size();
    const float* xs = px_.data();
    const float* ys = py_.data();
    const float* zs = pz_.data();
    const float* ms = mask_.data();
    size_t j = 0;
    for (; j + L <= n; j += L)
        for (int l = 0; l < L; ++l)
            Accumulate(lanes[l], p.x, p.y, p.z, xs[j + l], ys[j + l], zs[j + l], ms[j + l]);
    for (; j < n; ++j) Accumulate(lanes[0], p.x, p.y, p.z, xs[j], ys[j], zs[j], ms[j]);
    // The boid itself was counted at distance zero: take it out again.
    Partial total = walls;
    for (const auto& l : lanes) {
        total.sx += l.sx;
        total.sy += l.sy;
        total.sz += l.sz;
        total.count += l.count;
    }
    total.count -= mask_[self];
    if (total.count <= 0) return {};
    return Vec3{total.sx, total.sy, total.sz} * (1.0f / total.count);
}

int BoidSimulator::CellOf(Vec3 p) const {
    auto axis = [](float v, float lo, int cells) {
        return std::clamp(static_cast<int>(std::floor((v - lo) / BoidFOV)), 0, cells - 1);
    };
    return (axis(p.z, minArea.z, gz_) * gy_ + axis(p.y, minArea.y, gy_)) * gx_ + axis(p.x, minArea.x, gx_);
}

void BoidSimulator::BuildGrid() {
    cells_.assign(static_cast<size_t>(gx_) * gy_ * gz_, {});
    for (size_t i = 0; i < boids.size(); ++i)
        if (mask_[i] != 0) cells_[static_cast<size_t>(CellOf(boids[i]->position))].push_back(static_cast<uint32_t>(i));
}

void BoidSimulator::MoveInGrid(size_t index, Vec3 from, Vec3 to) {
    const int a = CellOf(from), b = CellOf(to);
    if (a == b) return;
    std::erase(cells_[static_cast<size_t>(a)], static_cast<uint32_t>(index));
    cells_[static_cast<size_t>(b)].push_back(static_cast<uint32_t>(index));
}

Vec3 BoidSimulator::SeparationGrid(size_t self, Vec3 p) const {
    Partial total;
    for (const auto& plane : planes) {
        const float d = plane.Distance(p);
        if (d > BoidFOV) continue;
        const Vec3 v = p - plane.normal * d;
        Accumulate(total, p.x, p.y, p.z, v.x, v.y, v.z, 1.0f);
    }
    const int cell = CellOf(p);
    const int cx = cell % gx_, cy = (cell / gx_) % gy_, cz = cell / (gx_ * gy_);
    for (int z = std::max(0, cz - 1); z <= std::min(gz_ - 1, cz + 1); ++z)
        for (int y = std::max(0, cy - 1); y <= std::min(gy_ - 1, cy + 1); ++y)
            for (int x = std::max(0, cx - 1); x <= std::min(gx_ - 1, cx + 1); ++x)
                for (uint32_t j : cells_[static_cast<size_t>((z * gy_ + y) * gx_ + x)])
                    if (j != self) Accumulate(total, p.x, p.y, p.z, px_[j], py_[j], pz_[j], mask_[j]);
    if (total.count <= 0) return {};
    return Vec3{total.sx, total.sy, total.sz} * (1.0f / total.count);
}

LUMIROSE_COMPONENT(BoidSimulator, "BoidSimulator") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
