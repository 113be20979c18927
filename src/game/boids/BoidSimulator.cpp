/*
 * Steps a flock inside a box, working out for each boid how strongly its neighbours and the walls
 * push it away. OnUpdate copies positions and active flags into flat arrays, chooses between a
 * full scan and a grid of cells, then moves and steers the active boids one after another. Arrays
 * and cells are refreshed after each boid, so later boids react to the new positions of earlier
 * ones and the list order affects the result. The boids are held as plain pointers and must be
 * removed before they are destroyed.
 */
#include "game/boids/BoidSimulator.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Guards the code built on x86 intrinsics; on other processors SumPushes runs its scalar loop over
// the whole list.
#define LUMIROSE_BOID_X86 1
#endif

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "framework/core/AMath.h"

namespace Client::Game {
namespace {

using engine::Vec3;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length2(Vec3 v) { return Dot(v, v); }

// Limits are kept squared so that the range tests need no square root.
constexpr float kFov2 = BoidSimulator::BoidFOV * BoidSimulator::BoidFOV;
constexpr float kClose2 = 0.00001f * 0.00001f;

// Sums the separation over positions [begin, end): the count of neighbours in range and the push.
// Written without branches so the compiler can run several boids per instruction.
struct Partial {
    // The count is a float so that it can be added up in the same way as the pushes.
    float sx = 0, sy = 0, sz = 0, count = 0;
};
// The offset times -10/d³ gives a push of strength 10/d² away from the neighbour. For a neighbour
// in range at dx = 2, d2 is 4, w is -10/8 = -1.25 and sx changes by -2.5. The factor m is 1 for a
// neighbour that counts and 0 for one that does not.
inline void Accumulate(Partial& acc, float x, float y, float z, float qx, float qy, float qz, float m) {
    const float dx = qx - x, dy = qy - y, dz = qz - z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    const float inRange = d2 <= kFov2 ? m : 0.0f;
    // A neighbour at practically the same point has no usable direction, so it gives no push, but
    // it still raises the count and so lowers the mean.
    const float pushes = d2 >= kClose2 ? inRange : 0.0f;
    const float d = std::sqrt(d2);
    // When there is no push, 1 is added to the divisor, so that a distance of zero gives 0/1 and
    // not 0/0, which would spread NaN through the sums.
    const float w = pushes * -10.0f / (d2 * d + (pushes == 0.0f ? 1.0f : 0.0f));
    acc.sx += dx * w;
    acc.sy += dy * w;
    acc.sz += dz * w;
    acc.count += inRange;
}

#if defined(LUMIROSE_BOID_X86)
bool HasAvx2() {
    // The processor is asked once and the answer kept. Both features are needed because the
    // function below is compiled for both.
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

// Eight boids per instruction where the processor has it; the same sums as Accumulate.
__attribute__((target("avx2,fma"))) Partial SeparationAvx2(const float* xs, const float* ys, const float* zs,
                                                           const float* ms, size_t n, Vec3 p) {
    const __m256 x = _mm256_set1_ps(p.x), y = _mm256_set1_ps(p.y), z = _mm256_set1_ps(p.z);
    const __m256 fov2 = _mm256_set1_ps(kFov2), close2 = _mm256_set1_ps(kClose2), one = _mm256_set1_ps(1.0f);
    const __m256 minusTen = _mm256_set1_ps(-10.0f), half = _mm256_set1_ps(0.5f), threeHalves = _mm256_set1_ps(1.5f);
    __m256 sx = _mm256_setzero_ps(), sy = _mm256_setzero_ps(), sz = _mm256_setzero_ps(), count = _mm256_setzero_ps();
    // Only whole groups of eight are read; up to seven entries at the end would be left out, so
    // the caller passes a multiple of eight and handles the rest itself.
    for (size_t j = 0; j + 8 <= n; j += 8) {
        const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(xs + j), x);
        const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(ys + j), y);
        const __m256 dz = _mm256_sub_ps(_mm256_loadu_ps(zs + j), z);
        const __m256 d2 = _mm256_fmadd_ps(dz, dz, _mm256_fmadd_ps(dy, dy, _mm256_mul_ps(dx, dx)));
        // The comparison yields all one bits or all zero bits per lane, so the AND keeps the
        // entry's 1.0 or gives 0.0, which can be added straight to the count.
        const __m256 inRange = _mm256_and_ps(_mm256_loadu_ps(ms + j), _mm256_cmp_ps(d2, fov2, _CMP_LE_OQ));
        const __m256 far = _mm256_cmp_ps(d2, close2, _CMP_GE_OQ);
        const __m256 pushes = _mm256_and_ps(inRange, far);
        const __m256 safe = _mm256_blendv_ps(one, d2, far);
        __m256 r = _mm256_rsqrt_ps(safe);
        // One Newton step, r * (1.5 - 0.5 * safe * r²), sharpens the rough estimate of
        // 1/sqrt(safe). An exact value stays put: for safe = 4 and r = 0.5 it gives 0.5 * (1.5 -
        // 0.5) = 0.5.
        r = _mm256_mul_ps(r, _mm256_fnmadd_ps(_mm256_mul_ps(half, safe), _mm256_mul_ps(r, r), threeHalves));
        const __m256 w = _mm256_and_ps(pushes, _mm256_mul_ps(minusTen, _mm256_mul_ps(r, _mm256_mul_ps(r, r))));
        sx = _mm256_fmadd_ps(dx, w, sx);
        sy = _mm256_fmadd_ps(dy, w, sy);
        sz = _mm256_fmadd_ps(dz, w, sz);
        count = _mm256_add_ps(count, inRange);
    }
    // The aligned stores below fault on an address that is not a multiple of 32, hence the
    // alignas.
    alignas(32) float fx[8], fy[8], fz[8], fc[8];
    _mm256_store_ps(fx, sx);
    _mm256_store_ps(fy, sy);
    _mm256_store_ps(fz, sz);
    _mm256_store_ps(fc, count);
    Partial out;
    for (int l = 0; l < 8; ++l) {
        out.sx += fx[l];
        out.sy += fy[l];
        out.sz += fz[l];
        out.count += fc[l];
    }
    return out;
}
#endif

// The pushes of the n positions given on p and how many of them are in range: eight at a time where
// the processor can, then four, then one by one.
Partial SumPushes(const float* xs, const float* ys, const float* zs, const float* ms, size_t n, Vec3 p) {
    Partial lanes[1];
    size_t j = 0;
#if defined(LUMIROSE_BOID_X86)
    if (HasAvx2()) {
        // For n = 45 the wide path takes 0 to 39, the four-wide loop 40 to 43 and the scalar loop
        // entry 44. Without AVX2, j stays 0 and the four-wide loop starts from the beginning.
        j = n - n % 8;
        lanes[0] = SeparationAvx2(xs, ys, zs, ms, j, p);
    }
    // Four boids per instruction: the same sums as Accumulate, with the range tests as bit masks.
    {
        const __m128 x = _mm_set1_ps(p.x), y = _mm_set1_ps(p.y), z = _mm_set1_ps(p.z);
        const __m128 fov2 = _mm_set1_ps(kFov2), close2 = _mm_set1_ps(kClose2), one = _mm_set1_ps(1.0f);
        const __m128 minusTen = _mm_set1_ps(-10.0f), half = _mm_set1_ps(0.5f), threeHalves = _mm_set1_ps(1.5f);
        __m128 sx = _mm_setzero_ps(), sy = _mm_setzero_ps(), sz = _mm_setzero_ps(), count = _mm_setzero_ps();
        for (; j + 4 <= n; j += 4) {  // what the wide path left, or all of it
            // Unaligned loads are used because the caller's arrays promise no 16-byte alignment.
            const __m128 dx = _mm_sub_ps(_mm_loadu_ps(xs + j), x);
            const __m128 dy = _mm_sub_ps(_mm_loadu_ps(ys + j), y);
            const __m128 dz = _mm_sub_ps(_mm_loadu_ps(zs + j), z);
            const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            const __m128 inRange = _mm_and_ps(_mm_loadu_ps(ms + j), _mm_cmple_ps(d2, fov2));
            const __m128 far = _mm_cmpge_ps(d2, close2);
            const __m128 pushes = _mm_and_ps(inRange, far);
            // Too close to push: divide by one instead of by zero; the weight is masked to zero anyway.
            const __m128 safe = _mm_or_ps(_mm_and_ps(far, d2), _mm_andnot_ps(far, one));
            // 1/d from the fast estimate with one Newton step (about 23 bits): w = −10 / d³.
            __m128 r = _mm_rsqrt_ps(safe);
            r = _mm_mul_ps(r, _mm_sub_ps(threeHalves, _mm_mul_ps(_mm_mul_ps(half, safe), _mm_mul_ps(r, r))));
            const __m128 w = _mm_and_ps(pushes, _mm_mul_ps(minusTen, _mm_mul_ps(r, _mm_mul_ps(r, r))));
            sx = _mm_add_ps(sx, _mm_mul_ps(dx, w));
            sy = _mm_add_ps(sy, _mm_mul_ps(dy, w));
            sz = _mm_add_ps(sz, _mm_mul_ps(dz, w));
            count = _mm_add_ps(count, inRange);
        }
        alignas(16) float fx[4], fy[4], fz[4], fc[4];
        _mm_store_ps(fx, sx);
        _mm_store_ps(fy, sy);
        _mm_store_ps(fz, sz);
        _mm_store_ps(fc, count);
        for (int l = 0; l < 4; ++l) {
            lanes[0].sx += fx[l];
            lanes[0].sy += fy[l];
            lanes[0].sz += fz[l];
            lanes[0].count += fc[l];
        }
    }
#endif
    // Takes up the last zero to three entries after the four-wide loop, or the whole list where no
    // vector code is built.
    for (; j < n; ++j) Accumulate(lanes[0], p.x, p.y, p.z, xs[j], ys[j], zs[j], ms[j]);
    return lanes[0];
}

// Each wall in range acts as one neighbour placed at the nearest point of its plane. For a floor
// at y = 0 and a boid at y = 2, that point has dy = -2 and the boid gets a push of +2.5 upwards if
// 2 is within BoidFOV. The normals must have length 1 for the point to lie on the wall.
Partial WallPushes(const BoidSimulator::Plane (&planes)[6], Vec3 p) {
    Partial walls;
    for (const auto& plane : planes) {
        const float d = plane.Distance(p);
        if (d > BoidSimulator::BoidFOV) continue;
        const Vec3 v = p - plane.normal * d;
        Accumulate(walls, p.x, p.y, p.z, v.x, v.y, v.z, 1.0f);
    }
    return walls;
}

Vec3 Mean(Partial total) {
    // With nobody in range there is no push; returning zero here also avoids dividing by zero.
    if (total.count <= 0) return {};
    return Vec3{total.sx, total.sy, total.sz} * (1.0f / total.count);
}

void AddPartial(Partial& to, const Partial& from) {
    to.sx += from.sx;
    to.sy += from.sy;
    to.sz += from.sz;
    to.count += from.count;
}

}  // namespace

