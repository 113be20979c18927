/*
 * Turns press state and interactability into a look on the target graphic, and clicks into
 * onClick. The pointer handlers change pressed_ and apply the look at once; Update applies it
 * again, which picks up fields changed in between. The blocks at the end register the fields and
 * the Press operation.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Image.h"
#include "engine/ui/UiFields.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic.get())
        if (auto* g = GetComponent<Graphic>()) targetGraphic = g->handleAs<Graphic>();
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    return true;
}

void Selectable::ApplyLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    bool usable = IsInteractable();
    if (transition == Transition::ColorTint) {
        // The tint multiplies the graphic's own colour, which the game stays free to change.
        g->tint = !usable ? disabledColor : pressed_ ? pressedColor : normalColor;
    } else if (transition == Transition::SpriteSwap) {
        if (auto* img = dynamic_cast<Image*>(g)) {
            // Captured once, on the first swap, as the sprite to return to; one set on the image
            // later is overwritten by the next pass.
            if (!capturedSprite_) {
                normalSprite_ = img->sprite;
                capturedSprite_ = true;
            }
            std::shared_ptr<Sprite> want = normalSprite_;
            if (!usable && disabledSprite)
                want = disabledSprite;
            else if (pressed_ && pressedSprite)
                want = pressedSprite;
            img->sprite = want;
        }
    }
}

void Selectable::Update() { ApplyLook(); }

void Selectable::OnPointerDown(PointerEvent&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyLook();
}

void Selectable::OnPointerUp(PointerEvent&) {
    // Not tested for interactable: a control switched off while held must still lose its pressed
    // state.
    pressed_ = false;
    ApplyLook();
}

void Button::OnPointerClick(PointerEvent&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::Press() {
    // Same conditions as a pointer click, so keyboard and automation cannot press a disabled
    // button.
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

LUMIROSE_COMPONENT(Selectable, "Selectable") {
    t.field("interactable", &Selectable::interactable);
    t.field("transition", &Selectable::transition);
    t.field("targetGraphic", &Selectable::targetGraphic);
    t.field("normalColor", &Selectable::normalColor);
    t.field("pressedColor", &Selectable::pressedColor);
    t.field("disabledColor", &Selectable::disabledColor);
    t.field("pressedSprite", &Selectable::pressedSprite);
    t.field("disabledSprite", &Selectable::disabledSprite);
}

LUMIROSE_COMPONENT(Button, "Button") {
    t.base<Selectable>();
    t.field("onClick", &Button::onClick);
    t.op("Press", &Button::Press);
}

}  // namespace engine
