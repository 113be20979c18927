/*
 * Turns changes of a component's enabled flag into lifecycle calls and links the component to its
 * object, its world and the world's routines. The flags awoken_ and enabledCalled_ record which
 * calls were made, so setEnabled runs Awake at most once and alternates OnEnable with OnDisable.
 */
#include "engine/core/Component.h"

#include "engine/core/Guarded.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

RectTransform& Component::rectTransform() const { return object_->rect(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already stored, so switching a component on an inactive object is remembered but
    // makes no call.
    if (!object_ || !object_->activeInHierarchy() || destroyed_) return;
    if (on) {
        if (!awoken_) {
            awoken_ = true;
            GuardedCall("Awake", this, [&] { Awake(); });
        }
        // Awake may have switched the component off again, in which case OnEnable is skipped.
        if (enabled_ && !enabledCalled_) {
            enabledCalled_ = true;
            GuardedCall("OnEnable", this, [&] { OnEnable(); });
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        GuardedCall("OnDisable", this, [&] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

Engine* Component::engine() const {
    auto* world = object_ ? object_->world() : nullptr;
    return world ? world->engine() : nullptr;
}

World* Component::world() const { return object_ ? object_->world() : nullptr; }

std::string Component::typeName() const { return type_ ? type_->name : std::string("Component"); }

RoutineHandle Component::StartRoutine(Routine routine) {
    auto* world = World::Current();
    if (!world || destroyed_) return {};
    return world->routines().Start(std::move(routine), shared_from_this());
}

void Component::StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() {
    if (auto* world = World::Current()) world->routines().StopOwnedBy(this);
}

}  // namespace engine
