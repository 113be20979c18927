/*
 * Sends pooled coins from start to end in waves, each bent through a random point on the way.
 * Create works out a start time and path per coin, then plays two sequences side by side: one
 * fades, scales and finally returns the coin to the pool, the other moves it and runs the caller's
 * actions. The two must stay matched in length, so that a coin is not returned before it arrives.
 */
#include "framework/ui/CoinEffectGenerater.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "framework/core/ObjectPool.h"
#include "framework/ui/UiBehaviours.h"

namespace Client::Framework {
namespace {
// A CanvasGroup covers the whole coin; without one, each graphic is set separately.
void setAlpha(engine::SceneObject* o, float a) {
    if (auto* g = o->GetComponent<engine::CanvasGroup>()) {
        g->alpha = a;
        return;
    }
    std::vector<engine::Graphic*> graphics;
    o->GetComponentsInChildren<engine::Graphic>(graphics, true);
    for (auto* g : graphics) g->color.a = a;
}
}  // namespace

// The integer division groups coins into waves. With 20 coins the batch is 4, so at an interval of
// 0.05 coins 0 to 3 leave at delay, 4 to 7 at delay + 0.05, and 16 to 19 at delay + 0.2. Below 10
// coins the batch is 1 and they leave singly.
float CoinEffectGenerater::StartTime(int n, int count, float create_interval, float delay) {
    return static_cast<float>(n / BatchSize(count)) * create_interval + delay;
}

void CoinEffectGenerater::Create(const engine::Template& coin, engine::SceneObject* parent, engine::Vec2 start,
                                 engine::Vec2 end, int count, Options opt) {
    // With no coins none of the actions run, finishFunc included.
    if (count <= 0) return;
    if (ReduceMotion() || !parent) {
        for (int n = 0; n < count; ++n) {
            if (opt.startFunc) opt.startFunc();
            if (opt.goalFunc) opt.goalFunc();
        }
        if (opt.finishFunc) opt.finishFunc();
        return;
    }
    engine::Vec2 d = end - start;
    float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // Start and end at nearly the same point give a zero direction, which avoids dividing by zero
    // and also removes the sideways offset.
    engine::Vec2 u = dist > 1e-5f ? engine::Vec2{d.x / dist, d.y / dist} : engine::Vec2{};
    for (int n = 0; n < count; ++n) {
        float t = StartTime(n, count, opt.create_interval, opt.delay);
        engine::Vec2 offset{};
        // One or two coins fly straight; from three on, each is pushed up to about width to either
        // side of the line.
        if (count > 2) {
            float r = static_cast<float>(engine::Random::Range(0, static_cast<int>(opt.width * 1000) + 1)) / 1000.0f;
            bool left = engine::Random::Range(0, 101) < 50;
            engine::Vec2 side = left ? engine::Vec2{-u.y, u.x} : engine::Vec2{u.y, -u.x};
            offset = {side.x * r, side.y * r};
        }
        float a = static_cast<float>(engine::Random::Range(200, 501)) / 1000.0f;
        // Lies 20 to 50 percent along the line. From (0,0) to (100,0) with a = 0.3, r = 40 and the
        // left side, it is (30,40).
        engine::Vec2 via{start.x + d.x * a + offset.x, start.y + d.y * a + offset.y};

        auto* obj = ObjectPool::Instance()->CreateObject(coin);
        if (!obj) continue;
        obj->SetParent(parent);
        obj->rect().anchoredPosition = start;
        obj->rect().localScale = {0.2f, 0.2f, 0.2f};
        setAlpha(obj, 0);
        obj->SetActive(true);
        // The callbacks run later, when the object may be gone, so they hold a handle and check
        // it.
        auto h = obj->handle();
        float mt = opt.move_time;
        engine::Sequence look;
        // The scaling steps add up to move_time (0.2 + 0.7 + 0.1), so the coin goes back to the
        // pool 0.04 seconds after the move ends.
        look.AppendInterval(t + 0.04f)
            .AppendCallback([h] {
                if (auto* o = h.get()) setAlpha(o, 1);
            })
            .Append(engine::Tween::ScaleTo(obj, 0.8f, 0.2f * mt))
            .AppendInterval(0.7f * mt)
            .Append(engine::Tween::ScaleTo(obj, 0.5f, 0.1f * mt))
            .AppendCallback([h] {
                if (auto* o = h.get()) ObjectPool::Instance()->DestroyPool(o);
            });
        look.SetTarget(obj);
        std::move(look).Play();

        // The last coin is in the last wave, so finishFunc goes with it, after its own goalFunc.
        bool last = n == count - 1;
        engine::Sequence move;
        move.AppendInterval(t)
            .AppendCallback([f = opt.startFunc] {
                if (f) f();
            })
            .Append(engine::Tween::Path(obj, {via, end}, mt, engine::MoveSpace::Anchored, 10)
                        .SetEase(engine::Ease::InCubic))
            .AppendCallback([goal = opt.goalFunc, finish = last ? opt.finishFunc : std::function<void()>{}] {
                if (goal) goal();
                if (finish) finish();
            });
        move.SetTarget(obj);
        std::move(move).Play();
    }
}

}  // namespace Client::Framework
