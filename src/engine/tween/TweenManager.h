#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/tween/Tween.h"

namespace engine {

class Engine;
class SceneObject;

// The manager of one engine's tweens (Engine::tweens()): it owns every played tween and updates them once
// per frame.
//
// Ticking: the engine runs Update in its frame before the components' Update, with the frame's scaled
// and unscaled times (each tween picks one, SetUpdate). A tween played in a frame gets its first step in
// the next frame. When the engine shuts down every tween is killed. Handles remember their manager and
// read as inactive once it is gone.
//
// Finished tweens are dropped (their handles read as inactive). A tween whose target was destroyed is
// dropped without its callbacks. A callback may play, kill or complete any tween, its own included;
// work on the tween that is running is done right after its step.
class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    TweenHandle Add(Tween tween);
    void Update(float deltaTime, float unscaledDeltaTime);

    // Every tween at once. PauseAll holds the ones running now; RestartAll puts every tween back to its
    // very beginning, start delay included, and plays it (what the game does when it comes back from
    // the background).
    void PauseAll();
    void PlayAll();
    void RestartAll();
    void CompleteAll();
    void KillAll(bool complete = false);
    // Tweens that belong to an object (its own, not its children's); answers how many.
    int Kill(const SceneObject* target, bool complete = false);
    int Complete(const SceneObject* target);

    [[nodiscard]] size_t ActiveCount() const;   // played and not finished, paused or not
    [[nodiscard]] size_t PlayingCount() const;  // of those, the ones not paused

    // Handle side.
    [[nodiscard]] bool IsActive(const TweenHandle& h) const;
    [[nodiscard]] bool IsPlaying(const TweenHandle& h) const;
    [[nodiscard]] const Tween* Find(const TweenHandle& h) const;
    void Kill(const TweenHandle& h, bool complete);
    void Complete(const TweenHandle& h);
    void SetPaused(const TweenHandle& h, bool paused);
    void Restart(const TweenHandle& h);

private:
    enum class Pending { None, Kill, Complete, Restart };
    struct Slot {
        Tween tween;
        uint32_t index = 0;
        uint32_t generation = 1;
        bool used = false;
        bool paused = false;
        bool running = false;  // inside a call into the tween (its callbacks may reach back here)
        Pending pending = Pending::None;
    };

    Slot* Resolve(const TweenHandle& h);
    [[nodiscard]] const Slot* Resolve(const TweenHandle& h) const;
    template <class Fn>
    void Run(Slot& slot, Fn&& fn);
    void Settle(Slot& slot);
    void Release(Slot& slot);
    void Request(Slot& slot, Pending what);
    void Compact();
    template <class Fn>
    void ForEachUsed(Fn&& fn);

    std::deque<Slot> slots_;          // a deque: slots keep their place while callbacks add tweens
    std::vector<uint32_t> order_;     // update order (play order); may hold released slots until compacted
    std::vector<uint32_t> added_;     // played during an update, joined after it
    std::vector<uint32_t> free_;      // released slots no list refers to any more
    std::vector<uint32_t> released_;  // released slots still listed in order_
    size_t active_ = 0;
    bool updating_ = false;
    Lifetime lifetime_;  // what the handles watch
};

}  // namespace engine
