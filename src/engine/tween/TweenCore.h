#pragma once
// The moving parts behind Tween values. Only the tween sources include this.
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

// What one tween does to the world over one pass.
class TweenCore {
public:
    virtual ~TweenCore() = default;
    [[nodiscard]] virtual std::unique_ptr<TweenCore> Clone() const = 0;
    [[nodiscard]] virtual double Duration() const = 0;
    // Reads the start values when the tween starts. False: the target is gone.
    virtual bool Bind(bool relative) { return true; }
    // Shows the state of the pass at p. False: a target it moves is gone, and so is the tween.
    virtual bool Apply(const Progress& p, StepContext& ctx) = 0;
    // A new pass begins from the start (restart and incremental loops).
    virtual void BeginPass() {}
    // Back to the state before the tween ran (values put back where the tween has started).
    virtual void Rewind() {}
    // Forget start values and inner progress.
    virtual void Reset() {}
    [[nodiscard]] virtual bool Alive() const { return true; }
    [[nodiscard]] virtual SceneObject* Target() const { return nullptr; }
};

// Arithmetic the value tweens need, for every kind of value they move.
inline float Add(float a, float b) { return a + b; }
inline Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
inline Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float Sub(float a, float b) { return a - b; }
inline Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
inline Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float Mul(float a, double k) { return static_cast<float>(a * k); }
inline Vec2 Mul(Vec2 a, double k) { return a * static_cast<float>(k); }
inline Vec3 Mul(Vec3 a, double k) { return a * static_cast<float>(k); }
inline Color Mul(Color a, double k) {
    float f = static_cast<float>(k);
    return {a.r * f, a.g * f, a.b * f, a.a * f};
}

// From a start value to an end value (or by an offset), read and written through Access.
// Access supplies: Target (the handle type's target), T Get(Target&), void Set(Target&, T),
// SceneObject* Owner(Target&).
template <class T, class Access>
class ValueCore final : public TweenCore {
public:
    using Obj = typename Access::Target;
    ValueCore(Access access, T to, double duration) : access_(std::move(access)), to_(to), duration_(duration) {}

    [[nodiscard]] std::unique_ptr<TweenCore> Clone() const override { return std::make_unique<ValueCore>(*this); }
    [[nodiscard]] double Duration() const override { return duration_; }
    bool Bind(bool relative) override {
        Obj* t = access_.get();
        if (!t) return false;
        from_ = access_.Get(*t);
        change_ = relative ? to_ : Sub(to_, from_);
        relative_ = relative;
        bound_ = true;
        return true;
    }
    bool Apply(const Progress& p, StepContext&) override {
        if (!bound_) return true;
        Obj* t = access_.get();
        if (!t) return false;
        access_.Set(*t, At(p.eased + static_cast<double>(p.offset)));
        return true;
    }
    void Rewind() override {
        if (!bound_) return;
        if (Obj* t = access_.get()) access_.Set(*t, from_);
    }
    void Reset() override { bound_ = false; }
    [[nodiscard]] bool Alive() const override { return access_.alive(); }
    [[nodiscard]] SceneObject* Target() const override {
        Obj* t = access_.get();
        return t ? access_.Owner(*t) : nullptr;
    }

private:
    [[nodiscard]] T At(double k) const {
        // A finished tween lands on the exact end value, not on start + change rounded.
        if (k == 1.0 && !relative_) return to_;
        if (k == 0.0) return from_;
        return Add(from_, Mul(change_, k));
    }

    Access access_;
    T to_{};
    T from_{};
    T change_{};
    double duration_ = 0;
    bool relative_ = false;
    bool bound_ = false;
};

// Access through a handle to an engine object with plain getter and setter functions.
template <class Obj, class T, T (*GetFn)(Obj&), void (*SetFn)(Obj&, T)>
struct HandleAccess {
    using Target = Obj;
    Handle<Obj> handle;
    Handle<SceneObject> owner;
    [[nodiscard]] Obj* get() const { return handle.get(); }
    [[nodiscard]] bool alive() const { return get() != nullptr; }
    static T Get(Obj& o) { return GetFn(o); }
    static void Set(Obj& o, T v) { SetFn(o, v); }
    [[nodiscard]] SceneObject* Owner(Obj&) const { return owner.get(); }
};

// Access through functions given by the caller; there is no target to lose.
template <class T>
struct FunctionAccess {
    struct Target {};
    std::function<T()> getter;
    std::function<void(T)> setter;
    mutable Target dummy;
    [[nodiscard]] Target* get() const { return getter && setter ? &dummy : nullptr; }
    [[nodiscard]] bool alive() const { return true; }
    T Get(Target&) const { return getter(); }
    void Set(Target&, T v) const { setter(v); }
    [[nodiscard]] SceneObject* Owner(Target&) const { return nullptr; }
};

// Reading and writing a position of an object in the chosen space.
[[nodiscard]] Vec2 GetPosition(SceneObject& o, MoveSpace space);
void SetPosition(SceneObject& o, MoveSpace space, Vec2 p);

}  // namespace engine::detail
