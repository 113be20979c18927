/*
 * Runs an action later by starting a small coroutine on a shared host component. Host creates that
 * component on first use and keeps a handle to it in the process state, so later calls reuse it.
 * The returned routine handle is what CallStopWait needs to cancel.
 */
#include "framework/core/DeferredCall.h"

#include "engine/core/Process.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace Client::Framework {
namespace {
engine::Routine waitOneFrame(std::function<void()> action) {
    co_await engine::NextFrame{};
    if (action) action();
}
engine::Routine waitSeconds(float seconds, std::function<void()> action) {
    co_await engine::WaitSeconds{seconds};
    if (action) action();
}
}  // namespace

DeferredCallHost* DeferredCall::Host() {
    struct Kept {
        engine::Handle<DeferredCallHost> host;
    };
    auto& host = engine::Process().value_or<Kept>().host;
    // A null handle means no host exists at present, so a new one is built and remembered.
    if (auto* h = host.get()) return h;
    auto obj = engine::SceneObject::New("DeferredCall");
    obj->DontDestroyOnLoad();
    auto* comp = obj->AddComponent<DeferredCallHost>();
    host = comp->handleAs<DeferredCallHost>();
    return comp;
}

engine::RoutineHandle DeferredCall::CallWaitForOneFrame(std::function<void()> action) {
    return Host()->StartRoutine(waitOneFrame(std::move(action)));
}

engine::RoutineHandle DeferredCall::CallWaitForSeconds(float seconds, std::function<void()> action) {
    if (seconds <= 0) {
        // The action finishes before the caller receives the empty handle, so it cannot be
        // cancelled.
        if (action) action();
        return {};
    }
    return Host()->StartRoutine(waitSeconds(seconds, std::move(action)));
}

void DeferredCall::CallStopWait(const engine::RoutineHandle& handle) {
    if (!handle.empty()) handle.Stop();
}

LUMIROSE_COMPONENT(DeferredCallHost, "DeferredCallHost") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
