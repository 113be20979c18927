/*
 * Keeps tweens in reusable slots, steps them in play order, and carries out kill, complete and
 * restart requests, which may come from the tweens' own callbacks. A request on an idle tween acts
 * at once; on a running one it is noted in the slot, and Settle acts on it when the step ends. A
 * released slot becomes free for reuse only in Compact, at the end of Update. Handles name a slot
 * by index and generation, and Resolve turns away stale ones.
 */
#include "engine/tween/TweenManager.h"

#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

TweenHandle TweenManager::Add(Tween tween) {
    tween.ResetProgress();
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        slots_.back().index = index;
    }
    Slot& slot = slots_[index];
    slot.tween = std::move(tween);
    slot.used = true;
    slot.paused = false;
    slot.running = false;
    slot.pending = Pending::None;
    // During an update the index waits in added_, so the loop over order_ neither grows nor steps
    // the new tween this frame.
    ++active_;
    (updating_ ? added_ : order_).push_back(index);
    return TweenHandle(this, lifetime_.watch(), index, slot.generation);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    updating_ = true;
    for (size_t i = 0; i < order_.size(); ++i) {
        Slot& slot = slots_[order_[i]];
        if (!slot.used || slot.paused || slot.running) continue;
        if (slot.tween.Lost()) {
            Release(slot);
            continue;
        }
        float step = slot.tween.unscaledTime() ? unscaledDeltaTime : deltaTime;
        Run(slot, [step](Tween& t) { t.Update(step); });
    }
    // Cleared before Compact, which does nothing while it is set. The added tweens join order_
    // first, so one played and killed within this update leaves the list before its slot becomes
    // free.
    updating_ = false;
    order_.insert(order_.end(), added_.begin(), added_.end());
    added_.clear();
    Compact();
}

// ---- Every tween -----------------------------------------------------------------------------------

template <class Fn>
void TweenManager::ForEachUsed(Fn&& fn) {
    // Tweens played by the callbacks this runs are left alone.
    size_t listed = order_.size(), fresh = added_.size();
    // Walked by index because a callback's Add may reallocate the list. A slot released midway
    // fails the used test and cannot hold a new tween yet, as it is not in free_ before Compact.
    for (size_t i = 0; i < listed; ++i)
        if (Slot& s = slots_[order_[i]]; s.used) fn(s);
    for (size_t i = 0; i < fresh && i < added_.size(); ++i)
        if (Slot& s = slots_[added_[i]]; s.used) fn(s);
}

void TweenManager::PauseAll() {
    ForEachUsed([](Slot& s) { s.paused = true; });
}

void TweenManager::PlayAll() {
    ForEachUsed([](Slot& s) { s.paused = false; });
}

void TweenManager::RestartAll() {
    ForEachUsed([this](Slot& s) { Request(s, Pending::Restart); });
}

void TweenManager::CompleteAll() {
    ForEachUsed([this](Slot& s) { Request(s, Pending::Complete); });
}

void TweenManager::KillAll(bool complete) {
    ForEachUsed([this, complete](Slot& s) { Request(s, complete ? Pending::Complete : Pending::Kill); });
}

int TweenManager::Kill(const SceneObject* target, bool complete) {
    // Null would otherwise match tweens whose Target() is null.
    if (!target) return 0;
    int n = 0;
    ForEachUsed([&](Slot& s) {
        if (s.tween.Target() != target) return;
        ++n;
        Request(s, complete ? Pending::Complete : Pending::Kill);
    });
    return n;
}

int TweenManager::Complete(const SceneObject* target) { return Kill(target, true); }

size_t TweenManager::ActiveCount() const { return active_; }

size_t TweenManager::PlayingCount() const {
    size_t n = 0;
    for (auto* list : {&order_, &added_})
        for (uint32_t i : *list)
            if (slots_[i].used && !slots_[i].paused) ++n;
    return n;
}

// ---- One tween -------------------------------------------------------------------------------------

TweenManager::Slot* TweenManager::Resolve(const TweenHandle& h) {
    // A handle to slot 3 with generation 1 stops matching once that tween is released and the slot
    // moves to generation 2, even if a new tween then takes slot 3.
    if (h.generation_ == 0 || h.index_ >= slots_.size()) return nullptr;
    Slot& s = slots_[h.index_];
    return s.used && s.generation == h.generation_ ? &s : nullptr;
}

const TweenManager::Slot* TweenManager::Resolve(const TweenHandle& h) const {
    return const_cast<TweenManager*>(this)->Resolve(h);
}

bool TweenManager::IsActive(const TweenHandle& h) const { return Resolve(h) != nullptr; }

bool TweenManager::IsPlaying(const TweenHandle& h) const {
    const Slot* s = Resolve(h);
    return s && !s->paused;
}

// The pointer leads into the slot, so it must not be kept: after a release the same place holds an
// empty tween, later perhaps another one.
const Tween* TweenManager::Find(const TweenHandle& h) const {
    const Slot* s = Resolve(h);
    return s ? &s->tween : nullptr;
}

void TweenManager::Kill(const TweenHandle& h, bool complete) {
    if (Slot* s = Resolve(h)) Request(*s, complete ? Pending::Complete : Pending::Kill);
}

