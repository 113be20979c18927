/*
 * Turns the polled mouse state into calls on scene components. Process raycasts once, then handles
 * scroll, press, movement and release in that order, so a press and a release seen in the same
 * call still pair up. The press stores its target and its click and drag handlers as handles, and
 * the later steps look them up again, because a callback may have destroyed them in between.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {
EventSystem* g_events = nullptr;

// Crosses from a handler interface to the Component of the same object; a handler that is not a
// component gives an empty handle.
template <class H>
Handle<Component> handleOf(H* h) {
    auto* c = dynamic_cast<Component*>(h);
    if (!c) return {};
    return c->handle();
}
}  // namespace

EventSystem* EventSystem::Current() { return g_events; }
// Instances form a stack through previous_, so they have to be destroyed in reverse order of
// creation for Current to stay right.
EventSystem::EventSystem() : previous_(g_events) { g_events = this; }
EventSystem::~EventSystem() { g_events = previous_; }

void EventSystem::SetSelected(SceneObject* obj) {
    SceneObject* old = selected_.get();
    if (old == obj) return;
    // During OnDeselect selected_ still names the old object; during OnSelect it already names the
    // new one.
    if (old)
        if (auto* h = FindHandler<ISelectHandler>(old)) h->OnDeselect();
    selected_ = obj ? obj->handle() : Handle<SceneObject>{};
    if (obj)
        if (auto* h = FindHandler<ISelectHandler>(obj)) h->OnSelect();
}

void EventSystem::Process(const CanvasPass& pass) {
    Vec2 pos = Input::mousePosition();
    bool interactable = true;
    Graphic* hit = pass.Raycast(pos, &interactable);
    SceneObject* hitObj = hit ? hit->sceneObject() : nullptr;
    overUi_ = hitObj != nullptr;

    if (float wheel = Input::mouseScrollDelta(); wheel != 0 && hitObj) {
        if (auto* h = FindHandler<IScrollHandler>(hitObj)) {
            PointerEvent e{pos, pos, {}, wheel, 1, hitObj};
            h->OnScroll(e);
        }
    }

    if (Input::GetMouseButtonDown(0)) {
        pressed_ = true;
        dragging_ = false;
        pressPos_ = lastPos_ = pos;
        pressTarget_ = hitObj ? hitObj->handle() : Handle<SceneObject>{};
        clickHandler_.reset();
        dragHandler_.reset();
        PointerEvent e{pos, pos, {}, 0, 1, hitObj};
        // Pressing elsewhere than the selected field gives up the selection, before the press acts: a
        // press that opens a dialog with a field keeps the field it selected.
        if (selected_.get() && (!hitObj || (hitObj != selected_.get() && !hitObj->IsChildOf(selected_.get()))))
            SetSelected(nullptr);
        if (hitObj && interactable) {
            if (auto* h = FindHandler<IPointerDownHandler>(hitObj)) h->OnPointerDown(e);
            if (auto* h = FindHandler<IPointerClickHandler>(hitObj)) clickHandler_ = handleOf(h);
            if (auto* h = FindHandler<IDragHandler>(hitObj)) dragHandler_ = handleOf(h);
        }
    }

    if (pressed_ && !(pos == lastPos_)) {
        Vec2 delta = pos - lastPos_;
        lastPos_ = pos;
        // Measured from the press point, so slow movement adds up. With the default threshold of
        // 10, going from (100, 100) to (106, 108) is a length of 10 and starts the drag.
        if (!dragging_ && (pos - pressPos_).length() >= dragThreshold && dragHandler_.get()) {
            dragging_ = true;
            PointerEvent e{pos, pressPos_, delta, 0, 1, pressTarget_.get()};
            if (auto* h = dynamic_cast<IBeginDragHandler*>(dragHandler_.get())) h->OnBeginDrag(e);
            // A drag is not a click.
            clickHandler_.reset();
            // The press ends for its handler here; letting go of a drag sends OnEndDrag and no
            // second OnPointerUp.
            if (auto* target = pressTarget_.get())
                if (auto* up = FindHandler<IPointerUpHandler>(target)) up->OnPointerUp(e);
        }
        if (dragging_)
            if (auto* h = dynamic_cast<IDragHandler*>(dragHandler_.get())) {
                PointerEvent e{pos, pressPos_, delta, 0, 1, pressTarget_.get()};
                h->OnDrag(e);
            }
    }

    if (Input::GetMouseButtonUp(0) && pressed_) {
        pressed_ = false;
        PointerEvent e{pos, pressPos_, pos - lastPos_, 0, 1, pressTarget_.get()};
        if (dragging_) {
            if (auto* h = dynamic_cast<IEndDragHandler*>(dragHandler_.get())) h->OnEndDrag(e);
        } else if (auto* target = pressTarget_.get()) {
            if (auto* up = FindHandler<IPointerUpHandler>(target)) up->OnPointerUp(e);
            // A click lands when the release is over the same handler that was pressed.
            Component* releaseHandler = nullptr;
            if (hitObj && interactable)
                if (auto* h = FindHandler<IPointerClickHandler>(hitObj)) releaseHandler = dynamic_cast<Component*>(h);
            // Pressing one button and letting go over another clicks neither, while two children
            // under the same handler count as one.
            if (releaseHandler && releaseHandler == clickHandler_.get())
                if (auto* h = dynamic_cast<IPointerClickHandler*>(releaseHandler)) h->OnPointerClick(e);
        }
        // pressTarget_ is left set, so lastPressed can still answer after the release.
        dragging_ = false;
        clickHandler_.reset();
        dragHandler_.reset();
    }
}

SceneObject* EventSystem::ObjectOf(void* handlerComponent) {
    // The pointer must have been made from a Component pointer, since a cast from void applies no
    // adjustment for other base classes.
    auto* c = static_cast<Component*>(handlerComponent);
    return c ? c->sceneObject() : nullptr;
}

}  // namespace engine
