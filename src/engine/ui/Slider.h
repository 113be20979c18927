#pragma once
#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/ui/Button.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

// A value between minValue and maxValue set by pressing or dragging along the bar (the menu's music
// and effect volumes). The fill grows from the start edge to the value and the handle sits on it.
class Slider : public Selectable, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Handle<SceneObject> fillRect;
    Handle<SceneObject> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    FloatEvent onValueChanged;

    [[nodiscard]] float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float n);

    void Awake() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent&) override {}

    [[nodiscard]] float ClampValue(float v) const;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 canvasPoint);
    [[nodiscard]] SceneObject* clickArea() const;
    [[nodiscard]] int axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    [[nodiscard]] bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    // The pointer position along the bar as 0..1 of the click area, before reversing.
    [[nodiscard]] float fractionAt(Vec2 canvasPoint) const;

    float value_ = 0;
    float grabOffset_ = 0;  // pressing the handle off its centre does not make it jump
};

template <>
struct EnumNames<Slider::Direction> {
    static constexpr EnumName<Slider::Direction> table[] = {{Slider::Direction::LeftToRight, "LeftToRight"},
                                                            {Slider::Direction::RightToLeft, "RightToLeft"},
                                                            {Slider::Direction::BottomToTop, "BottomToTop"},
                                                            {Slider::Direction::TopToBottom, "TopToBottom"}};
};

}  // namespace engine