// The distance is signed and positive inside the box, because the normals set in Initialize point
// inwards. With the top at y = 32, a point at y = 30 gives (-1) * (30 - 32) = 2.
float BoidSimulator::Plane::Distance(Vec3 p) const { return Dot(normal, p - point); }

// Builds the planes from the members' starting values, so they are set even before a scene passes
// its own box.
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
    // Boids that were already added learn the new box too, so Initialize can be called again
    // without emptying the flock.
    for (auto* b : boids) b->SetArea(min, max);
}

// Keeps one unit away from each wall: a side from -9 to 9 gives values between -8 and 8. Each side
// must be longer than two units, or the bounds change places.
Vec3 BoidSimulator::RandomPosition() const {
    return {Framework::AMath::FRand(MinX + 1, MaxX - 1, 1000), Framework::AMath::FRand(MinY + 1, MaxY - 1, 1000),
            Framework::AMath::FRand(MinZ + 1, MaxZ - 1, 1000)};
}

// Add each boid once: the list is not searched for duplicates, and a boid listed twice would be
// stepped twice per update.
void BoidSimulator::Add(BoidObject* boid) {
    if (!boid) return;
    boid->SetArea(minArea, maxArea);
    boid->SetSimulator(this);
    boids.push_back(boid);
}

// Must not be called while OnUpdate runs, since that loop fixes the flock's size and the meaning
// of each index at its start.
void BoidSimulator::Remove(BoidObject* boid) {
    std::erase(boids, boid);
    if (boid) boid->SetSimulator(nullptr);
}

