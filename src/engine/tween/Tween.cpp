/*
 * Plays a change of value over time: a Tween keeps the clock (delay, pass number, position in the
 * pass) and its core turns a position into values on a target. Update, Goto and Complete move the
 * clock, through GotoImpl for a finite tween and mostly through AdvanceEndless for an endless one.
 * Both lead to Seek, which crosses passes one at a time, and to ApplyAt, which works out loop
 * direction and ease before calling the core. The core is bound once the delay is over, and a lost
 * target ends the tween through Lose, whose stop flag unwinds the step.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Path.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace detail {

CorePtr::CorePtr(std::unique_ptr<TweenCore> core) : core_(std::move(core)) {}
// Copying clones the core, so two tweens never share progress or a start value.
CorePtr::CorePtr(const CorePtr& other) : core_(other.core_ ? other.core_->Clone() : nullptr) {}
CorePtr& CorePtr::operator=(const CorePtr& other) {
    if (this != &other) core_ = other.core_ ? other.core_->Clone() : nullptr;
    return *this;
}
// Defaulted here, where TweenCore is a complete type, because unique_ptr needs that to destroy it.
// A moved-from CorePtr is empty, which is why the readers below test core_.get().
CorePtr::CorePtr(CorePtr&& other) noexcept = default;
CorePtr& CorePtr::operator=(CorePtr&& other) noexcept = default;
CorePtr::~CorePtr() = default;

Vec2 GetPosition(SceneObject& o, MoveSpace space) {
    switch (space) {
        case MoveSpace::Canvas:
            return o.position();
        case MoveSpace::Local:
            return o.localPosition();
        case MoveSpace::Anchored:
            return o.rect().anchoredPosition;
    }
    return o.rect().anchoredPosition;
}

// Must mirror GetPosition: the cores read a start in one space and write back in the same one, so
// a mismatch would make the object jump.
void SetPosition(SceneObject& o, MoveSpace space, Vec2 p) {
    switch (space) {
        case MoveSpace::Canvas:
            o.setPosition(p);
            return;
        case MoveSpace::Local:
            o.setLocalPosition(p);
            return;
        case MoveSpace::Anchored:
            o.rect().anchoredPosition = p;
            return;
    }
}

namespace {

// Time alone: waits, and the empty tween.
class IntervalCore final : public TweenCore {
public:
    explicit IntervalCore(double duration) : duration_(duration) {}
    [[nodiscard]] std::unique_ptr<TweenCore> Clone() const override { return std::make_unique<IntervalCore>(*this); }
    [[nodiscard]] double Duration() const override { return duration_; }
    bool Apply(const Progress&, StepContext&) override { return true; }

private:
    double duration_ = 0;
};

// Moves an object along a smooth curve from wherever it stands at Bind through the given points.
// The target is held by handle and looked up on each use, so an object that is gone shows up as
// null.
class PathCore final : public TweenCore {
public:
    PathCore(SceneObject* target, std::vector<Vec2> points, double duration, MoveSpace space, int resolution)
        : target_(target ? target->handle() : Handle<SceneObject>()),
          points_(std::move(points)),
          duration_(duration),
          space_(space),
          resolution_(resolution) {}
    [[nodiscard]] std::unique_ptr<TweenCore> Clone() const override { return std::make_unique<PathCore>(*this); }
    [[nodiscard]] double Duration() const override { return duration_; }
    bool Bind(bool relative) override {
        auto* o = target_.get();
        if (!o) return false;
        start_ = GetPosition(*o, space_);
        std::vector<Vec2> all{start_};
        // Relative points are measured from the start, not from the point before: start (10, 0)
        // with points (5, 0) and (5, 5) gives (10, 0), (15, 0), (15, 5).
        for (Vec2 p : points_) all.push_back(relative ? start_ + p : p);
        end_ = all.back();
        path_ = CatmullRomPath(std::move(all), resolution_);
        bound_ = true;
        return true;
    }
    bool Apply(const Progress& p, StepContext&) override {
        if (!bound_) return true;
        auto* o = target_.get();
        if (!o) return false;
        Vec2 at = path_.PointAt(static_cast<float>(p.eased));
        // Incremental loops carry on from where the last pass ended: with start (0, 0) and end
        // (100, 0), the pass with offset 2 is shifted by 200.
        if (p.offset != 0) at += (end_ - start_) * static_cast<float>(p.offset);
        SetPosition(*o, space_, at);
        return true;
    }
    void Rewind() override {
        if (auto* o = target_.get(); o && bound_) SetPosition(*o, space_, start_);
    }
    // Dropping the binding is enough, since the next Bind reads a new start and builds the curve
    // again.
    void Reset() override { bound_ = false; }
    [[nodiscard]] bool Alive() const override { return target_.get() != nullptr; }
    [[nodiscard]] SceneObject* Target() const override { return target_.get(); }

private:
    Handle<SceneObject> target_;
    std::vector<Vec2> points_;
    double duration_ = 0;
    MoveSpace space_ = MoveSpace::Anchored;
    int resolution_ = 10;
    CatmullRomPath path_;
    Vec2 start_, end_;
    bool bound_ = false;
};

// Swings an object through a list of random offsets around its origin and back to it. The offsets
// are drawn at Bind, so repeated passes and rewinds retrace the same shake.
class ShakeCore final : public TweenCore {
public:
    ShakeCore(SceneObject* target, double duration, Vec2 strength, int vibrato, float randomness, bool fadeOut,
              MoveSpace space)
        : target_(target ? target->handle() : Handle<SceneObject>()),
          duration_(duration),
          strength_(strength),
          vibrato_(vibrato),
          randomness_(randomness),
          fadeOut_(fadeOut),
          space_(space) {}
    [[nodiscard]] std::unique_ptr<TweenCore> Clone() const override { return std::make_unique<ShakeCore>(*this); }
    [[nodiscard]] double Duration() const override { return duration_; }
    bool Bind(bool) override {
        auto* o = target_.get();
        if (!o) return false;
        origin_ = GetPosition(*o, space_);
        MakeOffsets();
        bound_ = true;
        return true;
    }
    bool Apply(const Progress& p, StepContext&) override {
        if (!bound_ || offsets_.empty()) return true;
        auto* o = target_.get();
        if (!o) return false;
        // The offsets split the time into equal legs. With 4 offsets and eased 0.6, f is 2.4: leg
        // 2, 0.4 of the way from offsets_[1] to offsets_[2].
        double f = std::clamp(p.eased, 0.0, 1.0) * static_cast<double>(offsets_.size());
        // At eased 1, f equals the size; the cap keeps the last leg with within = 1, which lands
        // exactly on the origin.
        size_t i = std::min(static_cast<size_t>(f), offsets_.size() - 1);
        float within = static_cast<float>(f - static_cast<double>(i));
        Vec2 from = i == 0 ? Vec2{} : offsets_[i - 1];
        SetPosition(*o, space_, origin_ + Lerp(from, offsets_[i], within));
        return true;
    }
    void Rewind() override {
        if (auto* o = target_.get(); o && bound_) SetPosition(*o, space_, origin_);
    }
    void Reset() override { bound_ = false; }
    [[nodiscard]] bool Alive() const override { return target_.get() != nullptr; }
    [[nodiscard]] SceneObject* Target() const override { return target_.get(); }

private:
    // The points the shake passes, as offsets from where it started; the last one is the start itself.
    void MakeOffsets() {
        // Vibrato is swings per second: 10 over 0.5 s gives 5 points. At least two leave room for
        // one swing and the return, and keep count - 1 below from being zero.
        int count = std::max(2, static_cast<int>(std::lround(vibrato_ * duration_)));
        offsets_.clear();
        offsets_.reserve(count);
        float angle = Random::Range(0.0f, 360.0f);
        for (int i = 0; i < count - 1; ++i) {
            // With 5 points the four swings get 1, 0.75, 0.5 and 0.25 of the strength.
            float amount = fadeOut_ ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
            float rad = angle * 3.14159265358979f / 180.0f;
            offsets_.push_back({std::cos(rad) * strength_.x * amount, std::sin(rad) * strength_.y * amount});
            // Half a turn sends the next swing to the opposite side; randomness then bends it by
            // up to that many degrees either way.
            angle += 180.0f;
            if (randomness_ > 0) angle += Random::Range(-randomness_, randomness_);
        }
        offsets_.push_back({0, 0});
    }

    Handle<SceneObject> target_;
    double duration_ = 0;
    Vec2 strength_;
    int vibrato_ = 10;
    float randomness_ = 90;
    bool fadeOut_ = true;
    MoveSpace space_ = MoveSpace::Anchored;
    Vec2 origin_;
    std::vector<Vec2> offsets_;
    bool bound_ = false;
};

// These getter and setter pairs are template arguments for the cores below, so their signatures
// must match the value type exactly.
Vec3 scaleOf(SceneObject& o) { return o.rect().localScale; }
void setScale(SceneObject& o, Vec3 v) { o.rect().localScale = v; }
Vec2 canvasPosOf(SceneObject& o) { return o.position(); }
void setCanvasPos(SceneObject& o, Vec2 v) { o.setPosition(v); }
Vec2 localPosOf(SceneObject& o) { return o.localPosition(); }
void setLocalPos(SceneObject& o, Vec2 v) { o.setLocalPosition(v); }
Vec2 anchoredOf(SceneObject& o) { return o.rect().anchoredPosition; }
void setAnchored(SceneObject& o, Vec2 v) { o.rect().anchoredPosition = v; }
float rotationOf(SceneObject& o) { return o.rect().localRotation; }
void setRotation(SceneObject& o, float v) { o.rect().localRotation = v; }
Vec2 sizeOf(SceneObject& o) { return o.rect().sizeDelta; }
void setSize(SceneObject& o, Vec2 v) { o.rect().sizeDelta = v; }
Color colorOf(Graphic& g) { return g.color; }
void setColor(Graphic& g, Color c) { g.color = c; }
float alphaOf(Graphic& g) { return g.color.a; }
// Writes alpha alone, so a fade can run beside other code that changes red, green and blue.
void setAlpha(Graphic& g, float a) { g.color.a = a; }

// Builds a core for a value read and written on a scene object. A null target leaves both handles
// empty, and a negative duration becomes zero.
template <class T, T (*G)(SceneObject&), void (*S)(SceneObject&, T)>
std::unique_ptr<TweenCore> objectCore(SceneObject* target, T to, float duration) {
    using A = HandleAccess<SceneObject, T, G, S>;
    A a;
    if (target) a.handle = a.owner = target->handle();
    return std::make_unique<ValueCore<T, A>>(std::move(a), to, std::max(0.0f, duration));
}

template <class T, T (*G)(Graphic&), void (*S)(Graphic&, T)>
std::unique_ptr<TweenCore> graphicCore(Graphic* target, T to, float duration) {
    using A = HandleAccess<Graphic, T, G, S>;
    A a;
    if (target) {
        a.handle = target->handleAs<Graphic>();
        // The owner is the object the graphic sits on, while the handle refers to the graphic
        // itself.
        if (auto* o = target->sceneObject()) a.owner = o->handle();
    }
    return std::make_unique<ValueCore<T, A>>(std::move(a), to, std::max(0.0f, duration));
}

template <class T>
std::unique_ptr<TweenCore> functionCore(std::function<T()> getter, std::function<void(T)> setter, T to,
                                        float duration) {
    FunctionAccess<T> a{std::move(getter), std::move(setter), {}};
    return std::make_unique<ValueCore<T, FunctionAccess<T>>>(std::move(a), to, std::max(0.0f, duration));
}

// An endless tween with tiny passes must not stall a frame: beyond this many passes in one step the
// ones in between are skipped.
constexpr int64_t kMaxPassesPerStep = 1000;

}  // namespace
}  // namespace detail

// ---- Construction ----------------------------------------------------------------------------------

Tween::Tween() : Tween(std::make_unique<detail::IntervalCore>(0.0), Ease::Linear) {}

Tween::Tween(std::unique_ptr<detail::TweenCore> core, Ease ease) : core_(std::move(core)), ease_(ease) {}

Tween Tween::ScaleTo(SceneObject* target, Vec3 scale, float duration) {
    return Tween(detail::objectCore<Vec3, detail::scaleOf, detail::setScale>(target, scale, duration), kDefaultEase);
}
Tween Tween::ScaleTo(SceneObject* target, float scale, float duration) {
    return ScaleTo(target, Vec3{scale, scale, scale}, duration);
}
Tween Tween::MoveTo(SceneObject* target, Vec2 p, float duration) {
    return Tween(detail::objectCore<Vec2, detail::canvasPosOf, detail::setCanvasPos>(target, p, duration),
                 kDefaultEase);
}
Tween Tween::LocalMoveTo(SceneObject* target, Vec2 p, float duration) {
    return Tween(detail::objectCore<Vec2, detail::localPosOf, detail::setLocalPos>(target, p, duration), kDefaultEase);
}
Tween Tween::AnchorMoveTo(SceneObject* target, Vec2 p, float duration) {
    return Tween(detail::objectCore<Vec2, detail::anchoredOf, detail::setAnchored>(target, p, duration), kDefaultEase);
}
Tween Tween::RotateTo(SceneObject* target, float degrees, float duration) {
    return Tween(detail::objectCore<float, detail::rotationOf, detail::setRotation>(target, degrees, duration),
                 kDefaultEase);
}
Tween Tween::RotateBy(SceneObject* target, float degrees, float duration) {
    // SetRelative returns a reference, so without std::move the result would be copied and its
    // core cloned.
    return std::move(RotateTo(target, degrees, duration).SetRelative(true));
}
Tween Tween::SizeTo(SceneObject* target, Vec2 size, float duration) {
    return Tween(detail::objectCore<Vec2, detail::sizeOf, detail::setSize>(target, size, duration), kDefaultEase);
}
Tween Tween::ColorTo(Graphic* target, Color color, float duration) {
    return Tween(detail::graphicCore<Color, detail::colorOf, detail::setColor>(target, color, duration), kDefaultEase);
}
Tween Tween::FadeTo(Graphic* target, float alpha, float duration) {
    return Tween(detail::graphicCore<float, detail::alphaOf, detail::setAlpha>(target, alpha, duration), kDefaultEase);
}
Tween Tween::To(std::function<float()> g, std::function<void(float)> s, float to, float duration) {
    return Tween(detail::functionCore<float>(std::move(g), std::move(s), to, duration), kDefaultEase);
}
Tween Tween::To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 to, float duration) {
    return Tween(detail::functionCore<Vec2>(std::move(g), std::move(s), to, duration), kDefaultEase);
}
Tween Tween::To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 to, float duration) {
    return Tween(detail::functionCore<Vec3>(std::move(g), std::move(s), to, duration), kDefaultEase);
}
Tween Tween::To(std::function<Color()> g, std::function<void(Color)> s, Color to, float duration) {
    return Tween(detail::functionCore<Color>(std::move(g), std::move(s), to, duration), kDefaultEase);
}
// The points leave out the starting position, which PathCore puts in front when it binds.
Tween Tween::Path(SceneObject* target, std::vector<Vec2> points, float duration, MoveSpace space, int resolution) {
    return Tween(
        std::make_unique<detail::PathCore>(target, std::move(points), std::max(0.0f, duration), space, resolution),
        kDefaultEase);
}
Tween Tween::Shake(SceneObject* target, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                   MoveSpace space) {
    return Shake(target, duration, Vec2{strength, strength}, vibrato, randomness, fadeOut, space);
}
Tween Tween::Shake(SceneObject* target, float duration, Vec2 strength, int vibrato, float randomness, bool fadeOut,
                   MoveSpace space) {
    // Linear ease gives each leg of the shake the same time. Negative randomness is raised to
    // zero, which makes the swings run along one line.
    return Tween(std::make_unique<detail::ShakeCore>(target, std::max(0.0f, duration), strength, vibrato,
                                                     std::max(0.0f, randomness), fadeOut, space),
                 Ease::Linear);
}
Tween Tween::Interval(float duration) {
    return Tween(std::make_unique<detail::IntervalCore>(std::max(0.0f, duration)), Ease::Linear);
}

// ---- Settings --------------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
// The delay is waited once before the first pass, not between loops.
Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count is stored as -1, meaning endless, and 0 becomes 1, so passes() is at
    // least 1.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}
// Read only when the core is bound, so a change after the start has no effect until ResetProgress.
Tween& Tween::SetRelative(bool relative) {
    relative_ = relative;
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    unscaled_ = unscaledTime;
    return *this;
}
// A target set here takes precedence over the core's in Target(), and the tween stops being alive
// once it is gone. Passing null hands the answer back to the core.
Tween& Tween::SetTarget(SceneObject* target) {
    hasTarget_ = target != nullptr;
    target_ = target ? target->handle() : Handle<SceneObject>();
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
// Runs at the end of each pass played forward, the last one included, where it comes just before
// onComplete_. Passes skipped by an endless tween's big step don't call it.
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    onStepComplete_ = std::move(fn);
    return *this;
}

namespace {
// The manager of the engine whose world holds the tween's object; a tween of no object (or of one in no
// world yet) goes to the running engine's.
TweenManager* ManagerFor(const Tween& tween) {
    // Each link may be null, since an object can be outside a world and a world can have no
    // engine; then the running engine is tried.
    if (auto* target = tween.Target(); target && target->world() && target->world()->engine())
        return &target->world()->engine()->tweens();
    if (auto* e = Engine::Current()) return &e->tweens();
    // Static, so the warning is given once per process and not for each tween.
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("tween: played with no engine running; nothing will move");
    }
    return nullptr;
}
}  // namespace

// Plays a copy, so a named tween can serve as a template and be played again.
TweenHandle Tween::Play() const& {
    auto* m = ManagerFor(*this);
    return m ? m->Add(Tween(*this)) : TweenHandle();
}
// A temporary gives its core away instead of having it cloned.
TweenHandle Tween::Play() && {
    auto* m = ManagerFor(*this);
    return m ? m->Add(std::move(*this)) : TweenHandle();
}

// ---- Reading ---------------------------------------------------------------------------------------

double Tween::Duration() const { return core_.get() ? core_->Duration() : 0.0; }
// A zero-length tween is not endless even with loops_ at -1: it would have no pass length to
// divide by, so it plays a single pass.
bool Tween::endless() const { return loops_ < 0 && Duration() > 0; }
int64_t Tween::passes() const { return loops_ < 0 ? 1 : loops_; }

double Tween::TotalDuration() const {
    if (endless()) return std::numeric_limits<double>::infinity();
    // A delay of 0.5 and 3 passes of 2 s make 6.5.
    return delay_ + static_cast<double>(passes()) * Duration();
}

double Tween::Elapsed() const {
    // Once bound, an endless tween leaves elapsed_ at the delay and counts in loop_ and pos_:
    // delay 1, pass length 2, loop_ 3 and pos_ 0.5 give 7.5.
    if (endless() && bound_) return delay_ + static_cast<double>(loop_) * Duration() + pos_;
    return elapsed_;
}

int64_t Tween::CompletedLoops() const {
    // On completion loop_ still holds the index of the last pass, not the number of passes done,
    // so the count is taken separately.
    if (complete_) return endless() ? loop_ + 1 : passes();
    return loop_;
}

bool Tween::Alive() const {
    if (dead_) return false;
    if (hasTarget_ && !target_.get()) return false;
    return core_.get() && core_->Alive();
}

SceneObject* Tween::Target() const {
    if (hasTarget_) return target_.get();
    return core_.get() ? core_->Target() : nullptr;
}

// ---- Running ---------------------------------------------------------------------------------------

float Tween::Update(float dt) {
    // Nothing is used up by a finished or dead tween, so the caller gets the whole step back.
    if (complete_ || dead_) return dt;
    stop_ = false;
    // Everything called in this step shares the flag, so a loss deep inside a nested tween can
    // halt the outer one.
    detail::StepContext ctx{&stop_};
    double step = std::max(0.0f, dt);
    if (endless()) {
        AdvanceEndless(step, ctx);
        return 0;
    }
    double total = TotalDuration();
    double t = elapsed_ + step;
    // The time past the end is returned: total 1, elapsed 0.9 and a step of 0.25 leave 0.15.
    double left = t > total ? t - total : 0.0;
    GotoImpl(std::min(t, total), ctx);
    return static_cast<float>(left);
}

void Tween::Goto(double time) {
    stop_ = false;
    detail::StepContext ctx{&stop_};
    if (endless()) {
        // AdvanceEndless only moves forward, so a jump to any time starts again from zero.
        Rewind();
        AdvanceEndless(std::max(0.0, time), ctx);
        return;
    }
    GotoImpl(time, ctx);
}

void Tween::Complete() {
    if (complete_ || dead_) return;
    stop_ = false;
    detail::StepContext ctx{&stop_};
    // A finite tween jumps to its very end, and the passes in between still run their step
    // callbacks on the way.
    if (!endless()) {
        GotoImpl(TotalDuration(), ctx);
        return;
    }
    entered_ = true;
    // Completing during the delay counts the delay as over.
    elapsed_ = std::max<double>(elapsed_, delay_);
    if (!Start()) {
        Lose(ctx);
        return;
    }
    // With no last pass to go to, an endless tween finishes at the end of the pass it is in.
    Seek(loop_, Duration(), ctx);
    if (!ctx.stopped()) Finish();
}

// Puts the target back and restarts the clock but keeps the binding, so the next run begins from
// the same start value. A dead tween stays dead.
void Tween::Rewind() {
    if (bound_ && core_.get()) core_->Rewind();
    elapsed_ = 0;
    loop_ = 0;
    pos_ = 0;
    complete_ = false;
    entered_ = false;
    stop_ = false;
}

// Goes further than Rewind: the binding and the dead mark are cleared too, so the next Start binds
// again and reads the target as it is then.
void Tween::ResetProgress() {
    if (core_.get()) core_->Reset();
    elapsed_ = 0;
    loop_ = 0;
    pos_ = 0;
    entered_ = bound_ = complete_ = dead_ = stop_ = false;
}

// Binds the core on first need, after the delay, so the start value is the one the target has at
// that moment and not at creation. A failed Bind marks the tween dead; the caller then calls Lose
// to stop the step.
bool Tween::Start() {
    if (bound_) return true;
    if (!core_.get() || !core_->Bind(relative_)) {
        dead_ = true;
        return false;
    }
    bound_ = true;
    loop_ = 0;
    pos_ = 0;
    return true;
}

void Tween::Finish() {
    // Set before the callbacks, so a Complete() called from one of them returns at once. Callers
    // do nothing to the tween after Finish, so a Rewind made in a callback holds.
    complete_ = true;
    if (onStepComplete_) onStepComplete_();
    if (onComplete_) onComplete_();
}

// Puts a finite tween at an absolute time, delay included, forward or back. A parent sequence
// calls this directly with its own ctx, so a stop reaches the parent's step.
void Tween::GotoImpl(double time, detail::StepContext& ctx) {
    entered_ = true;
    double total = TotalDuration();
    time = std::clamp(time, 0.0, total);
    if (time < delay_) {
        // Back before the start (a rewinding parent): the values go back to where they began.
        if (bound_ && (loop_ != 0 || pos_ != 0 || complete_)) core_->Rewind();
        loop_ = 0;
        pos_ = 0;
        elapsed_ = time;
        complete_ = false;
        return;
    }
    if (!Start()) {
        Lose(ctx);
        return;
    }
    double dur = Duration();
    int64_t last = passes() - 1;
    // Starts from the end of the last pass. A zero-length tween keeps that pass, as there is
    // nothing to divide by.
    int64_t loop = last;
    double pos = dur;
    if (dur <= 0) {
        pos = 0;
    } else {
        double into = time - delay_;
        // With delay 0.5, pass length 2 and time 5, into is 4.5: pass 2, position 0.5.
        loop = static_cast<int64_t>(std::floor(into / dur));
        pos = into - static_cast<double>(loop) * dur;
        // The exact end would count as the start of one pass too many: with 3 passes of 2 s, into
        // = 6 gives pass 3, which becomes the end of pass 2.
        if (loop > last) {
            loop = last;
            pos = dur;
        }
    }
    Seek(loop, pos, ctx);
    if (ctx.stopped()) return;
    elapsed_ = time;
    if (time >= total) {
        // A tween held at its end, or put there again, doesn't run its callbacks twice.
        if (!complete_) Finish();
    } else {
        // Moving back from the end makes the tween unfinished, so reaching the end again calls
        // Finish again.
        complete_ = false;
    }
}

void Tween::AdvanceEndless(double dt, detail::StepContext& ctx) {
    entered_ = true;
    if (!bound_) {
        // Until the core is bound, elapsed_ counts the delay. With delay 1, elapsed 0.75 and a
        // step of 0.5, the first pass receives the remaining 0.25.
        double wait = delay_ - elapsed_;
        if (dt < wait) {
            elapsed_ += dt;
            return;
        }
        dt -= std::max(0.0, wait);
        elapsed_ = delay_;
        if (!Start()) {
            Lose(ctx);
            return;
        }
    }
    double dur = Duration();
    double pos = pos_ + dt;
    int64_t loop = loop_;
    if (pos >= dur) {
        // Pass length 2, pos_ 1.5 and a step of 3 give 4.5: two passes on, position 0.5.
        auto whole = static_cast<int64_t>(std::floor(pos / dur));
        loop += whole;
        pos -= static_cast<double>(whole) * dur;
    }
    if (loop - loop_ > detail::kMaxPassesPerStep) {
        // A jump from pass 0 to 5000 sets loop_ to 4000, leaving 1000 passes for Seek to walk.
        // Yoyo direction comes from the pass number, so it survives the skip.
        loop_ = loop - detail::kMaxPassesPerStep;
        if (loopType_ != LoopType::Yoyo) core_->BeginPass();
    }
    Seek(loop, pos, ctx);
}

// Moves from the current pass and position to the given ones without jumping over a pass end, so a
// nested sequence reaches its last items in each pass crossed. onUpdate_ runs once at the end,
// however many passes that was.
void Tween::Seek(int64_t loop, double pos, detail::StepContext& ctx) {
    double dur = Duration();
    bool forward = loop > loop_ || (loop == loop_ && pos >= pos_);
    if (forward) {
        while (loop_ < loop) {
            ApplyAt(loop_, dur, ctx);
            if (ctx.stopped()) return;
            if (onStepComplete_) onStepComplete_();
            // Tested again because the callback has run since the last check.
            if (ctx.stopped()) return;
            ++loop_;
            pos_ = 0;
            // A yoyo pass continues from where the previous one stopped, so its core must not be
            // sent back to the start.
            if (loopType_ != LoopType::Yoyo) core_->BeginPass();
        }
    } else {
        // Going back, each pass is taken to its beginning and the one before it is entered at its
        // end. No step callbacks run in this direction.
        while (loop_ > loop) {
            ApplyAt(loop_, 0, ctx);
            if (ctx.stopped()) return;
            --loop_;
            pos_ = dur;
        }
    }
    ApplyAt(loop, pos, ctx);
    pos_ = pos;
    if (ctx.stopped()) return;
    if (onUpdate_) onUpdate_();
}

void Tween::ApplyAt(int64_t loop, double pos, detail::StepContext& ctx) {
    double dur = Duration();
    // Odd yoyo passes run backwards: with pass length 2, position 0.5 of pass 1 is read at time
    // 1.5, a fraction of 0.75.
    bool mirrored = loopType_ == LoopType::Yoyo && (loop % 2) == 1;
    detail::Progress p;
    p.time = mirrored ? dur - pos : pos;
    // Without a length the fraction is 1, so a zero-length tween lands on its end value.
    double fraction = dur > 0 ? p.time / dur : 1.0;
    p.linear = ease_ == Ease::Linear;
    // Linear skips EaseValue and so keeps double precision; SequenceCore goes further and uses
    // p.time directly in that case.
    p.eased = p.linear ? fraction : static_cast<double>(EaseValue(ease_, static_cast<float>(fraction)));
    // The number of whole changes to add on top, one for each earlier pass.
    p.offset = loopType_ == LoopType::Incremental ? loop : 0;
    // False from the core means its target is gone.
    if (!core_->Apply(p, ctx)) Lose(ctx);
}

void Tween::Lose(detail::StepContext& ctx) {
    // Its target is gone: the tween ends here, without its callbacks, and so does the step it is in.
    dead_ = true;
    // Both flags are needed: inside a sequence ctx.stop points to the parent's flag, not to this
    // tween's.
    stop_ = true;
    if (ctx.stop) *ctx.stop = true;
}

// Narrower than !Alive(): it doesn't ask the core, so a core whose target has gone counts here
// only after a step has marked the tween dead.
bool Tween::Lost() const { return dead_ || (hasTarget_ && !target_.get()); }

}  // namespace engine
