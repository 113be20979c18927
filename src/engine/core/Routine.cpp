/*
 * Runs coroutines a step at a time, once per frame at most. StartEntry wraps a coroutine in a
 * shared entry and runs it to its first wait; Tick then tests each entry's owner and wait, resumes
 * those that are due and passes control up the chain of routines awaiting them. Stopping only sets
 * a flag, and the sweep at the end of Tick destroys the coroutines.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Tick stops a routine that fails this test for good, so deactivating the owner's object ends its
// routines, not pauses them. A routine started without an owner passes.
bool ownerAlive(const detail::RoutineEntry& e) {
    if (!e.hasOwner) return true;
    auto owner = e.owner.lock();
    if (!owner || owner->destroyed()) return false;
    auto* obj = owner->sceneObject();
    return obj && obj->activeInHierarchy();
}
}  // namespace

// Returning normally takes the coroutine to its final suspend, so Resume marks it finished and a
// waiting parent goes on as after a normal end.
void Routine::promise_type::unhandled_exception() {
    std::shared_ptr<Component> owner = entry ? entry->owner.lock() : nullptr;
    ReportFault("frame routine failed", std::current_exception(), owner.get());
}

Routine::promise_type::ChildAwait Routine::promise_type::await_transform(Routine child) {
    auto* scheduler = RoutineScheduler::Current();
    wait = detail::WaitKind::Child;
    if (!scheduler || !child.valid()) {
        // With nothing to wait for, the parent just waits a frame.
        wait = detail::WaitKind::Frame;
        return {};
    }
    std::weak_ptr<Component> owner;
    bool hasOwner = false;
    if (entry) {
        owner = entry->owner;
        hasOwner = entry->hasOwner;
    }
    this->child = scheduler->StartEntry(std::move(child), owner, hasOwner);
    if (this->child->finished) {
        wait = detail::WaitKind::None;
        return {true};
    }
    // A weak link, since the parent's promise already owns the child; two strong ones would keep
    // both alive.
    if (entry) this->child->waiter = entry->weak_from_this();
    return {};
}

bool RoutineHandle::running() const {
    auto e = entry_.lock();
    return e && !e->stopped && !e->finished;
}

void RoutineHandle::Stop() const {
    // The routine it is awaiting stops with it, and so on down the chain.
    for (auto e = entry_.lock(); e && !e->stopped;) {
        e->stopped = true;
        // The handle is empty once Tick has destroyed the coroutine, and its promise went with it.
        e = e->handle ? e->handle.promise().child : nullptr;
    }
}

RoutineScheduler* RoutineScheduler::Current() { return Process().routines; }
void RoutineScheduler::SetCurrent(RoutineScheduler* s) { Process().routines = s; }

void RoutineScheduler::Resume(detail::RoutineEntry& e) {
    auto& p = e.handle.promise();
    p.wait = detail::WaitKind::None;
    // Set before resuming, because await_transform and unhandled_exception read the owner through
    // it.
    p.entry = &e;
    e.lastRunFrame = Time::frameCount();
    e.handle.resume();
    if (e.handle.done()) e.finished = true;
}

// If A awaits B and B awaits C, the end of C resumes B, and A too if B then ends; the climb stops
// at the first routine that waits again.
void RoutineScheduler::ResumeWaiters(detail::RoutineEntry& finished) {
    std::shared_ptr<detail::RoutineEntry> done = finished.shared_from_this();
    while (done->finished) {
        auto w = done->waiter.lock();
        if (!w || w->stopped || w->finished || !w->handle || !ownerAlive(*w)) return;
        auto& p = w->handle.promise();
        if (p.wait != detail::WaitKind::Child || p.child != done) return;
        Resume(*w);
        done = std::move(w);
    }
}

std::shared_ptr<detail::RoutineEntry> RoutineScheduler::StartEntry(Routine routine, std::weak_ptr<Component> owner,
                                                                   bool hasOwner) {
    auto e = std::make_shared<detail::RoutineEntry>();
    e->handle = routine.release();
    e->owner = std::move(owner);
    e->hasOwner = hasOwner;
    if (!e->handle) {
        e->finished = true;
        return e;
    }
    // Like a direct call, the routine runs up to its first wait at once.
    Resume(*e);
    // During Tick new entries are kept apart, so the list being walked does not grow.
    if (!e->finished) (ticking_ ? started_ : entries_).push_back(e);
    return e;
}

RoutineHandle RoutineScheduler::Start(Routine routine, const std::shared_ptr<Component>& owner) {
    auto e = StartEntry(std::move(routine), owner, owner != nullptr);
    return RoutineHandle{e};
}

// Uses up waiting time, so call it once per frame: a 0.05 s wait at 0.02 s frames leaves 0.03,
// 0.01, then -0.01, and is over on the third.
bool RoutineScheduler::Ready(detail::RoutineEntry& e, float dt, float unscaledDt) {
    auto& p = e.handle.promise();
    switch (p.wait) {
        case detail::WaitKind::None:
        case detail::WaitKind::Frame:
            return true;
        case detail::WaitKind::Seconds:
            p.remaining -= dt;
            return p.remaining <= 0;
        case detail::WaitKind::Realtime:
            p.remaining -= unscaledDt;
            return p.remaining <= 0;
        case detail::WaitKind::Until:
            return !p.predicate || p.predicate();
        case detail::WaitKind::While:
            return !p.predicate || !p.predicate();
        case detail::WaitKind::Child:
            return !p.child || p.child->finished || p.child->stopped;
    }
    return true;
}

void RoutineScheduler::Tick(float dt, float unscaledDt) {
    ticking_ = true;
    const int64_t frame = Time::frameCount();
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto e = entries_[i];
        if (e->stopped || e->finished) continue;
        if (!ownerAlive(*e)) {
            e->stopped = true;
            continue;
        }
        // Started (or already resumed) this frame: its wait begins with the next frame.
        if (e->lastRunFrame == frame) continue;
        if (!Ready(*e, dt, unscaledDt)) continue;
        Resume(*e);
        // Whoever awaited it goes on in the same frame, as after a call.
        ResumeWaiters(*e);
    }
    ticking_ = false;
    std::erase_if(entries_, [](const auto& e) {
        if (e->stopped || e->finished) {
            if (e->handle) {
                // Destroyed here because a parent's promise may still hold the entry; clearing the
                // handle keeps the entry's destructor from destroying it again.
                e->handle.destroy();
                e->handle = {};
            }
            return true;
        }
        return false;
    });
    for (auto& e : started_) entries_.push_back(std::move(e));
    started_.clear();
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    auto stop = [owner](const std::shared_ptr<detail::RoutineEntry>& e) {
        if (e->hasOwner) {
            auto o = e->owner.lock();
            // An expired owner counts as a match, as it can no longer be compared.
            if (!o || o.get() == owner) e->stopped = true;
        }
    };
    for (auto& e : entries_) stop(e);
    for (auto& e : started_) stop(e);
}

void RoutineScheduler::Clear() {
    entries_.clear();
    started_.clear();
}

}  // namespace engine
