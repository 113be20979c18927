#pragma once
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/ui/Button.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class ToggleGroup;

// An on/off switch (sound on, low-quality mode): a click flips it, its check graphic is drawn only
// while it is on. In a group, turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Handle<Graphic> graphic;  // the check mark
    Handle<ToggleGroup> group;
    BoolEvent onValueChanged;

    [[nodiscard]] bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEvent& e) override;
    void OnSubmit() override {
        if (IsInteractable() && isActiveAndEnabled()) SetIsOn(!isOn_);
    }

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
    ToggleGroup* registeredIn_ = nullptr;
};

// A set of toggles of which at most one is on; with allowSwitchOff false exactly one stays on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void Start() override { EnsureValidState(); }
    void OnDestroy() override;
    [[nodiscard]] bool AnyTogglesOn() const;
    [[nodiscard]] Toggle* ActiveToggle() const;
    [[nodiscard]] std::vector<Toggle*> toggles() const;
    void SetAllTogglesOff(bool notify = true);
    // Turns the others off after one was turned on.
    void NotifyToggleOn(Toggle* on, bool notify = true);
    void EnsureValidState();

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    std::vector<Handle<Toggle>> toggles_;
};

}  // namespace engine