// Inactive boids count towards this centre, unlike in the neighbour searches below.
Vec3 BoidSimulator::GetCenterPosition() const {
    if (boids.empty()) return (minArea + maxArea) * 0.5f;  // an empty flock "centres" on its box
    Vec3 sum;
    for (const auto* b : boids) sum = sum + b->position;
    return sum * (1.0f / static_cast<float>(boids.size()));
}

BoidObject* BoidSimulator::GetNearObject(Vec3 position) const {
    BoidObject* best = nullptr;
    // Nothing at 1000 units or further is found, in which case the result is null. On equal
    // distances the boid earlier in the list wins, and a boid standing at the position itself is a
    // valid answer.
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

// Finds the same points as WallPushes but returns them as objects; the update uses WallPushes,
// which needs no vector.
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
    // Coordinates lie in separate arrays so that SumPushes can load several neighbouring values at
    // once. An inactive boid keeps its index but has mask 0, so it neither pushes nor counts.
    for (size_t i = 0; i < n; ++i) {
        px_[i] = boids[i]->position.x;
        py_[i] = boids[i]->position.y;
        pz_[i] = boids[i]->position.z;
        mask_[i] = boids[i]->active ? 1.0f : 0.0f;
    }
    // Cells pay off once the box holds more than the 27 cells around one boid.
    const Vec3 size = maxArea - minArea;
    // A cell is as long as the sight range, so whatever is in range of a boid lies in its own cell
    // or one next to it. A side of 2.5 ranges gives 3 cells, and a flat side still gets one.
    gx_ = std::max(1, static_cast<int>(std::ceil(size.x / BoidFOV)));
    gy_ = std::max(1, static_cast<int>(std::ceil(size.y / BoidFOV)));
    gz_ = std::max(1, static_cast<int>(std::ceil(size.z / BoidFOV)));
    usedGrid_ = static_cast<long>(gx_) * gy_ * gz_ > 27 && n > 64;
    if (usedGrid_) BuildGrid();

    for (size_t i = 0; i < n; ++i) {
        BoidObject* b = boids[i];
        if (!b->active) continue;
        // The grid has the boid filed under this position, and MoveInGrid needs it to find the old
        // cell once the boid has moved.
        const Vec3 before = b->position;
        b->Move(dt);
        // Must come before the separation: Separation counts the boid itself at distance zero, and
        // a stale entry would make it push itself away from where it just was.
        px_[i] = b->position.x;
        py_[i] = b->position.y;
        pz_[i] = b->position.z;
        Vec3 rule1;
        // Seeking boids and those with a zero factor skip the costly neighbour search and steer
        // with a zero separation.
        if (b->calcType == BoidObject::CalcType::Boid && b->Rule1Factor != 0) {
            const Vec3 p = b->position;
            rule1 = usedGrid_ ? SeparationGrid(i, p) : Separation(i, p);
        }
        b->Steer(rule1);
        // Written a second time because Steer also handles the walls and may shift the boid.
        px_[i] = b->position.x;
        py_[i] = b->position.y;
        pz_[i] = b->position.z;
        if (usedGrid_) MoveInGrid(i, before, b->position);
    }
}

