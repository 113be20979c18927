#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {
// Crosses from a handler interface to the Component of the same object; a handler that is not a
// component gives an empty handle.
template <class H>
Handle<Component> handleOf(H* h) {
    auto* c = dynamic_cast<Component*>(h);
    if (!c) return {};
    return c->handle();
}
}  // namespace

EventSystem* EventSystem::Current() { return engine::Process().events; }
EventSystem::EventSystem() : previous_(engine::Process().events) { engine::Process().events = this; }
EventSystem::~EventSystem() { engine::Process().events = previous_; }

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
    pass_ = &pass;
    ProcessKeys();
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
        // A player who takes the mouse again no longer needs the keyboard's ring.
        SetFocus(nullptr);
        covered_.clear();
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
        if (!dragging_ && (pos - pressPos_).length() >= dragThreshold && dragHandler_.get()) {
            dragging_ = true;
            PointerEvent e{pos, pressPos_, delta, 0, 1, pressTarget_.get()};
            if (auto* h = dynamic_cast<IBeginDragHandler*>(dragHandler_.get())) h->OnBeginDrag(e);
            // A drag is not a click.
            clickHandler_.reset();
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
            if (releaseHandler && releaseHandler == clickHandler_.get())
                if (auto* h = dynamic_cast<IPointerClickHandler*>(releaseHandler)) h->OnPointerClick(e);
        }
        dragging_ = false;
        clickHandler_.reset();
        dragHandler_.reset();
    }
}

// ---- keyboard focus -----------------------------------------------------------------------------------

namespace {
ScrollRect* scrollAround(SceneObject* o) {
    for (auto* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (auto* s = p->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}
bool within(const SceneObject* o, const SceneObject* root) { return o && root && (o == root || o->IsChildOf(root)); }
// A control as large as the screen is a tap-anywhere backdrop (hurry the cards, close the zoom): the
// back key and the controls on it serve the keyboard instead, and a ring around the screen's edge
// would show nothing.
bool backdrop(const SceneObject& o) {
    Rect r = o.screenRect();
    return r.w * r.h >= 0.8f * kCanvasWidth * kCanvasHeight;
}
}  // namespace

Selectable* EventSystem::focused() const { return dynamic_cast<Selectable*>(focus_.get()); }

bool EventSystem::IsTouchable(const Selectable& s) const {
    auto* obj = s.sceneObject();
    if (!pass_ || !obj || !obj->activeInHierarchy() || !s.isActiveAndEnabled() || !s.IsInteractable()) return false;
    Rect r = obj->screenRect();
    Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    const SceneObject* owner = obj;
    if (auto* scroll = scrollAround(obj)) {
        // Reachable while the list itself can be touched; the focus scrolls it into view.
        Rect v = scroll->viewBounds();
        at.x = std::clamp(at.x, v.x + 1, v.x + std::max(1.0f, v.w - 1));
        at.y = std::clamp(at.y, v.y + 1, v.y + std::max(1.0f, v.h - 1));
        owner = scroll->sceneObject();
    }
    bool interactable = true;
    Graphic* hit = pass_->Raycast(at, &interactable);
    return hit && interactable && within(hit->sceneObject(), owner);
}

std::vector<Selectable*> EventSystem::FocusCandidates() const {
    std::vector<Selectable*> out;
    if (!pass_) return out;
    for (auto& t : pass_->hitTargets()) {
        auto* g = t.graphic.get();
        if (!g || !t.interactable) continue;
        auto* s = FindHandler<Selectable>(g->sceneObject());
        if (!s || std::find(out.begin(), out.end(), s) != out.end() || backdrop(*s->sceneObject())) continue;
        if (IsTouchable(*s)) out.push_back(s);
    }
    // Reading order: rows from the top of the screen down, left to right in a row. A scroll list is
    // one place in that order (where its view is), its rows in their own order within it.
    struct Place {
        float row, x;
        size_t drawn;
    };
    auto placeOf = [](Selectable* s, size_t drawn) {
        Rect r = s->sceneObject()->screenRect();
        if (auto* scroll = scrollAround(s->sceneObject())) r = scroll->viewBounds();
        constexpr float kRow = 24;  // tops this close count as one row
        return Place{-std::floor((r.y + r.h) / kRow), r.x, drawn};
    };
    std::vector<std::pair<Place, Selectable*>> placed;
    for (size_t i = 0; i < out.size(); ++i) placed.push_back({placeOf(out[i], i), out[i]});
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.row, a.first.x, a.first.drawn) < std::tie(b.first.row, b.first.x, b.first.drawn);
    });
    for (size_t i = 0; i < placed.size(); ++i) out[i] = placed[i].second;
    return out;
}

