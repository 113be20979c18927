#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class SceneObject;
class Graphic;

// How a tween repeats: from the start again, back and forth, or each pass going on from where the
// last one ended (a spin that adds a full turn per pass). A sequence told Incremental restarts.
enum class LoopType { Restart, Yoyo, Incremental };

// Which of an object's positions a move works on: the pivot on the canvas, the pivot in the
// parent's space, or the anchored position of its rectangle.
enum class MoveSpace { Canvas, Local, Anchored };

// Tweens without their own ease move this way.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

class Tween;
class TweenHandle;
class TweenManager;

namespace detail {
class TweenCore;
class SequenceCore;
// Passed down one update: set when a callback killed or completed the running tween, so the rest of
// the step is skipped.
struct StepContext {
    bool* stop = nullptr;
    [[nodiscard]] bool stopped() const { return stop && *stop; }
};
// Owns a core; copying a tween copies its core, so tweens copy like values.
class CorePtr {
public:
    CorePtr() = default;
    explicit CorePtr(std::unique_ptr<TweenCore> core);
    CorePtr(const CorePtr& other);
    CorePtr& operator=(const CorePtr& other);
    CorePtr(CorePtr&& other) noexcept;
    CorePtr& operator=(CorePtr&& other) noexcept;
    ~CorePtr();
    [[nodiscard]] TweenCore* get() const { return core_.get(); }
    TweenCore* operator->() const { return core_.get(); }
    TweenCore& operator*() const { return *core_; }

private:
    std::unique_ptr<TweenCore> core_;
};
// Where a tween stands in one pass, as its core sees it.
struct Progress {
    double time = 0;     // seconds into the pass, 0..duration (already mirrored on a yoyo's way back)
    double eased = 0;    // eased fraction of the pass, 0..1 (may overshoot for Back/Elastic)
    bool linear = true;  // eased == time / duration
    int64_t offset = 0;  // completed passes of an incremental loop
};
}  // namespace detail

// A tween is a plain value: it describes what to move, over how long, how, and what to call; it also
// carries its own progress. Build one with a factory and the chained setters, then either hand it to its
// engine's manager with Play() (the usual way) or drive it by hand with Update().
//
// Targets are held by handle and the start values are read when the tween starts (after its delay),
// so one value can be played many times on objects that moved in between. A tween whose target has
// been destroyed ends without its callbacks (found out when it next moves it); a sequence ends when a
// tween in it loses its target.
//
// Time: Update(dt) hands back the part of dt the tween did not use, and loops carry left-over time into
// the next pass, so a chain of tweens neither loses nor doubles time at a boundary. A zero duration
// finishes at once.
class Tween {
public:
    Tween();  // an empty tween: no duration, nothing to move