void TweenManager::Complete(const TweenHandle& h) {
    if (Slot* s = Resolve(h)) Request(*s, Pending::Complete);
}

void TweenManager::SetPaused(const TweenHandle& h, bool paused) {
    if (Slot* s = Resolve(h)) s->paused = paused;
}

void TweenManager::Restart(const TweenHandle& h) {
    if (Slot* s = Resolve(h)) Request(*s, Pending::Restart);
}

// ---- Slots -----------------------------------------------------------------------------------------

template <class Fn>
void TweenManager::Run(Slot& slot, Fn&& fn) {
    slot.running = true;
    if (!GuardedCall("tween: a callback failed, the tween is dropped", nullptr, [&] { fn(slot.tween); }))
        slot.pending = Pending::Kill;
    // Must be cleared before Settle: with it still set, Release would only note another kill and
    // the tween would stay.
    slot.running = false;
    Settle(slot);
}

// Carries out what callbacks asked of the tween while it ran, then drops it once it has finished.
void TweenManager::Settle(Slot& slot) {
    if (!slot.used) return;
    Pending what = slot.pending;
    // Cleared before acting, since completing goes through Run and back into Settle. If a callback
    // completes its own tween, the first Settle takes Complete and the nested one finds None and
    // releases the finished tween.
    slot.pending = Pending::None;
    switch (what) {
        case Pending::Kill:
            Release(slot);
            return;
        case Pending::Complete:
            Request(slot, Pending::Complete);
            return;
        case Pending::Restart:
            Request(slot, Pending::Restart);
            return;
        case Pending::None:
            break;
    }
    if (slot.tween.IsComplete() || slot.tween.Lost()) Release(slot);
}

void TweenManager::Request(Slot& slot, Pending what) {
    // A noted Kill is final; otherwise the latest request wins. Complete then Restart leaves
    // Restart, while Kill then Restart leaves Kill.
    if (slot.running) {
        // The tween is inside its own step: stop that step and finish the work right after it.
        if (slot.pending != Pending::Kill) slot.pending = what;
        slot.tween.RequestStop();
        return;
    }
    switch (what) {
        case Pending::Kill:
            Release(slot);
            return;
        case Pending::Complete:
            Run(slot, [](Tween& t) { t.Complete(); });
            // Settle may leave the slot in use, for instance when a callback asked for a restart
            // during completion. It is released here all the same, so completing ends the tween.
            if (slot.used && !slot.running) Release(slot);
            return;
        case Pending::Restart:
            slot.tween.Rewind();
            slot.paused = false;
            return;
        case Pending::None:
            return;
    }
}

void TweenManager::Release(Slot& slot) {
    if (!slot.used) return;
    if (slot.running) {
        Request(slot, Pending::Kill);
        return;
    }
    slot.used = false;
    slot.paused = false;
    slot.pending = Pending::None;
    // Generation 0 marks a handle that refers to nothing, so the counter wraps to 1.
    if (++slot.generation == 0) slot.generation = 1;
    --active_;
    // The tween (and what its callbacks hold) goes now, not when the slot is next used.
    Tween gone = std::move(slot.tween);
    slot.tween = Tween();
    // The old tween is destroyed on return, after this line, so anything its destruction calls
    // back into finds the slot already released.
    released_.push_back(slot.index);
}

void TweenManager::Compact() {
    if (released_.empty() || updating_) return;
    // Indices leave order_ before they enter free_; otherwise a reused slot would be listed twice
    // and stepped twice a frame. With order_ 0, 3, 5 and slot 3 released, the list becomes 0, 5,
    // and the next Add puts 3 at the end.
    std::erase_if(order_, [this](uint32_t i) { return !slots_[i].used; });
    free_.insert(free_.end(), released_.begin(), released_.end());
    released_.clear();
}

// ---- Handles ---------------------------------------------------------------------------------------

TweenManager* TweenHandle::manager() const { return alive_ ? manager_ : nullptr; }

bool TweenHandle::IsActive() const {
    auto* m = manager();
    return m && m->IsActive(*this);
}
bool TweenHandle::IsPlaying() const {
    auto* m = manager();
    return m && m->IsPlaying(*this);
}
// Also 0 for a tween that is gone; IsActive tells that from one that has not advanced.
double TweenHandle::Elapsed() const {
    auto* m = manager();
    const Tween* t = m ? m->Find(*this) : nullptr;
    return t ? t->Elapsed() : 0.0;
}
int64_t TweenHandle::CompletedLoops() const {
    auto* m = manager();
    const Tween* t = m ? m->Find(*this) : nullptr;
    return t ? t->CompletedLoops() : 0;
}
void TweenHandle::Kill(bool complete) const {
    if (auto* m = manager()) m->Kill(*this, complete);
}
void TweenHandle::Complete() const {
    if (auto* m = manager()) m->Complete(*this);
}
void TweenHandle::Pause() const {
    if (auto* m = manager()) m->SetPaused(*this, true);
}
void TweenHandle::Play() const {
    if (auto* m = manager()) m->SetPaused(*this, false);
}
// Does nothing for a finished tween, whose slot no longer matches the handle.
void TweenHandle::Restart() const {
    if (auto* m = manager()) m->Restart(*this);
}

}  // namespace engine
