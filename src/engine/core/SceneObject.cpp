/*
 * Maintains a tree of scene objects, runs their components' lifecycle callbacks and works out
 * where each rectangle lands on the canvas. A parent owns its children through shared pointers
 * while a child points back with a raw parent_, so moves in the tree edit both sides together.
 * SetActive, SetParent and Attach rely on activeInHierarchy to decide when Awake, OnEnable and
 * OnDisable run. Layout is not cached: a placement is recomputed from the parent chain on request.
 * Roots and deferred destruction are left to the current World.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {
namespace {
std::atomic<int> g_nextId{1};
}

SceneObject::SceneObject(std::string name) : name_(std::move(name)), id_(g_nextId++) {}
SceneObject::~SceneObject() = default;

std::shared_ptr<SceneObject> SceneObject::NewDetached(std::string name) {
    // The constructor is private, which std::make_shared cannot reach, so the object is created
    // with plain new.
    return std::shared_ptr<SceneObject>(new SceneObject(std::move(name)));
}

std::shared_ptr<SceneObject> SceneObject::New(std::string name) {
    auto obj = NewDetached(std::move(name));
    // Without a current world the result stays detached, exactly as from NewDetached.
    if (auto* w = World::Current()) w->AddRoot(obj);
    return obj;
}

// The walk starts at this object, so one inactive ancestor is enough for false. An active object
// outside a world also counts as inactive, which holds back Awake until it enters one.
bool SceneObject::activeInHierarchy() const {
    for (auto* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return world_ && !destroyed_;
}

// Tells components first, then children, that the effective state changed. awoken_ limits Awake to
// one call, and enabledCalled_ pairs each OnDisable with an earlier OnEnable.
void SceneObject::RunActivation(bool becomingActive) {
    // Lists are copied: lifecycle callbacks may add components or children.
    auto comps = components_;
    for (auto& c : comps) {
        if (c->destroyed_) continue;
        if (becomingActive) {
            // An earlier callback may have switched this object off again. That nested run has
            // already sent the OnDisable calls, so the rest, children included, must not be
            // enabled.
            if (!activeInHierarchy()) return;
            if (!c->awoken_) {
                c->awoken_ = true;
                GuardedCall("Awake", c.get(), [&] { c->Awake(); });
            }
            // Tested again because Awake may have disabled, destroyed or deactivated things. The
            // flag is set before OnEnable so that a deactivation from inside the callback still
            // finds it and sends OnDisable.
            if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_ && activeInHierarchy()) {
                c->enabledCalled_ = true;
                GuardedCall("OnEnable", c.get(), [&] { c->OnEnable(); });
            }
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            GuardedCall("OnDisable", c.get(), [&] { c->OnDisable(); });
        }
    }
    auto kids = children_;
    for (auto& ch : kids) {
        // A callback may have moved a child that is still in the copied list. A child whose own
        // flag is off was inactive before and stays so, hence it hears nothing.
        if (ch->parent_ != this || !ch->active_) continue;
        ch->RunActivation(becomingActive);
    }
}

void SceneObject::SetActive(bool active) {
    if (active_ == active || destroyed_) return;
    // Under an inactive parent both values are false: the flag changes but no callback runs until
    // the parent is activated.
    bool was = activeInHierarchy();
    active_ = active;
    bool now = activeInHierarchy();
    if (was != now) RunActivation(now);
}

void SceneObject::SetInWorld(World* world) {
    world_ = world;
    for (auto& ch : children_) ch->SetInWorld(world);
}

int SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index counts positions after the object is taken out: in A, B, C, D, moving A to 2 gives B,
// C, A, D. Clamping lets SetAsLastSibling pass a huge number. An object without a parent is left
// alone.
void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // This copy keeps the object alive while erase drops the list's pointer to it.
    auto self = *it;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
}

// The list may hold the last owning pointer, so the caller must hold one of its own, as SetParent
// does with self. world_ keeps its old value for the caller to update.
void SceneObject::DetachFromParent() {
    if (parent_) {
        auto& list = parent_->children_;
        std::erase_if(list, [this](auto& p) { return p.get() == this; });
        parent_ = nullptr;
    } else if (world_) {
        if (auto* w = World::Current()) w->RemoveRoot(this);
    }
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    // A null parent_ means either a root or a detached object, and world_ tells them apart: a
    // detached one may still be made a root with nullptr.
    if (newParent == parent_ && (newParent || world_)) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Log::Error("SetParent: '" + name_ + "' cannot be placed under its own descendant");
        return;
    }
    auto self = shared_from_this();
    // Position and active state depend on the old parent chain, so both are read before detaching.
    Vec2 oldPos = position();
    bool was = activeInHierarchy();
    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(self);
        // The whole subtree must know its world before the activity test below. A detached new
        // parent passes null and so takes the subtree out of the world.
        SetInWorld(newParent->world_);
    } else if (auto* w = World::Current()) {
        // AddRoot runs the activation change from outside the world; without this it would compare
        // against the object already detached from its old (perhaps inactive) parent.
        if (!was) SetInWorld(nullptr);
        w->AddRoot(self);  // AddRoot handles activation
        if (worldPositionStays) setPosition(oldPos);
        return;
    }
    // Placed before activation, so callbacks run from here see the final position.
    if (worldPositionStays) setPosition(oldPos);
    bool now = activeInHierarchy();
    if (was != now) RunActivation(now);
}

void SceneObject::AddChild(std::shared_ptr<SceneObject> child) {
    if (!child) return;
    child->SetParent(this, false);
}

SceneObject* SceneObject::root() {
    auto* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (auto* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// Empty parts are skipped, so "A//B" equals "A/B" and a leading slash still searches from this
// object. An empty path returns this object; a missing name or a step above the root gives null.
SceneObject* SceneObject::Find(std::string_view path) {
    SceneObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            continue;
        }
        SceneObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) next = cur->NthChildNamed(part);
        cur = next;
    }
    return cur;
}

// "Name[k]": the k-th live child (from 0) of that name, for rows and cells that share one name.
SceneObject* SceneObject::NthChildNamed(std::string_view part) {
    if (part.size() < 4 || part.back() != ']') return nullptr;
    auto open = part.rfind('[');
    // Rejects empty brackets: in "AB[]" open is 2, and 4 > 3. For "B[12]" open is 1 and the digits
    // are 5 - 1 - 2 = 2 characters long.
    if (open == std::string_view::npos || open == 0 || open + 2 > part.size() - 1) return nullptr;
    std::string_view name = part.substr(0, open), digits = part.substr(open + 1, part.size() - open - 2);
    size_t index = 0;
    for (char c : digits) {
        // The limit is tested before multiplying, so index never exceeds 1000009 and cannot
        // overflow.
        if (c < '0' || c > '9' || index > 100000) return nullptr;
        index = index * 10 + static_cast<size_t>(c - '0');
    }
    for (auto& ch : children_) {
        if (ch->destroyed_ || ch->name_ != name) continue;
        if (index-- == 0) return ch.get();
    }
    return nullptr;
}

// Searches depth first: a match deep under the first child wins over a direct second child. This
// object's own name is not considered.
SceneObject* SceneObject::FindDeep(std::string_view name) {
    for (auto& ch : children_) {
        if (ch->destroyed_) continue;
        if (ch->name_ == name) return ch.get();
        if (auto* f = ch->FindDeep(name)) return f;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (auto* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

void SceneObject::Attach(std::shared_ptr<Component> c) {
    c->object_ = this;
    if (!c->type_) c->type_ = TypeRegistry::Get().FindByType(typeid(*c));
    // Stored as a copy, so the local pointer keeps the component alive through the callbacks
    // below. On an inactive object they wait for RunActivation.
    components_.push_back(c);
    if (activeInHierarchy()) {
        c->awoken_ = true;
        GuardedCall("Awake", c.get(), [&] { c->Awake(); });
        if (c->enabled_ && !c->destroyed_ && activeInHierarchy()) {
            c->enabledCalled_ = true;
            GuardedCall("OnEnable", c.get(), [&] { c->OnEnable(); });
        }
    }
}

std::shared_ptr<Component> SceneObject::sharedComponent(const Component* c) const {
    for (auto& p : components_)
        if (p.get() == c) return p;
    return nullptr;
}

void SceneObject::RemoveComponent(Component* c) {
    if (auto* w = World::Current()) w->ScheduleDestroy(c);
}

// A default RectTransform on the 640 x 1136 canvas has both anchors at (320, 568), size 100 x 100,
// rectangle (-50, -50, 100, 100) and a translation of (320, 568).
Placement SceneObject::PlaceChild(const Placement& parent, const RectTransform& rt) {
    const Rect& p = parent.rect;
    Vec2 aMin{p.x + rt.anchorMin.x * p.w, p.y + rt.anchorMin.y * p.h};
    Vec2 aMax{p.x + rt.anchorMax.x * p.w, p.y + rt.anchorMax.y * p.h};
    // sizeDelta adds to the span between the anchors: with equal anchors it is the size itself,
    // while -20 across a full 640 span gives 620.
    Vec2 size{aMax.x - aMin.x + rt.sizeDelta.x, aMax.y - aMin.y + rt.sizeDelta.y};
    Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * rt.pivot.x + rt.anchoredPosition.x,
                  aMin.y + (aMax.y - aMin.y) * rt.pivot.y + rt.anchoredPosition.y};
    Placement out;
    out.rect = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    // The local origin is the pivot, and a point is scaled, then rotated, then moved, so scale and
    // rotation act around the pivot.
    Affine local = Affine::Translate(pivotPos);
    if (rt.localRotation != 0) local = local * Affine::Rotate(rt.localRotation);
    if (rt.localScale.x != 1 || rt.localScale.y != 1) local = local * Affine::Scale({rt.localScale.x, rt.localScale.y});
    out.world = parent.world * local;
    return out;
}

static Placement canvasPlacement() { return {{0, 0, kCanvasWidth, kCanvasHeight}, {}}; }

Placement SceneObject::placement() const {
    Placement parent = parent_ ? parent_->placement() : canvasPlacement();
    return PlaceChild(parent, rect_);
}

Rect SceneObject::parentRect() const { return parent_ ? parent_->placement().rect : canvasPlacement().rect; }

Vec2 SceneObject::position() const { return placement().world.apply({0, 0}); }

// The inverse of the parent's transform takes the canvas point into the parent's space, where the
// anchors are measured.
void SceneObject::setPosition(Vec2 canvasPoint) {
    Placement parent = parent_ ? parent_->placement() : canvasPlacement();
    setLocalPosition(parent.world.inverse().apply(canvasPoint));
}

// Repeats the pivot arithmetic of PlaceChild without building a transform; the two must stay in
// step.
Vec2 SceneObject::localPosition() const {
    Rect p = parentRect();
    Vec2 aMin{p.x + rect_.anchorMin.x * p.w, p.y + rect_.anchorMin.y * p.h};
    Vec2 aMax{p.x + rect_.anchorMax.x * p.w, p.y + rect_.anchorMax.y * p.h};
    return {aMin.x + (aMax.x - aMin.x) * rect_.pivot.x + rect_.anchoredPosition.x,
            aMin.y + (aMax.y - aMin.y) * rect_.pivot.y + rect_.anchoredPosition.y};
}

// Shifts by the difference, leaving anchors and size alone: from (320, 568) to (400, 568) adds
// (80, 0) to anchoredPosition.
void SceneObject::setLocalPosition(Vec2 p) {
    Vec2 current = localPosition();
    rect_.anchoredPosition = rect_.anchoredPosition + (p - current);
}

// All four corners are needed because of rotation: a 100 x 100 square turned by 45 degrees has a
// box about 141 wide.
Rect SceneObject::screenRect() const {
    Placement pl = placement();
    const Rect& r = pl.rect;
    Vec2 c[4] = {pl.world.apply({r.x, r.y}), pl.world.apply({r.x + r.w, r.y}), pl.world.apply({r.x, r.y + r.h}),
                 pl.world.apply({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SceneObject::Destroy() {
    if (auto* w = World::Current()) w->ScheduleDestroy(this);
}

void SceneObject::DontDestroyOnLoad() {
    // persistent() reads the flag of the root alone, so the root is passed on, and a child moved
    // to another tree follows that tree's root.
    if (auto* w = World::Current()) w->MakePersistent(root());
}

bool SceneObject::persistent() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->persistent_;
}

}  // namespace engine