    // ---- What to move.
    static Tween ScaleTo(SceneObject* target, Vec3 scale, float duration);
    static Tween ScaleTo(SceneObject* target, float scale, float duration);  // all three axes
    static Tween MoveTo(SceneObject* target, Vec2 canvasPoint, float duration);
    static Tween LocalMoveTo(SceneObject* target, Vec2 localPoint, float duration);
    static Tween AnchorMoveTo(SceneObject* target, Vec2 anchoredPosition, float duration);
    static Tween RotateTo(SceneObject* target, float degrees, float duration);
    // Turns by an amount from wherever it is; with incremental loops it keeps turning.
    static Tween RotateBy(SceneObject* target, float degrees, float duration);
    static Tween SizeTo(SceneObject* target, Vec2 sizeDelta, float duration);
    static Tween ColorTo(Graphic* target, Color color, float duration);
    static Tween FadeTo(Graphic* target, float alpha, float duration);
    // Any value through a getter and a setter (no target of its own; use SetTarget to tie it to one).
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
    static Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);
    // Along a smooth curve from where the object is through the points, at even speed.
    static Tween Path(SceneObject* target, std::vector<Vec2> points, float duration,
                      MoveSpace space = MoveSpace::Anchored, int resolution = 10);
    // Shakes the position about where it is and comes back to it: `vibrato` shakes per second, each
    // turning from the last by 180 degrees give or take `randomness`, fading when `fadeOut` is set.
    static Tween Shake(SceneObject* target, float duration, float strength, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true, MoveSpace space = MoveSpace::Anchored);
    static Tween Shake(SceneObject* target, float duration, Vec2 strength, int vibrato = 10, float randomness = 90,
                       bool fadeOut = true, MoveSpace space = MoveSpace::Anchored);
    // Nothing but time (a wait that can carry callbacks).
    static Tween Interval(float duration);

    // ---- How (chainable).
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);                                 // once, before the first pass
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    Tween& SetRelative(bool relative = true);                       // end value (path points) as offsets
    Tween& SetUpdate(bool unscaledTime);                            // ignore the game's time scale
    Tween& SetTarget(SceneObject* target);                          // for kill-by-target and lifetime
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);  // after each pass

    // Hands a copy to the manager of the engine whose world holds its object (a tween of no object: the
    // running engine's), which updates it every frame from the next one. With no engine nothing plays
    // and the handle is empty.
    TweenHandle Play() const&;
    TweenHandle Play() &&;

    // ---- Reading.
    [[nodiscard]] double Duration() const;       // one pass
    [[nodiscard]] double TotalDuration() const;  // delay and every pass; infinity when endless
    [[nodiscard]] double Elapsed() const;
    [[nodiscard]] float delay() const { return delay_; }
    [[nodiscard]] int loops() const { return loops_; }
    [[nodiscard]] LoopType loopType() const { return loopType_; }
    [[nodiscard]] Ease ease() const { return ease_; }
    [[nodiscard]] bool unscaledTime() const { return unscaled_; }
    [[nodiscard]] bool endless() const;
    [[nodiscard]] int64_t CompletedLoops() const;
    [[nodiscard]] bool IsComplete() const { return complete_; }
    [[nodiscard]] bool IsStarted() const { return bound_; }
    // False once a target it needs has been destroyed.
    [[nodiscard]] bool Alive() const;
    // The object the tween belongs to: the one given to SetTarget, else the object it moves.
    [[nodiscard]] SceneObject* Target() const;

    // ---- Driving by hand (the manager does this for played tweens).
    // Moves on by dt seconds; answers the time it did not need (after the end).
    float Update(float dt);
    // Puts the tween at a time from its very start (delay included), firing what it passes.
    void Goto(double time);
    // Jumps to the end at once with every callback on the way; an endless tween ends its current pass.
    void Complete();
    // Back to the very start, delay included; values it already changed are put back.
    void Rewind();
    // Forgets all progress (the next start reads the target's values again).
    void ResetProgress();
    // Asks a running update to stop after the callback that is running now.
    void RequestStop() { stop_ = true; }

protected:
    friend class Sequence;
    friend class TweenManager;
    friend class detail::SequenceCore;
    explicit Tween(std::unique_ptr<detail::TweenCore> core, Ease ease);
    void GotoImpl(double time, detail::StepContext& ctx);
    void AdvanceEndless(double dt, detail::StepContext& ctx);
    void Seek(int64_t loop, double pos, detail::StepContext& ctx);
    void ApplyAt(int64_t loop, double pos, detail::StepContext& ctx);
    void Lose(detail::StepContext& ctx);
    // Cheap check for the manager's loop: ended by a lost target.
    [[nodiscard]] bool Lost() const;
    bool Start();
    void Finish();
    [[nodiscard]] bool entered() const { return entered_; }
    [[nodiscard]] int64_t passes() const;

    detail::CorePtr core_;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = kDefaultEase;
    bool relative_ = false;
    bool unscaled_ = false;
    bool hasTarget_ = false;
    Handle<SceneObject> target_;
    std::function<void()> onComplete_, onUpdate_, onStepComplete_;

    // Progress.
    double elapsed_ = 0;  // from the very start (for endless tweens: delay plus the current pass)
    int64_t loop_ = 0;
    double pos_ = 0;
    bool entered_ = false;
    bool bound_ = false;
    bool complete_ = false;
    bool dead_ = false;
    bool stop_ = false;
};

// Tweens laid out on one timeline: appended one after another, joined to run alongside the last one
// added, or inserted at a time; waits and calls at points of the timeline. A sequence is itself a tween,
// so it can loop, ease, be delayed and be nested. Endless tweens inside a sequence run one pass.
class Sequence : public Tween {
public:
    Sequence();
    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(float at, Tween tween);
    Sequence& Prepend(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

private:
    detail::SequenceCore& sequence();
};

// A tween handed to the manager. Reads as inactive once the tween has finished or was killed;
// every operation on an inactive handle does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] double Elapsed() const;
    [[nodiscard]] int64_t CompletedLoops() const;
    // Ends the tween where it is; with complete it first jumps to the end with its callbacks.
    void Kill(bool complete = false) const;
    void Complete() const;
    void Pause() const;
    void Play() const;
    // From the very beginning, delay included, and playing.
    void Restart() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenManager;
    TweenHandle(TweenManager* manager, Lifetime::Watch alive, uint32_t index, uint32_t generation)
        : manager_(manager), alive_(std::move(alive)), index_(index), generation_(generation) {}
    [[nodiscard]] TweenManager* manager() const;  // null once it is gone
    TweenManager* manager_ = nullptr;
    Lifetime::Watch alive_;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0: never played
};

}  // namespace engine
