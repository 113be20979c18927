#pragma once
#include <functional>

#include "engine/core/Routine.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

// The hidden host that runs the deferred calls' frame routines; it survives scene loads.
class DeferredCallHost : public SystemBehaviour {};

// Runs an action after one frame or after some seconds of scaled game time.
class DeferredCall {
public:
    static engine::RoutineHandle CallWaitForOneFrame(std::function<void()> action);
    // seconds <= 0 runs the action at once and returns no handle.
    static engine::RoutineHandle CallWaitForSeconds(float seconds, std::function<void()> action);
    // A stopped routine never runs its action; an empty handle is ignored.
    static void CallStopWait(const engine::RoutineHandle& handle);
    static DeferredCallHost* Host();
};

}  // namespace Client::Framework
