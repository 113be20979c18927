#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

class CanvasPass;
class Graphic;

struct PointerEvent {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    float scrollDelta = 0;
    int clickCount = 1;
    SceneObject* pressTarget = nullptr;
};

// Handlers a component implements to receive pointer events from the event system.
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEvent& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEvent& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEvent& e) = 0; };
class IPointerEnterExitHandler { public: virtual ~IPointerEnterExitHandler() = default; virtual void OnPointerEnter(PointerEvent&) {} virtual void OnPointerExit(PointerEvent&) {} };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEvent& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEvent& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEvent& e) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEvent& e) = 0; };
// Receives typed text and keys while its object is the selected one.
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect() {} virtual void OnDeselect() {} };

// Turns the frame's pointer input into events on the front-most raycast target (hit-tested against
// what was last drawn), bubbling up the parents to the first object that handles each kind.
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

private:
    Handle<SceneObject> pressTarget_;   // the graphic's object that was pressed
    Handle<Component> clickHandler_;
    Handle<Component> dragHandler_;
    Handle<SceneObject> selected_;
    Vec2 pressPos_, lastPos_;
    bool pressed_ = false, dragging_ = false, overUi_ = false;
    EventSystem* previous_ = nullptr;
};

}  // namespace engine