Vec3 BoidSimulator::Separation(size_t self, Vec3 p) const {
    // The walls first, as the boid sees them, then every boid; the boid itself is counted at distance
    // zero (no push) and taken out of the count again.
    Partial total = WallPushes(planes, p);
    AddPartial(total, SumPushes(px_.data(), py_.data(), pz_.data(), mask_.data(), px_.size(), p));
    total.count -= mask_[self];
    return Mean(total);
}

// Positions outside the box or on its upper faces are clamped into the border cells, so the index
// is always valid for cells_.
int BoidSimulator::CellOf(Vec3 p) const {
    auto axis = [](float v, float lo, int cells) {
        return std::clamp(static_cast<int>(std::floor((v - lo) / BoidFOV)), 0, cells - 1);
    };
    // Cells are numbered along x, then y, then z. With gx_ = 4 and gy_ = 3, cell x = 1, y = 2, z =
    // 1 is (1 * 3 + 2) * 4 + 1 = 21.
    return (axis(p.z, minArea.z, gz_) * gy_ + axis(p.y, minArea.y, gy_)) * gx_ + axis(p.x, minArea.x, gx_);
}

void BoidSimulator::BuildGrid() {
    cells_.assign(static_cast<size_t>(gx_) * gy_ * gz_, {});
    for (size_t i = 0; i < boids.size(); ++i)
        if (mask_[i] != 0) cells_[static_cast<size_t>(CellOf(boids[i]->position))].push_back(static_cast<uint32_t>(i));
}

