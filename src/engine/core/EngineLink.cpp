/*
 * Carries outside calls into the engine's frame through a locked queue, a list of delayed calls,
 * and hooks placed on the engine. Queue and timers both move the calls to run out of their member
 * lists first, so a running call may post or schedule more. Hook connections gather in hooks_,
 * which holds them for as long as the link lives.
 */
#include "engine/core/EngineLink.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void MainQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
}

void MainQueue::Drain() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(mutex_);
        now.swap(pending_);
    }
    // Runs with the mutex released, because a call that posts again would otherwise lock a mutex
    // its own thread holds.
    for (auto& fn : now) Guarded("sdk event", fn);
}

size_t MainQueue::size() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void MainQueue::Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}

void Timers::After(double seconds, std::function<void()> fn) {
    // A negative delay counts as zero and falls due at the next Advance.
    timers_.push_back({clock_ + std::max(0.0, seconds), std::move(fn)});
}

void Timers::Advance(double dt) {
    clock_ += dt;
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        // With the clock at 1.0, After(0.5) is due at 1.5; the tiny margin lets it fire when
        // summed frame times end just short of that.
        if (it->at <= clock_ + 1e-9) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : due) Guarded("sdk timer", t.fn);
}

EngineLink::EngineLink(Engine& engine) : engine_(engine) {
    hooks_ += engine_.AddQuitHook([this] { engineQuit_ = true; });
}

bool EngineLink::headless() const { return engine_.options().headless; }

void EngineLink::OnFrame(std::function<void(float)> fn) {
    hooks_ += engine_.AddBeforeUpdateHook([fn = std::move(fn)] { fn(Time::unscaledDeltaTime()); });
}

void EngineLink::OnQuit(std::function<void()> fn) {
    hooks_ += engine_.AddQuitHook([fn = std::move(fn)] { Guarded("shutdown", fn); });
}

void EngineLink::OnPause(std::function<void(bool)> fn) { hooks_ += engine_.AddPauseHook(std::move(fn)); }

void EngineLink::OnOverlay(std::function<void(Renderer*)> fn) { hooks_ += engine_.AddOverlayHook(std::move(fn)); }

void EngineLink::OnEvent(std::function<bool(const void*)> fn) {
    hooks_ += engine_.AddEventHook([fn = std::move(fn)](const void* e, bool& consumed) {
        if (fn(e)) consumed = true;
    });
}

}  // namespace engine
