#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace engine {

class CanvasPass;
class Graphic;
class Selectable;

struct PointerEvent {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    float scrollDelta = 0;
    int clickCount = 1;
    SceneObject* pressTarget = nullptr;
};

// Handlers a component implements to receive pointer events from the event system.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& e) = 0;
};
class IPointerEnterExitHandler {
public:
    virtual ~IPointerEnterExitHandler() = default;
    virtual void OnPointerEnter(PointerEvent&) {}
    virtual void OnPointerExit(PointerEvent&) {}
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEvent& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEvent& e) = 0;
};
// Receives typed text and keys while its object is the selected one.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

// Turns the frame's pointer input into events on the front-most raycast target (hit-tested against
// what was last drawn), bubbling up the parents to the first object that handles each kind.
//
// It also keeps the focus of the keyboard and the game controller: one control at a time, moved between
// the controls a player could touch right now (a control hidden under a dialog or its blocker is
// skipped; one scrolled out of its list is reached, and the list scrolls to show it). Tab and Shift+Tab
// move it in reading order; the arrow keys, the d-pad and the left stick move it to the nearest control
// in their direction (not in a text field being typed in, and the arrows and the d-pad start no focus on
// a screen that keeps them for its own steps). Return, Space and A press the focused control, Escape,
// the back key and B cancel. While a controller was the last input the focus is always shown: it starts
// on the screen's natural first control. A control covered by a dialog takes the focus back when the
// dialog closes. The right stick scrolls the list the focus is in.
class EventSystem {
public:
    static EventSystem* Current();
    EventSystem();
    ~EventSystem();
    void Process(const CanvasPass& pass);
    void SetSelected(SceneObject* obj);
    [[nodiscard]] SceneObject* selected() const { return selected_.get(); }
    [[nodiscard]] bool pointerOverUi() const { return overUi_; }
    [[nodiscard]] SceneObject* lastPressed() const { return pressTarget_.get(); }
    float dragThreshold = 10.0f;

    template <class H>
    static H* FindHandler(SceneObject* from) {
        for (auto* o = from; o; o = o->parent()) {
            if (!o->activeInHierarchy()) continue;
            for (auto& c : o->components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* h = dynamic_cast<H*>(c.get())) return h;
            }
        }
        return nullptr;
    }
    static SceneObject* ObjectOf(void* handlerComponent);

    // ---- keyboard focus ----
    [[nodiscard]] Selectable* focused() const;
    // Puts the focus on a control (none clears it) and shows the focus ring around it.
    void SetFocus(Selectable* s);
    // Moves to the next (step > 0) or previous touchable control, wrapping around. The first move lands
    // on the default control when there is one. False when nothing can take the focus.
    bool MoveFocus(int step);
    // Moves to the nearest control in that direction (y up) from the focused one; with no focus it
    // starts on the natural first control. False when nothing takes it (the focus then stays).
    bool MoveFocusToward(Vec2 direction);
    // The control the focus starts on: the default one, else the first in reading order.
    [[nodiscard]] Selectable* NaturalFirst() const;
    // A screen whose arrow keys (and d-pad) step its own pictures calls this in each frame it wants
    // them: they then start no focus, and a controller's focus does not start by itself.
    void KeepArrowKeys();
    // What closes (a dialog) takes its controls out of the focus: the focus leaves them, and they are
    // not given it back when the same dialog opens again (a new question starts on its default).
    void Forget(const SceneObject* root);
    // Presses the focused control, or the default one when nothing has the focus. False when neither.
    bool Submit();
    // Closes what is on top, through the game's cancel action. False when it had nothing to close.
    bool Cancel();
    // The controls the focus moves between, in reading order: rows from the top down, left to right,
    // with a scroll list's rows in list order where the list stands.
    [[nodiscard]] std::vector<Selectable*> FocusCandidates() const;
    // Whether a touch at the control's centre would reach it now (for one inside a scroll list: at the
    // nearest point of the list's visible part).
    [[nodiscard]] bool IsTouchable(const Selectable& s) const;
    [[nodiscard]] SceneObject* focusRing() const { return ring_.get(); }
    // Set by the game: the control Return presses with no focus (a dialog's safe answer), and what
    // Escape closes. The sprite drawn around the focused control.
    std::function<Selectable*()> defaultSelectable;
    std::function<bool()> cancelAction;
    // Set by the game: the control a controller's other buttons stand for (Start: the menu; L1 and R1:
    // the tab before and after). It is pressed when a touch could reach it now.
    std::function<Selectable*(PadButton)> padShortcut;
    float padScrollSpeed = 1600;  // canvas pixels a second with the right stick at full tilt
    std::string focusRingSprite = "Sprites/UI/uiSheet#focus_ring";

private:
    void ProcessKeys();
    void ProcessPad();
    void Remember(Selectable* s);
    void RestoreFocus();
    [[nodiscard]] bool arrowKeysKept() const;
    void PlaceRing();
    const CanvasPass* pass_ = nullptr;
    Handle<Component> focus_;
    Handle<SceneObject> ring_;
    int cancelFrame_ = -1;
    std::vector<Handle<Component>> covered_;  // focused controls that went out of reach, oldest first
    int64_t arrowsKeptFrame_ = -2;
    bool autoStarted_ = false;  // the focus started by itself, not moved there by the player

    Handle<SceneObject> pressTarget_;  // the graphic's object that was pressed
    Handle<Component> clickHandler_;
    Handle<Component> dragHandler_;
    Handle<SceneObject> selected_;
    Vec2 pressPos_, lastPos_;
    bool pressed_ = false, dragging_ = false, overUi_ = false;
    EventSystem* previous_ = nullptr;
};

}  // namespace engine
