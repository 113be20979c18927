/*
 * Moves a content object inside a view rectangle from drags, wheel steps, a fling or a normalized
 * position set by code. The input handlers place the content at once, and LateUpdate then runs the
 * fling or the spring on frames without a drag. CalculateOffset is the shared test of the limits:
 * it answers with the correction that would bring the content back, and each caller decides
 * whether to apply it fully, partly or over time. NotifyIfMoved closes the frame by comparing with
 * the last recorded state, which also serves LateUpdate as the starting point for measuring drag
 * speed.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UiFields.h"

namespace engine {
namespace {

// These three pick x for axis 0 and y for axis 1, so the limit code is written once for both.
float& at(Vec2& v, int i) { return i == 0 ? v.x : v.y; }
float minOf(const Rect& r, int i) { return i == 0 ? r.x : r.y; }
float sizeOf(const Rect& r, int i) { return i == 0 ? r.w : r.h; }

// How far a drag past an end still moves the content: less and less the further it is pulled.
float rubberDelta(float overStretching, float viewSize) {
    // The result nears viewSize but never reaches it. In a view of 400, a pull of 100 gives (1 - 1
    // / 1.1375) * 400, about 48, with the sign of the pull.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target that takes about smoothTime to arrive and never overshoots.
float smoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps the division below finite when elasticity is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when out has passed target from either side; landing on it and dropping the speed keeps
    // the spring from swinging back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}

}  // namespace

Rect ScrollRect::viewBounds() const {
    SceneObject* v = viewport.get() ? viewport.get() : sceneObject();
    return v ? v->screenRect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
    SceneObject* c = content.get();
    if (!c) return {};
    Rect b = c->screenRect();
    // Content shorter than the view behaves as if it filled the view, growing away from its pivot,
    // so a short list rests at its pivot's edge (the top for a top-pivoted list).
    Rect v = viewBounds();
    // With pivot y 1, content 100 high in a view of 300 gets 200 added below and its top stays.
    // With pivot y 0 the space is added above.
    const Vec2 pivot = c->rect().pivot;
    if (b.w < v.w) {
        float extra = v.w - b.w;
        b.x -= extra * pivot.x;
        b.w = v.w;
    }
    if (b.h < v.h) {
        float extra = v.h - b.h;
        b.y -= extra * pivot.y;
        b.h = v.h;
    }
    return b;
}

// A positive result means move right or up. With a view from 0 to 300 and content from -200 to
// 300, a delta of 250 puts the content at 50 to 550, so the offset is -50. Axes that are switched
// off stay at zero, and so does everything when movement is unrestricted.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted || !content.get()) return offset;
    Rect v = viewBounds(), c = contentBounds();
    for (int i = 0; i < 2; ++i) {
        if (!axis(i)) continue;
        float cMin = minOf(c, i) + at(delta, i), cMax = cMin + sizeOf(c, i);
        float vMin = minOf(v, i), vMax = vMin + sizeOf(v, i);
        if (cMin > vMin)
            at(offset, i) = vMin - cMin;
        else if (cMax < vMax)
            at(offset, i) = vMax - cMax;
    }
    return offset;
}

Vec2 ScrollRect::contentPosition() const { return content.get() ? content->position() : Vec2{}; }

void ScrollRect::SetContentPosition(Vec2 p) {
    SceneObject* c = content.get();
    if (!c) return;
    Vec2 now = c->position();
    // A locked axis keeps its present coordinate, so callers may pass a full point.
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p == now) return;
    c->setPosition(p);
}

Vec2 ScrollRect::normalizedPosition() const {
    Vec2 out;
    Rect v = viewBounds(), c = contentBounds();
    for (int i = 0; i < 2; ++i) {
        // Length that does not fit in the view. With a view from 0 to 300 and content from -200 to
        // 300, hidden is 200 and diff is 200, giving 1, the top. Content that just fits has no
        // range to divide by, so it reports 0 or 1.
        float hidden = sizeOf(c, i) - sizeOf(v, i);
        float diff = minOf(v, i) - minOf(c, i);
        if (hidden <= 0.001f)
            at(out, i) = diff > 0.001f ? 1.0f : 0.0f;
        else
            at(out, i) = diff / hidden;
    }
    return out;
}

// Inverts normalizedPosition: it finds where the content's low edge must be and shifts the content
// by the difference. The value is not clamped, so 1.2 puts the content past its end. Content that
// fits the view is left alone.
void ScrollRect::SetNormalized(int i, float value) {
    if (!content.get()) return;
    Rect v = viewBounds(), c = contentBounds();
    float hidden = sizeOf(c, i) - sizeOf(v, i);
    if (hidden <= 0) return;
    float wantMin = minOf(v, i) - value * hidden;
    Vec2 p = content->position();
    at(p, i) += wantMin - minOf(c, i);
    // Only the named axis moves, whichever axes the player may drag.
    content->setPosition(p);
    NotifyIfMoved();
}

// The axes are set one after the other, so listeners can be called twice, first with just x
// changed.
void ScrollRect::setNormalizedPosition(Vec2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}

void ScrollRect::OnBeginDrag(PointerEvent& e) {
    if (!isActiveAndEnabled() || !content.get()) return;
    dragging_ = true;
    // The content follows the finger from where the drag was recognised, without a jump.
    pointerStart_ = e.position;
    contentStart_ = contentPosition();
}

void ScrollRect::OnDrag(PointerEvent& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content.get()) return;
    // Worked out from the start of the drag and not from the last event, so the rubber band's
    // reduction does not build up from event to event.
    Vec2 pos = contentStart_ + (e.position - pointerStart_);
    Vec2 now = contentPosition();
    Vec2 offset = CalculateOffset(pos - now);
    // This puts the content exactly at its limit. Clamped stops there, while Elastic gives back a
    // reduced part of the pull below.
    if (movementType != MovementType::Unrestricted) pos = pos + offset;
    if (movementType == MovementType::Elastic) {
        Rect v = viewBounds();
        for (int i = 0; i < 2; ++i)
            if (at(offset, i) != 0) at(pos, i) -= rubberDelta(at(offset, i), sizeOf(v, i));
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEvent&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEvent& e) {
    if (!isActiveAndEnabled() || !content.get()) return;
    float amount = e.scrollDelta * scrollSensitivity;
    Vec2 delta;
    // Wheel up shows what is above (or, for a sideways list, to the left).
    if (vertical)
        delta.y = -amount;
    else if (horizontal)
        delta.x = amount;
    Vec2 pos = contentPosition() + delta;
    // The wheel stops hard at the ends in Elastic mode too, so it does not set off the spring.
    if (movementType != MovementType::Unrestricted) pos = pos + CalculateOffset(pos - contentPosition());
    // Otherwise an earlier fling would go on moving the content after the wheel step.
    velocity_ = {};
    SetContentPosition(pos);
}

// A press on a descendant counts as well. Just the velocity is cleared, so content held past an
// end still springs back in LateUpdate.
void ScrollRect::Update() {
    // A finger that comes down on the list catches a fling.
    if (Input::GetMouseButtonDown(0))
        if (auto* es = EventSystem::Current())
            if (auto* pressed = es->lastPressed();
                pressed && sceneObject() && (pressed == sceneObject() || pressed->IsChildOf(sceneObject())))
                StopMovement();
}

void ScrollRect::LateUpdate() {
    if (!content.get()) return;
    float dt = Time::unscaledDeltaTime();
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        Vec2 pos = contentPosition();
        for (int i = 0; i < 2; ++i) {
            if (!axis(i)) {
                at(velocity_, i) = 0;
                continue;
            }
            // A reference, so the spring takes over the fling's speed when the content runs past
            // an end.
            float& speed = at(velocity_, i);
            if (movementType == MovementType::Elastic && at(offset, i) != 0) {
                float target = at(pos, i) + at(offset, i);
                at(pos, i) = smoothDamp(at(pos, i), target, speed, elasticity, dt);
                // The last sub-pixel of the spring is not worth waiting for.
                if (std::fabs(target - at(pos, i)) < 0.05f) {
                    at(pos, i) = target;
                    speed = 0;
                }
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 drops to 135 after one second however many frames it took. Below 1
                // unit per second it stops.
                speed *= std::pow(decelerationRate, dt);
                if (std::fabs(speed) < 1) speed = 0;
                at(pos, i) += speed * dt;
            } else {
                speed = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Tested against the new position before it is applied, so the content is never placed
            // past the end. An axis that hit its limit loses its speed.
            Vec2 fix = CalculateOffset(pos - contentPosition());
            pos = pos + fix;
            for (int i = 0; i < 2; ++i)
                if (at(fix, i) != 0) at(velocity_, i) = 0;
        }
        SetContentPosition(pos);
    }
    if (dragging_ && inertia && dt > 0) {
        // The fling speed is a smoothed measure of how fast the finger moved the content lately.
        Vec2 measured = (contentPosition() - prevPosition_) / dt;
        // At 60 frames per second a new sample weighs about a sixth; from dt 0.1 up it replaces
        // the old speed. This must run before NotifyIfMoved, which overwrites prevPosition_.
        velocity_ = Lerp(velocity_, measured, std::min(1.0f, dt * 10));
    }
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    Vec2 pos = contentPosition();
    Rect c = content.get() ? content->screenRect() : Rect{}, v = viewBounds();
    // The rectangles are compared too, because a resize changes the normalized position without
    // moving the content. The first call just records the state and stays silent.
    bool moved = !havePrevious_ || !(pos == prevPosition_) || !(c == prevContent_) || !(v == prevView_);
    prevPosition_ = pos;
    prevContent_ = c;
    prevView_ = v;
    bool first = !havePrevious_;
    havePrevious_ = true;
    // The state is stored before this call, so a listener that moves the content is compared with
    // the current position and not the old one.
    if (moved && !first) onValueChanged.Invoke(normalizedPosition());
}

// With dragging_ cleared, later drag events are ignored until a new drag begins.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

LUMIROSE_COMPONENT(ScrollRect, "ScrollRect") {
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("movementType", &ScrollRect::movementType);
    t.field("elasticity", &ScrollRect::elasticity);
    t.field("inertia", &ScrollRect::inertia);
    t.field("decelerationRate", &ScrollRect::decelerationRate);
    t.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    t.field("clipContent", &ScrollRect::clipContent);
    t.field("onValueChanged", &ScrollRect::onValueChanged);
    t.op("StopMovement", &ScrollRect::StopMovement);
    // Both position operations work on an axis the player cannot drag, and they notify listeners.
    t.op("SetVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition);
    t.op("SetHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition);
}

}  // namespace engine