// The from position must be the one the boid was last filed under; otherwise the erase finds
// nothing and the index stays in two cells.
void BoidSimulator::MoveInGrid(size_t index, Vec3 from, Vec3 to) {
    const int a = CellOf(from), b = CellOf(to);
    if (a == b) return;
    std::erase(cells_[static_cast<size_t>(a)], static_cast<uint32_t>(index));
    cells_[static_cast<size_t>(b)].push_back(static_cast<uint32_t>(index));
}

Vec3 BoidSimulator::SeparationGrid(size_t self, Vec3 p) const {
    const int cell = CellOf(p);
    // Undoes the numbering of CellOf: with gx_ = 4 and gy_ = 3, cell 21 gives x = 21 % 4 = 1, y =
    // 5 % 3 = 2 and z = 21 / 12 = 1.
    const int cx = cell % gx_, cy = (cell / gx_) % gy_, cz = cell / (gx_ * gy_);
    // Where the cells around are crowded, the whole list costs less than the gathering.
    size_t candidates = 0;
    for (int z = std::max(0, cz - 1); z <= std::min(gz_ - 1, cz + 1); ++z)
        for (int y = std::max(0, cy - 1); y <= std::min(gy_ - 1, cy + 1); ++y)
            for (int x = std::max(0, cx - 1); x <= std::min(gx_ - 1, cx + 1); ++x)
                candidates += cells_[static_cast<size_t>((z * gy_ + y) * gx_ + x)].size();
    // The limit is an eighth of the flock: among 300 boids, 37 candidates are gathered (296),
    // while 38 (304) fall back to the full scan.
    if (candidates * 8 > px_.size()) return Separation(self, p);
    // Clearing keeps the memory for the next boid. These buffers are members changed inside a
    // const method, so two threads must not run it on the same simulator.
    gatherX_.clear();
    gatherY_.clear();
    gatherZ_.clear();
    for (int z = std::max(0, cz - 1); z <= std::min(gz_ - 1, cz + 1); ++z)
        for (int y = std::max(0, cy - 1); y <= std::min(gy_ - 1, cy + 1); ++y)
            for (int x = std::max(0, cx - 1); x <= std::min(gx_ - 1, cx + 1); ++x)
                for (uint32_t j : cells_[static_cast<size_t>((z * gy_ + y) * gx_ + x)]) {
                    // The boid is left out here, so the count needs no correction as it does in
                    // Separation. It may still be filed under its old cell at this point, which is
                    // why the test goes by index and not by position.
                    if (j == self) continue;
                    gatherX_.push_back(px_[j]);
                    gatherY_.push_back(py_[j]);
                    gatherZ_.push_back(pz_[j]);
                }
    gatherM_.assign(gatherX_.size(), 1.0f);  // the cells hold active boids only
    Partial total = WallPushes(planes, p);
    AddPartial(total,
               SumPushes(gatherX_.data(), gatherY_.data(), gatherZ_.data(), gatherM_.data(), gatherX_.size(), p));
    return Mean(total);
}

LUMIROSE_COMPONENT(BoidSimulator, "BoidSimulator") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
