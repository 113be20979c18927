/*
 * Plays a named sound effect through SoundManager in answer to UI input, in two ways. ButtonSE
 * hooks a button's click signal once, while EventTriggerSE checks the event system's last pressed
 * object and the mouse on its own Update. Both end in PlaySE with their seName, so a name with no
 * registered clip is logged and stays silent.
 */
#include "framework/sound/ButtonSE.h"

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "framework/sound/SoundManager.h"

namespace Client::Framework {

void ButtonSE::OnEnable() {
    if (initalize) return;
    initalize = true;
    // A button set beforehand wins over the one on the same object. The guard is already raised
    // here, so a button that turns up after the first enable is not hooked by a later one.
    if (!button)
        if (auto* b = GetComponent<engine::Button>()) button = b->handleAs<engine::Button>();
    auto* b = button.get();
    if (!b) return;
    auto self = handleAs<ButtonSE>();
    // The listener holds a handle instead of this, so a click that outlives the component finds
    // null and does nothing.
    click_ = b->onClick.AddListener([self] {
        if (auto* s = self.get()) s->OnClick();
    });
}

void ButtonSE::OnClick() { SoundManager::Instance()->PlaySE(seName); }

void EventTriggerSE::Update() {
    initalize = true;
    auto* es = engine::EventSystem::Current();
    auto* self = sceneObject();
    auto* pressed = es ? es->lastPressed() : nullptr;
    // Children count as well, so pressing a label inside the object still plays its effect.
    if (!pressed || !self || !(pressed == self || pressed->IsChildOf(self))) return;
    bool fire = false;
    switch (triggerType) {
        case TriggerType::PointerDown:
            fire = engine::Input::GetMouseButtonDown(0);
            break;
        case TriggerType::PointerUp:
        case TriggerType::PointerClick:
            fire = engine::Input::GetMouseButtonUp(0);
            break;
        default:
            break;
    }
    if (fire) OnClick();
}

void EventTriggerSE::OnClick() { SoundManager::Instance()->PlaySE(seName); }

LUMIROSE_COMPONENT(ButtonSE, "ButtonSE") {
    t.base<SystemBehaviour>();
    t.field("seName", &ButtonSE::seName);
    t.field("button", &ButtonSE::button);
    t.op("OnClick", &ButtonSE::OnClick);
}

LUMIROSE_COMPONENT(EventTriggerSE, "EventTriggerSE") {
    t.base<SystemBehaviour>();
    t.field("seName", &EventTriggerSE::seName);
    // Written by name ("PointerDown") or by number.
    t.custom("triggerType", [](EventTriggerSE& s, const nlohmann::json& j, engine::LoadContext& ctx) {
        static const char* names[] = {"PointerEnter", "PointerExit", "PointerDown", "PointerUp", "PointerClick"};
        // The position in names doubles as the enum value, so both lists must keep the same order:
        // "PointerUp" and 3 each give i = 3.
        for (int i = 0; i < 5; ++i)
            if ((j.is_string() && j.get<std::string>() == names[i]) || (j.is_number_integer() && j.get<int>() == i)) {
                s.triggerType = static_cast<EventTriggerSE::TriggerType>(i);
                return true;
            }
        ctx.Fail("expected a pointer event: PointerEnter, PointerExit, PointerDown, PointerUp or PointerClick");
        return false;
    });
    t.op("OnClick", &EventTriggerSE::OnClick);
}

}  // namespace Client::Framework