void EventSystem::SetFocus(Selectable* s) {
    autoStarted_ = false;
    if (focused() == s) return;
    focus_ = s ? s->handle() : Handle<Component>{};
    // A text field takes its typing focus with the keyboard focus, and gives it up with it.
    auto* field = dynamic_cast<InputField*>(s);
    if (auto* sel = selected_.get(); sel && (!s || sel != s->sceneObject())) SetSelected(nullptr);
    if (field) field->ActivateInputField();
    if (s)
        if (auto* scroll = scrollAround(s->sceneObject())) {
            // Scroll the list just far enough to show the whole control.
            Rect v = scroll->viewBounds(), c = scroll->contentBounds(), r = s->sceneObject()->screenRect();
            float travel = c.h - v.h;
            if (scroll->vertical && travel > 0) {
                float shift = 0;
                if (r.y + r.h > v.y + v.h)
                    shift = (r.y + r.h) - (v.y + v.h);
                else if (r.y < v.y)
                    shift = r.y - v.y;
                if (shift != 0) {
                    // How far the content's top stands above the view's top once the control is in
                    // view, as a share of the travel (a position of 1 is the top).
                    float above = (c.y + c.h) - (v.y + v.h) - shift;
                    scroll->StopMovement();
                    scroll->setVerticalNormalizedPosition(std::clamp(1.0f - above / travel, 0.0f, 1.0f));
                }
            }
        }
    PlaceRing();
}

bool EventSystem::MoveFocus(int step) {
    auto list = FocusCandidates();
    if (list.empty()) {
        SetFocus(nullptr);
        return false;
    }
    int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), focused());
    int index = 0;
    if (it == list.end()) {
        Selectable* def = defaultSelectable ? defaultSelectable() : nullptr;
        auto d = std::find(list.begin(), list.end(), def);
        index = d != list.end() ? static_cast<int>(d - list.begin()) : step < 0 ? n - 1 : 0;
    } else {
        index = ((static_cast<int>(it - list.begin()) + step) % n + n) % n;
    }
    SetFocus(list[static_cast<size_t>(index)]);
    return true;
}

Selectable* EventSystem::NaturalFirst() const {
    if (Selectable* def = defaultSelectable ? defaultSelectable() : nullptr; def && IsTouchable(*def)) return def;
    auto list = FocusCandidates();
    return list.empty() ? nullptr : list.front();
}

namespace {
// How far b lies from a in the direction (one of the four), or false when it is not that way. The gap
// along the direction counts, and more heavily the gap across it, so the control straight ahead wins
// over a nearer one off to the side.
bool towardScore(const Rect& a, const Rect& b, Vec2 dir, float& score) {
    const bool horizontal = dir.x != 0;
    const float sign = horizontal ? dir.x : dir.y;
    const float ac = horizontal ? a.x + a.w / 2 : a.y + a.h / 2;
    const float aLo = horizontal ? a.x : a.y, aHi = aLo + (horizontal ? a.w : a.h);
    const float bLo = horizontal ? b.x : b.y, bHi = bLo + (horizontal ? b.w : b.h);
    // That way means past the middle of the control the focus is on: one beside it, a little lower,
    // is not below it.
    if (sign > 0 ? bLo <= ac : bHi >= ac) return false;
    const float gap = std::max(0.0f, sign > 0 ? bLo - aHi : aLo - bHi);
    const float cLo = horizontal ? a.y : a.x, cHi = cLo + (horizontal ? a.h : a.w);
    const float dLo = horizontal ? b.y : b.x, dHi = dLo + (horizontal ? b.h : b.w);
    const float across = std::max(0.0f, std::max(cLo, dLo) - std::min(cHi, dHi));
    const float offCentre = std::abs((cLo + cHi) / 2 - (dLo + dHi) / 2);
    score = gap + 5 * across + 0.1f * offCentre;
    return true;
}
}  // namespace

