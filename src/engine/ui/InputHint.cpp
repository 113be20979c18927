/*
 * Swaps a label between the text it had at Awake and a controller text, following the input device
 * used last.
 */
#include "engine/ui/InputHint.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace engine {

void InputHint::Awake() {
    if (auto* text = sceneObject()->GetComponent<Text>()) {
        keyboard_ = text->text;
        read_ = true;
    }
}

void InputHint::Update() {
    auto* text = sceneObject()->GetComponent<Text>();
    // read_ stays false if Awake found no label, so an empty keyboard_ isn't written over one that
    // turns up later.
    if (!text || !read_ || controller.empty()) return;
    const std::string& want = Input::lastDevice() == InputDevice::Controller ? controller : keyboard_;
    if (text->text != want) text->SetText(want);
}

LUMIROSE_COMPONENT(InputHint, "InputHint") { t.field("controller", &InputHint::controller); }

}  // namespace engine
