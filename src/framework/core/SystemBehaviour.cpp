/*
 * Resolves the component's scene object through a kept handle, and lets the placement and
 * activation helpers do nothing when there is none.
 */
#include "framework/core/SystemBehaviour.h"

#include "engine/core/Registry.h"

namespace Client::Framework {

engine::SceneObject* SystemBehaviour::cachedSceneObject() {
    if (auto* o = cachedObject_.get()) return o;
    // The handle is filled only from a live object, so an empty one is tried again on the next
    // call.
    if (auto* o = sceneObject(); o && !o->destroyed()) cachedObject_ = o->handle();
    return cachedObject_.get();
}

engine::RectTransform* SystemBehaviour::cachedTransform() {
    auto* o = cachedSceneObject();
    return o ? &o->rect() : nullptr;
}

void SystemBehaviour::SetActive(bool sw) {
    if (auto* o = cachedSceneObject()) o->SetActive(sw);
}

void SystemBehaviour::InitializeTransform() {
    auto* o = cachedSceneObject();
    if (!o) return;
    o->setLocalPosition({0, 0});
    o->rect().localScale = {1, 1, 1};
    // Identity in world terms: undo whatever rotation the parents add.
    float parentRotation = 0;
    // Rotations add up along the parent chain: parents at 30 and 15 give a local -45, which sums
    // to 0.
    for (auto* p = o->parent(); p; p = p->parent()) parentRotation += p->rect().localRotation;
    o->rect().localRotation = -parentRotation;
}

LUMIROSE_COMPONENT(SystemBehaviour, "SystemBehaviour") {
    t.op("Initialize", &SystemBehaviour::Initialize);
    t.op("SetActive", static_cast<void (SystemBehaviour::*)(bool)>(&SystemBehaviour::SetActive));
}

}  // namespace Client::Framework
