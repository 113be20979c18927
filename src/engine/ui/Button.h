#pragma once
#include <memory>

#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A control with normal, pressed and disabled looks (colour tint of its target graphic, or sprite swap).
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2 };
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Handle<Graphic> targetGraphic;
    Color normalColor = Color::White();
    // Multiplied with the graphic's own colour: a red of 0.5 shows as 0.39 while pressed.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;

    void Awake() override;
    void Update() override;
    void OnDisable() override { pressed_ = false; }
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool isPressed() const { return pressed_; }
    // Return or Space while the keyboard focus is on it: what a tap does.
    virtual void OnSubmit() {}

protected:
    void ApplyLook();
    bool pressed_ = false;
    std::shared_ptr<Sprite> normalSprite_;
    // A separate flag, since an image without a sprite leaves normalSprite_ null and still counts
    // as captured.
    bool capturedSprite_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    EventList onClick;
    void OnPointerClick(PointerEvent& e) override;
    // Raises the click as a tap would (automation, keyboard).
    void Press();
    void OnSubmit() override { Press(); }
};

template <>
struct EnumNames<Selectable::Transition> {
    static constexpr EnumName<Selectable::Transition> table[] = {{Selectable::Transition::None, "None"},
                                                                 {Selectable::Transition::ColorTint, "ColorTint"},
                                                                 {Selectable::Transition::SpriteSwap, "SpriteSwap"}};
};

}  // namespace engine