bool EventSystem::MoveFocusToward(Vec2 direction) {
    if (direction == Vec2{}) return false;
    // One of the four directions: the larger axis wins.
    Vec2 dir = std::abs(direction.x) >= std::abs(direction.y) ? Vec2{direction.x > 0 ? 1.0f : -1.0f, 0}
                                                              : Vec2{0, direction.y > 0 ? 1.0f : -1.0f};
    auto list = FocusCandidates();
    if (list.empty()) {
        SetFocus(nullptr);
        return false;
    }
    Selectable* from = focused();
    if (!from || std::find(list.begin(), list.end(), from) == list.end()) {
        SetFocus(NaturalFirst());
        return focused() != nullptr;
    }
    const Rect a = from->sceneObject()->screenRect();
    ScrollRect* fromList = scrollAround(from->sceneObject());
    Selectable* best = nullptr;
    float bestScore = 0;
    for (auto* s : list) {
        if (s == from) continue;
        Rect b = s->sceneObject()->screenRect();
        // From outside a list only its rows in view count; rows out of view are reached from the row
        // beside them, and the list scrolls along.
        if (auto* other = scrollAround(s->sceneObject()); other && other != fromList) {
            b = b.intersect(other->viewBounds());
            if (b.w <= 0.5f || b.h <= 0.5f) continue;
        }
        float score = 0;
        if (towardScore(a, b, dir, score) && (!best || score < bestScore)) {
            best = s;
            bestScore = score;
        }
    }
    if (!best) return false;
    SetFocus(best);
    return true;
}

void EventSystem::KeepArrowKeys() { arrowsKeptFrame_ = Time::frameCount(); }

// Kept in this frame or the one before (the screen's Update runs after the keys are read).
bool EventSystem::arrowKeysKept() const { return arrowsKeptFrame_ >= Time::frameCount() - 1; }

void EventSystem::Forget(const SceneObject* root) {
    if (!root) return;
    std::erase_if(covered_, [&](const Handle<Component>& c) { return !c.get() || within(c->sceneObject(), root); });
    if (auto* s = focused(); s && within(s->sceneObject(), root)) SetFocus(nullptr);
}

void EventSystem::Remember(Selectable* s) {
    Handle<Component> h = s->handle();
    std::erase_if(covered_, [&](const Handle<Component>& c) { return !c.get() || c.get() == h.get(); });
    covered_.push_back(h);
    constexpr size_t kDepth = 8;  // dialogs over dialogs seldom go deeper
    if (covered_.size() > kDepth) covered_.erase(covered_.begin());
}

