/*
 * Keeps one number within a range and shows it through the anchors of a fill and a handle. A
 * pointer position is turned into a fraction of the click area, flipped for reversed directions,
 * scaled to the range and passed to Set, which limits it, redraws and then tells listeners. The
 * visuals are always derived from the value, never read back.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiFields.h"

namespace engine {
namespace {
float& at(Vec2& v, int i) { return i == 0 ? v.x : v.y; }
}  // namespace

float Slider::ClampValue(float v) const {
    // std::clamp needs the smaller bound first, so a range given as 10 to 0 works; normalizedValue
    // then runs from 10 down to 0, and 7 gives 0.3.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp and then count as a change on every call to Set.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float c = ClampValue(v);
    // Compared after limiting: with whole numbers, moving from 3.2 to 3.4 stays at 3 and calls no
    // listener.
    bool changed = c != value_;
    value_ = c;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::Awake() {
    Selectable::Awake();
    // Data may give the value before its range.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

// Repeated here so that range, direction or object changes made directly on the fields show up.
void Slider::LateUpdate() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (SceneObject* fill = fillRect.get()) {
        RectTransform& rt = fill->rect();
        Vec2 lo{0, 0}, hi{1, 1};
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. Across the bar it fills its
        // parent.
        if (reversed())
            at(lo, a) = 1 - n;
        else
            at(hi, a) = n;
        rt.anchorMin = lo;
        rt.anchorMax = hi;
    }
    if (SceneObject* knob = handleRect.get()) {
        // Only the axis of the bar moves: the knob keeps its own size and its cross placement.
        RectTransform& rt = knob->rect();
        float where = reversed() ? 1 - n : n;
        at(rt.anchorMin, a) = where;
        at(rt.anchorMax, a) = where;
    }
}

// Anchors are fractions of the parent, so measuring the pointer in the handle's parent makes both
// use the same scale.
SceneObject* Slider::clickArea() const {
    if (SceneObject* h = handleRect.get(); h && h->parent()) return h->parent();
    if (SceneObject* f = fillRect.get(); f && f->parent()) return f->parent();
    return sceneObject();
}

float Slider::fractionAt(Vec2 canvasPoint) const {
    SceneObject* area = clickArea();
    if (!area) return 0;
    Placement p = area->placement();
    // Undoing the area's transform keeps the fraction right when the bar is scaled or rotated.
    Vec2 local = p.world.inverse().apply(canvasPoint);
    int a = axis();
    float start = a == 0 ? p.rect.x : p.rect.y, length = a == 0 ? p.rect.w : p.rect.h;
    if (length <= 0) return 0;
    return ((a == 0 ? local.x : local.y) - start - grabOffset_) / length;
}

void Slider::SetFromPointer(Vec2 canvasPoint) {
    float f = std::clamp(fractionAt(canvasPoint), 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1 - f : f);
}

void Slider::OnPointerDown(PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    // A press on the bar must not inherit the offset of an earlier grab.
    grabOffset_ = 0;
    SceneObject* knob = handleRect.get();
    if (knob && e.pressTarget && (e.pressTarget == knob || e.pressTarget->IsChildOf(knob))) {
        // Measured in the click area's space, like the fraction itself.
        SceneObject* area = clickArea();
        Placement p = area->placement();
        Vec2 local = p.world.inverse().apply(e.position);
        Vec2 centre = p.world.inverse().apply(knob->placement().world.apply(knob->placement().rect.center()));
        // With a bar 200 long and the handle at 100, a press at 106 stores 6, so dragging to 126
        // gives 0.6 and not 0.63. The press itself leaves the value alone.
        grabOffset_ = axis() == 0 ? local.x - centre.x : local.y - centre.y;
        return;
    }
    SetFromPointer(e.position);
}

void Slider::OnBeginDrag(PointerEvent& e) {
    if (IsInteractable() && isActiveAndEnabled()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEvent& e) {
    if (IsInteractable() && isActiveAndEnabled()) SetFromPointer(e.position);
}

LUMIROSE_COMPONENT(Slider, "Slider") {
    t.base<Selectable>();
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("direction", &Slider::direction);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    // Goes through the silent setter, so loading does not call listeners; an unreadable number
    // leaves the value as it was.
    t.custom("value", [](Slider& s, const nlohmann::json& j, LoadContext& ctx) {
        float v = 0;
        if (!FieldCodec<float>::Read(j, v, ctx)) return false;
        s.SetValueWithoutNotify(v);
        return true;
    });
    t.field("onValueChanged", &Slider::onValueChanged);
    t.op("SetValue", &Slider::SetValue);
    t.op("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
    t.op("SetNormalizedValue", &Slider::SetNormalizedValue);
}

}  // namespace engine
