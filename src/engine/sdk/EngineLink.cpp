/*
 * Lets SDK services have their work run by the engine later, through a mutex-guarded queue, timers
 * on an accumulated clock, and engine hooks tied to a service's lifetime. Queued calls, due timers
 * and quit callbacks go through Guarded, so one that throws is logged and the next still runs.
 * Hooks hold only a weak reference to the link's alive flag and do nothing once the link is
 * destroyed.
 */
#include "engine/sdk/EngineLink.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine::sdk {

void MainQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
}

void MainQueue::Drain() {
    std::vector<std::function<void()>> now;
    {
        // The lock covers only the swap. A callback may therefore call Post without deadlocking on
        // the mutex; its call lands in the emptied pending_.
        std::lock_guard lock(mutex_);
        now.swap(pending_);
    }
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
    timers_.push_back({clock_ + std::max(0.0, seconds), std::move(fn)});
}

void Timers::Advance(double dt) {
    clock_ += dt;
    // Due timers are moved out before any runs, since a callback may call After or Clear and
    // change timers_. They fire in the order they were added, not by due time.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        // The tolerance absorbs rounding in the summed frame times: ten steps of 0.1 add up to
        // slightly less than 1, yet a one-second timer fires on the tenth.
        if (it->at <= clock_ + 1e-9) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : due) Guarded("sdk timer", t.fn);
}

void Guarded(std::string_view where, const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(where) + ": a callback threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(where) + ": a callback threw");
    }
}

EngineLink::EngineLink(Engine& engine) : engine_(engine) {
    std::weak_ptr<bool> alive = alive_;
    engine_.AddQuitHook([this, alive] {
        if (alive.lock()) engineQuit_ = true;
    });
}

// A hook that is running holds a locked copy of the flag, so releasing it is not enough; the value
// must change too.
EngineLink::~EngineLink() { *alive_ = false; }

bool EngineLink::headless() const { return engine_.options().headless; }

void EngineLink::OnFrame(std::function<void(float)> fn) {
    std::weak_ptr<bool> alive = alive_;
    engine_.AddBeforeUpdateHook([alive, fn = std::move(fn)] {
        auto a = alive.lock();
        if (a && *a) fn(Time::unscaledDeltaTime());
    });
}

void EngineLink::OnQuit(std::function<void()> fn) {
    std::weak_ptr<bool> alive = alive_;
    engine_.AddQuitHook([alive, fn = std::move(fn)] {
        auto a = alive.lock();
        if (a && *a) Guarded("shutdown", fn);
    });
}

void EngineLink::OnPause(std::function<void(bool)> fn) {
    std::weak_ptr<bool> alive = alive_;
    engine_.AddPauseHook([alive, fn = std::move(fn)](bool paused) {
        auto a = alive.lock();
        if (a && *a) fn(paused);
    });
}

void EngineLink::OnOverlay(std::function<void(Renderer*)> fn) {
    std::weak_ptr<bool> alive = alive_;
    engine_.AddOverlayHook([alive, fn = std::move(fn)](Renderer* r) {
        auto a = alive.lock();
        if (a && *a) fn(r);
    });
}

void EngineLink::OnEvent(std::function<bool(const void*)> fn) {
    std::weak_ptr<bool> alive = alive_;
    engine_.AddEventHook([alive, fn = std::move(fn)](const void* e) {
        auto a = alive.lock();
        return a && *a && fn(e);
    });
}

}  // namespace engine::sdk
