/*
 * Owns the object trees and drives component callbacks through each frame. The passes take a
 * snapshot of the active components, then test each one again just before its call, since an
 * earlier callback may have disabled or destroyed it. Destruction and scene changes asked for
 * during a frame are queued for EndFrame, while DestroyNow and LoadSceneNow act at once. A new
 * world becomes the process's current one and hands that place back to its predecessor when
 * destroyed, so nested worlds must go in reverse order of creation.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"

namespace engine {

World::World(Engine* engine) : engine_(engine), previous_(Process().world) {
    Process().world = this;
    RoutineScheduler::SetCurrent(&routines_);
}

World::~World() {
    // Destroy everything while this world is still the current one, so OnDestroy sees a valid world.
    Process().world = this;
    RoutineScheduler::SetCurrent(&routines_);
    // DestroyTree takes each root out of the member lists through RemoveRoot, so the loop needs a
    // copy.
    auto all = sceneRoots_;
    all.insert(all.end(), persistentRoots_.begin(), persistentRoots_.end());
    for (auto& r : all) DestroyTree(r.get());
    sceneRoots_.clear();
    persistentRoots_.clear();
    routines_.Clear();
    Process().world = previous_;
    RoutineScheduler::SetCurrent(previous_ ? &previous_->routines_ : nullptr);
}

World* World::Current() { return Process().world; }
World& World::Get() { return *Process().world; }

void World::AddRoot(std::shared_ptr<SceneObject> root) {
    if (!root) return;
    // Activity is compared before and after joining the world, so RunActivation is called only
    // when it changed.
    bool was = root->activeInHierarchy();
    root->parent_ = nullptr;
    if (root->persistent_)
        persistentRoots_.push_back(root);
    else
        sceneRoots_.push_back(root);
    root->SetInWorld(this);
    bool now = root->activeInHierarchy();
    if (was != now) root->RunActivation(now);
}

void World::RemoveRoot(SceneObject* root) {
    auto pred = [root](auto& p) { return p.get() == root; };
    std::erase_if(sceneRoots_, pred);
    std::erase_if(persistentRoots_, pred);
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    out.reserve(sceneRoots_.size() + persistentRoots_.size());
    for (auto& r : sceneRoots_)
        if (!r->destroyed_) out.push_back(r.get());
    for (auto& r : persistentRoots_)
        if (!r->destroyed_) out.push_back(r.get());
    return out;
}

std::vector<SceneObject*> World::RootsInDrawOrder() const {
    auto roots = Roots();
    // The sort is stable, so equal orders keep their Roots() sequence: 5, 0, 5 becomes 0, the
    // first 5, the second 5.
    std::stable_sort(roots.begin(), roots.end(),
                     [](SceneObject* a, SceneObject* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

void World::MakePersistent(SceneObject* root) {
    if (!root || root->persistent_) return;
    root->persistent_ = true;
    // An object that is not a scene root only gets the flag, which AddRoot reads when it chooses a
    // list.
    auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [root](auto& p) { return p.get() == root; });
    if (it != sceneRoots_.end()) {
        persistentRoots_.push_back(*it);
        sceneRoots_.erase(it);
    }
}

// A later request in the same frame replaces the earlier one, and an empty name counts as no
// request.
void World::RequestLoadScene(std::string name) { pendingScene_ = std::move(name); }

void World::UnloadScene() {
    auto roots = sceneRoots_;
    for (auto& r : roots) DestroyTree(r.get());
    sceneRoots_.clear();
}

bool World::LoadSceneNow(const std::string& name) {
    // The old scene goes first, so a missing or failing builder does not bring its objects back.
    UnloadScene();
    sceneName_ = name;
    if (!builder_) {
        Log::Error("no scene builder: cannot load scene " + name);
        return false;
    }
    return builder_(name, *this);
}

void World::CollectActive(SceneObject* obj, std::vector<std::shared_ptr<Component>>& out) const {
    // An inactive object hides its whole subtree. An object's components are listed before those
    // of its children, and the shared pointers keep them in memory through the pass even if a
    // callback destroys them.
    if (!obj->active_ || obj->destroyed_) return;
    for (auto& c : obj->components_)
        if (c->enabled_ && !c->destroyed_) out.push_back(c);
    for (auto& ch : obj->children_) CollectActive(ch.get(), out);
}

void World::RunStartAndUpdate() {
    std::vector<std::shared_ptr<Component>> active;
    for (auto* r : Roots()) CollectActive(r, active);
    for (auto& c : active) {
        if (!c->started_ && c->isActiveAndEnabled()) {
            // Set before the call, so a Start that fails is not run again.
            c->started_ = true;
            GuardedCall("Start", c.get(), [&] { c->Start(); });
        }
    }
    // The second loop makes sure that the Start calls of this snapshot come before the first
    // Update. A component created by one of these callbacks is not in the list and waits for the
    // next pass.
    for (auto& c : active)
        if (c->started_ && c->isActiveAndEnabled()) GuardedCall("Update", c.get(), [&] { c->Update(); });
}

void World::RunRoutines() { routines_.Tick(Time::deltaTime(), Time::unscaledDeltaTime()); }

// The started_ test keeps a component created during Update from getting LateUpdate ahead of its
// Start.
void World::RunLateUpdate() {
    std::vector<std::shared_ptr<Component>> active;
    for (auto* r : Roots()) CollectActive(r, active);
    for (auto& c : active)
        if (c->started_ && c->isActiveAndEnabled()) GuardedCall("LateUpdate", c.get(), [&] { c->LateUpdate(); });
}

void World::RunGUI() {
    std::vector<std::shared_ptr<Component>> active;
    for (auto* r : RootsInDrawOrder()) CollectActive(r, active);
    for (auto& c : active)
        if (c->isActiveAndEnabled()) GuardedCall("OnGUI", c.get(), [&] { c->OnGUI(); });
}

void World::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    std::vector<std::shared_ptr<Component>> active;
    for (auto* r : Roots()) CollectActive(r, active);
    for (auto& c : active)
        if (c->isActiveAndEnabled()) GuardedCall("OnApplicationPause", c.get(), [&] { c->OnApplicationPause(paused); });
}

void World::Quit() {
    std::vector<std::shared_ptr<Component>> active;
    for (auto* r : Roots()) CollectActive(r, active);
    // Only destruction rules a component out here: one disabled by an earlier quit handler still
    // gets the call.
    for (auto& c : active)
        if (!c->destroyed_) GuardedCall("OnApplicationQuit", c.get(), [&] { c->OnApplicationQuit(); });
}

void World::ScheduleDestroy(SceneObject* obj) {
    // pendingDestroy_ keeps an object from being queued twice.
    if (!obj || obj->destroyed_ || obj->pendingDestroy_) return;
    obj->pendingDestroy_ = true;
    destroyQueue_.push_back(obj->handle());
}

void World::ScheduleDestroy(Component* c) {
    if (!c || c->destroyed_) return;
    // Components carry no pending mark; one queued twice is skipped the second time by the
    // destroyed_ test in EndFrame. The weak pointer does not prolong its life.
    componentDestroyQueue_.push_back(c->weak_from_this());
}

void World::DestroyNow(SceneObject* obj) {
    if (!obj || obj->destroyed_) return;
    DestroyTree(obj);
}

void World::DestroyTree(SceneObject* obj) {
    if (obj->destroyed_) return;
    // The parent or the root list may hold the last reference, and both let go below; this one
    // keeps the object valid to the end.
    auto keep = obj->shared_from_this();
    if (obj->activeInHierarchy()) obj->RunActivation(false);
    // Children go first, as they were made last.
    auto kids = obj->children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) DestroyTree(it->get());
    for (auto& c : obj->components_) {
        if (c->destroyed_) continue;
        // Routines stop before OnDestroy, which only a component that was awoken receives.
        routines_.StopOwnedBy(c.get());
        if (c->awoken_) GuardedCall("OnDestroy", c.get(), [&] { c->OnDestroy(); });
        c->destroyed_ = true;
    }
    obj->destroyed_ = true;
    obj->DetachFromParent();
    RemoveRoot(obj);
    obj->world_ = nullptr;
}

void World::EndFrame() {
    for (auto& w : componentDestroyQueue_) {
        auto c = w.lock();
        if (!c || c->destroyed_) continue;
        if (c->enabledCalled_) {
            // Cleared before the call, so OnDisable is not run twice for the same enabling.
            c->enabledCalled_ = false;
            GuardedCall("OnDisable", c.get(), [&] { c->OnDisable(); });
        }
        routines_.StopOwnedBy(c.get());
        if (c->awoken_) GuardedCall("OnDestroy", c.get(), [&] { c->OnDestroy(); });
        c->destroyed_ = true;
        if (auto* obj = c->object_) std::erase_if(obj->components_, [&](auto& p) { return p == c; });
    }
    componentDestroyQueue_.clear();
    // The queue is taken out first: objects scheduled by an OnDestroy land in the emptied member
    // and wait for the next EndFrame.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& h : queue)
        if (auto* obj = h.get()) DestroyTree(obj);
    for (auto& hook : endOfFrameHooks_) hook();
    if (!pendingScene_.empty()) {
        // Cleared before loading, so a request made while the new scene is built survives until
        // the next EndFrame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
}

SceneObject* World::FindByPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "/Canvas/Panel/Button" gives "Canvas" as the root name and hands "Panel/Button" to Find.
    // Roots may share a name, so the search goes on when one of them lacks the rest.
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto* r : Roots()) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneObject* World::FindByName(std::string_view name) const {
    // Each root is searched to the bottom before the next, so a deep match in the first root wins
    // over a second root of that name.
    for (auto* r : Roots()) {
        if (r->name() == name) return r;
        if (auto* f = r->FindDeep(name)) return f;
    }
    return nullptr;
}

}  // namespace engine
