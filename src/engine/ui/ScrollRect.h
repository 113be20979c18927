#pragma once
#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

// A scroll view: drag or wheel its content inside the viewport, with inertia after a fling and a
// spring back (or a hard stop) at the ends. Buttons inside it bubble their drags up to it, so a drag
// that starts on a card scrolls the list and does not click the card.
class ScrollRect : public Component,
                   public CanvasModifier,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Handle<SceneObject> content;
    Handle<SceneObject> viewport;  // empty: the scroll view's own rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring takes to bring the content back
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the fling speed left after one second
    float scrollSensitivity = 40.0f;  // canvas units per wheel notch
    bool clipContent = true;
    Vec2Event onValueChanged;  // the normalized position, whenever the content moved

    // 0..1 on each axis; vertical 1 is the top, horizontal 0 the left edge. Values outside 0..1 mean
    // the content is pulled past an end.
    [[nodiscard]] Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    [[nodiscard]] float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    [[nodiscard]] float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    void setVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
    [[nodiscard]] Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    [[nodiscard]] bool dragging() const { return dragging_; }

    [[nodiscard]] bool ClipsChildren() const override { return clipContent; }
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void OnScroll(PointerEvent& e) override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Bounds on the canvas (y up).
    [[nodiscard]] Rect viewBounds() const;
    [[nodiscard]] Rect contentBounds() const;

private:
    void SetNormalized(int axis, float value);
    // How far the content, moved by delta, has to move again to be inside its limits.
    [[nodiscard]] Vec2 CalculateOffset(Vec2 delta) const;
    [[nodiscard]] Vec2 contentPosition() const;
    void SetContentPosition(Vec2 canvasPoint);
    void NotifyIfMoved();
    [[nodiscard]] bool axis(int i) const { return i == 0 ? horizontal : vertical; }

    Vec2 velocity_;
    bool dragging_ = false;
    Vec2 pointerStart_, contentStart_;
    Vec2 prevPosition_;
    Rect prevContent_, prevView_;
    bool havePrevious_ = false;
};

template <>
struct EnumNames<ScrollRect::MovementType> {
    static constexpr EnumName<ScrollRect::MovementType> table[] = {
        {ScrollRect::MovementType::Unrestricted, "Unrestricted"},
        {ScrollRect::MovementType::Elastic, "Elastic"},
        {ScrollRect::MovementType::Clamped, "Clamped"}};
};

}  // namespace engine
