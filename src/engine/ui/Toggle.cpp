/*
 * Keeps on/off switches and the groups that tie them together in step. Clicks, submits and code
 * calls end in Toggle::Set, which changes the state, then the check graphic, then the rest of the
 * group, and raises onValueChanged last. A toggle counts in its group only while registeredIn_
 * points to it: OnEnable joins through SetGroup and OnDisable leaves, while the group handle stays
 * set so the toggle can rejoin.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/UiFields.h"

namespace engine {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group.get()) SetGroup(g);
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (registeredIn_) registeredIn_->Unregister(this);
    registeredIn_ = nullptr;
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (registeredIn_ && registeredIn_ != g) registeredIn_->Unregister(this);
    group = g ? g->handleAs<ToggleGroup>() : Handle<ToggleGroup>{};
    registeredIn_ = nullptr;
    if (g && isActiveAndEnabled()) {
        // The toggle already on keeps the group's choice; a newcomer that is on gives way quietly.
        if (isOn_ && g->ActiveToggle() && g->ActiveToggle() != this) {
            isOn_ = false;
            ShowGraphic();
        }
        g->Register(this);
        registeredIn_ = g;
    }
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get())
        if (g->enabled() != isOn_) g->setEnabled(isOn_);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    // Taken from registeredIn_, not from the group handle, so a toggle that is not registered
    // changes freely.
    ToggleGroup* g = registeredIn_;
    // The last toggle on in a group that must keep one on stays on.
    if (!on && g && !g->allowSwitchOff && isActiveAndEnabled() && g->ActiveToggle() == this) return;
    isOn_ = on;
    ShowGraphic();
    // The new state is already in place when the group is told. With A on, turning B on raises A's
    // false event first and B's true event after it.
    if (on && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnPointerClick(PointerEvent&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle* t) {
    for (auto& h : toggles_)
        if (h.get() == t) return;
    toggles_.push_back(t->handleAs<Toggle>());
}

void ToggleGroup::Unregister(Toggle* t) {
    // Handles whose toggle is gone are dropped in the same pass.
    std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h.get() || h.get() == t; });
}

void ToggleGroup::OnDestroy() {
    // registeredIn_ is a raw pointer, so it must be cleared before the group goes; otherwise a
    // member's next Set or OnDisable would use a destroyed group.
    for (auto* t : toggles())
        if (t->registeredIn_ == this) t->registeredIn_ = nullptr;
    toggles_.clear();
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    // A fresh list, so listeners called during a loop over it may register or unregister toggles
    // without upsetting the iteration.
    std::vector<Toggle*> out;
    for (auto& h : toggles_)
        if (auto* t = h.get()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (auto* t : toggles())
        if (t->isOn_) return t;
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    for (auto* t : toggles()) {
        if (t == on || !t->isOn_) continue;
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff;
    // Set refuses to turn off the last toggle while this is false, so the rule is lifted for the
    // loop and put back after.
    allowSwitchOff = true;
    for (auto* t : toggles()) t->Set(false, notify);
    allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
    auto list = toggles();
    if (list.empty()) return;
    if (!allowSwitchOff && !AnyTogglesOn()) list.front()->Set(true, true);
    // More than one on (set so in data): the first one wins.
    if (Toggle* first = ActiveToggle()) NotifyToggleOn(first, true);
}

LUMIROSE_COMPONENT(Toggle, "Toggle") {
    t.base<Selectable>();
    t.custom("isOn", [](Toggle& tg, const nlohmann::json& j, LoadContext& ctx) {
        bool on = true;
        if (!FieldCodec<bool>::Read(j, on, ctx)) return false;
        tg.SetIsOnWithoutNotify(on);
        return true;
    });
    t.field("graphic", &Toggle::graphic);
    t.field("group", &Toggle::group);
    t.field("onValueChanged", &Toggle::onValueChanged);
    t.op("SetIsOn", &Toggle::SetIsOn);
    t.op("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

LUMIROSE_COMPONENT(ToggleGroup, "ToggleGroup") {
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    t.opFn("SetAllTogglesOff", [](ToggleGroup& g, const CallArg&) { g.SetAllTogglesOff(); });
}

}  // namespace engine
