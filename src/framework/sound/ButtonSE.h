#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

// Plays an effect whenever its button is clicked.
class ButtonSE : public SystemBehaviour {
public:
    std::string seName = "click";
    engine::Handle<engine::Button> button;  // the object's own when not set
    bool initalize = false;

    void OnEnable() override;
    void OnClick();

private:
    engine::Connection click_;
};

// Plays an effect on a pointer event over its object (pressed by default), beside whatever the object's
// controls do with the same press.
class EventTriggerSE : public SystemBehaviour {
public:
    enum class TriggerType { PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4 };
    TriggerType triggerType = TriggerType::PointerDown;
    std::string seName = "click";
    bool initalize = false;

    void Update() override;
    void OnClick();
};

}  // namespace Client::Framework