void EventSystem::RestoreFocus() {
    // The newest control the focus left that a touch reaches again: the dialog over it closed.
    for (size_t i = covered_.size(); i-- > 0;) {
        auto* s = dynamic_cast<Selectable*>(covered_[i].get());
        if (!s) {
            covered_.erase(covered_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (IsTouchable(*s)) {
            covered_.resize(i);
            SetFocus(s);
            return;
        }
    }
}

bool EventSystem::Submit() {
    Selectable* s = focused();
    if (s && !IsTouchable(*s)) s = nullptr;
    if (!s && defaultSelectable) s = defaultSelectable();
    if (!s || !s->IsInteractable() || !s->isActiveAndEnabled()) return false;
    s->OnSubmit();
    return true;
}

bool EventSystem::Cancel() { return cancelAction && cancelAction(); }

void EventSystem::ProcessKeys() {
    // A control that went away (closed, covered by a dialog, hidden while a result shows) takes its
    // ring with it, and gets the focus back when it can be touched again.
    if (auto* s = focused(); s && !IsTouchable(*s)) {
        Remember(s);
        SetFocus(nullptr);
    }
    if (!focus_.get() && ring_.get() && ring_->activeSelf()) PlaceRing();
    const InputDevice device = Input::lastDevice();
    // A focus the player did not put there gives way too: one started by itself while a closing
    // dialog still covered the control it came from.
    if ((!focused() || autoStarted_) && device != InputDevice::Pointer) RestoreFocus();
    // A controller has no pointer: its focus is always shown, from the screen's natural first control.
    if (!focused() && device == InputDevice::Controller && !arrowKeysKept())
        if (auto* first = NaturalFirst()) {
            SetFocus(first);
            autoStarted_ = true;
        }
    ProcessPad();
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Back)) {
        Cancel();
        return;
    }
    auto* sel = selected_.get();
    auto* field = sel ? sel->GetComponent<InputField>() : nullptr;
    bool typing = field && field->isFocused();
    // A field being typed in takes Return (to finish its text) and Space itself; Return then also
    // answers its dialog with the default button.
    if (Input::GetKeyDown(Key::Enter)) {
        if (!typing)
            Submit();
        else if (auto* def = defaultSelectable ? defaultSelectable() : nullptr; def && def != field)
            def->OnSubmit();
        return;
    }
    if (Input::GetKeyDown(Key::Space) && !typing && focused()) {
        Submit();
        return;
    }
    if (Input::GetKeyDown(Key::Tab)) {
        MoveFocus(Input::shiftHeld() ? -1 : 1);
        return;
    }
    Vec2 arrow;
    if (!typing) {
        if (Input::GetKeyDown(Key::Right))
            arrow = {1, 0};
        else if (Input::GetKeyDown(Key::Left))
            arrow = {-1, 0};
        else if (Input::GetKeyDown(Key::Up))
            arrow = {0, 1};
        else if (Input::GetKeyDown(Key::Down))
            arrow = {0, -1};
    }
    // The arrows (and the d-pad) start a focus unless the screen keeps them for its own steps (the
    // slideshow); the stick always moves the focus.
    if (!(arrow == Vec2{}) && (focused() || !arrowKeysKept()))
        MoveFocusToward(arrow);
    else if (Vec2 stick = Input::padStickStep(); !(stick == Vec2{}))
        MoveFocusToward(stick);
}

void EventSystem::ProcessPad() {
    for (PadButton b : {PadButton::Start, PadButton::L1, PadButton::R1, PadButton::Y, PadButton::Back}) {
        if (!Input::GetPadButtonDown(b) || !padShortcut) continue;
        if (Selectable* target = padShortcut(b); target && IsTouchable(*target)) target->OnSubmit();
    }
    const float tilt = Input::padStick(PadStick::Right).y;
    Selectable* s = focused();
    ScrollRect* scroll = s ? scrollAround(s->sceneObject()) : nullptr;
    if (tilt == 0 || !scroll || !scroll->vertical) return;
    const float travel = scroll->contentBounds().h - scroll->viewBounds().h;
    if (travel <= 0) return;
    // Pushed up, the list shows what is above (1 is its top).
    const float move = tilt * padScrollSpeed * Time::unscaledDeltaTime() / travel;
    scroll->StopMovement();
    scroll->setVerticalNormalizedPosition(std::clamp(scroll->verticalNormalizedPosition() + move, 0.0f, 1.0f));
}

void EventSystem::PlaceRing() {
    Selectable* s = focused();
    SceneObject* ring = ring_.get();
    if (!s) {
        if (ring && ring->activeSelf()) {
            ring->SetParent(nullptr);
            ring->SetActive(false);
        }
        return;
    }
    if (!ring) {
        auto obj = SceneObject::NewDetached("FocusRing");
        auto* img = obj->AddComponent<Image>();
        img->sprite = Resources::LoadSprite(focusRingSprite);
        img->type = Image::Type::Sliced;
        img->raycastTarget = false;
        obj->SetParent(s->sceneObject());
        ring = obj.get();
        ring_ = obj->handle();
    }
    if (ring->parent() != s->sceneObject()) ring->SetParent(s->sceneObject());
    ring->rect().Stretch();
    ring->rect().sizeDelta = {20, 20};  // a little outside the control
    ring->SetAsLastSibling();
    ring->SetActive(true);
}

SceneObject* EventSystem::ObjectOf(void* handlerComponent) {
    // The pointer must have been made from a Component pointer, since a cast from void applies no
    // adjustment for other base classes.
    auto* c = static_cast<Component*>(handlerComponent);
    return c ? c->sceneObject() : nullptr;
}

}  // namespace engine
