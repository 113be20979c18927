/*
 * Plays clips as the named states of an object. Each Update calls Advance, which first lets a set
 * trigger change the state, then moves the clip time on, applies the pose, delivers the events
 * passed and goes on to the next state when a clip ends. Play and the transitions both go through
 * Enter, which resets the time and raises serial_, so that code still running for the old state
 * notices and stops. The readers at the end fill the states and transitions from JSON.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// A looping clip gives up catching up after this many passes in one frame.
constexpr int kMaxWrapsPerStep = 100;
// States that follow each other at once (zero-length clips naming a next state) stop after this many.
constexpr int kMaxHopsPerStep = 8;

// Used for a state without a clip: it has no tracks and length 0, so such a state ends in its
// first Advance.
const AnimationClip& emptyClip() {
    static const AnimationClip clip;
    return clip;
}

// A panel with a canvas group fades as a whole: the group is reached by its registered name and its
// SetAlpha operation, as a click list would, so the animator does not depend on the widget library.
bool setGroupAlpha(SceneObject& obj, float alpha) {
    Component* group = FindComponentByTypeName(obj, "CanvasGroup");
    if (!group) return false;
    return InvokeOperation(*group, "SetAlpha", CallArg(alpha));
}

template <class Fn>
void forEachGraphic(SceneObject& obj, Fn&& fn) {
    for (auto& c : obj.components())
        if (!c->destroyed())
            if (auto* g = dynamic_cast<Graphic*>(c.get())) fn(*g);
}

void applyValue(SceneObject& obj, AnimProperty p, const std::array<float, 4>& v) {
    auto& rt = obj.rect();
    switch (p) {
        case AnimProperty::Scale:
            rt.localScale = {v[0], v[1], v[2]};
            return;
        case AnimProperty::Position:
            rt.anchoredPosition = {v[0], v[1]};
            return;
        case AnimProperty::Size:
            rt.sizeDelta = {v[0], v[1]};
            return;
        case AnimProperty::Rotation:
            rt.localRotation = v[0];
            return;
        case AnimProperty::Color:
            forEachGraphic(obj, [&](Graphic& g) { g.color = {v[0], v[1], v[2], v[3]}; });
            return;
        // Without a canvas group this writes the same alpha as a colour track does, so the later
        // of the two tracks in the clip wins.
        case AnimProperty::Alpha:
            if (!setGroupAlpha(obj, v[0])) forEachGraphic(obj, [&](Graphic& g) { g.color.a = v[0]; });
            return;
    }
}

}  // namespace

void Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, std::string next,
                        float stateSpeed) {
    State s{std::move(name), std::move(clip), std::move(next), stateSpeed};
    // Replacing a state in place keeps the indices as they are, so current_ stays valid.
    if (int i = FindState(s.name); i >= 0)
        states_[i] = std::move(s);
    else
        states_.push_back(std::move(s));
}

// The names are looked up when a trigger is taken, so transitions may be added before their
// states. Their order counts: the first match wins.
void Animator::AddTransition(std::string from, std::string trigger, std::string to) {
    transitions_.push_back({std::move(from), std::move(trigger), std::move(to)});
}

bool Animator::HasState(const std::string& name) const { return FindState(name) >= 0; }

int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states_[current_].name : none;
}

// Whole passes plus the part of the current one: two loops and 0.15 of a 0.3 second clip give 2.5.
// A clip without length reads 0 until it has finished, then 1.
float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    const auto* clip = states_[current_].clip.get();
    float length = clip ? clip->length : 0.0f;
    if (length <= 0) return playing_ ? 0.0f : 1.0f;
    return static_cast<float>(static_cast<double>(loops_) + time_ / length);
}

bool Animator::Play(const std::string& state) {
    int i = FindState(state);
    if (i < 0) {
        Log::Warning("Animator: " + (sceneObject() ? sceneObject()->path() : std::string("?")) + " has no state " +
                     state);
        return false;
    }
    if (!isActiveAndEnabled()) playedWhileDisabled_ = true;
    Enter(i);
    return true;
}

// A trigger is either set or not: setting it twice before the next Update leads to one transition.
void Animator::SetTrigger(const std::string& name) {
    if (!IsTriggerSet(name)) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers_, name); }

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::OnEnable() {
    // A state played while the animator was off wins over the default one.
    if (playedWhileDisabled_) {
        playedWhileDisabled_ = false;
        return;
    }
    // Enabling restarts the default state from 0. With no default, the earlier state goes on from
    // where it stood.
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::OnDisable() { playedWhileDisabled_ = false; }

void Animator::Update() { Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void Animator::Enter(int state) {
    current_ = state;
    time_ = 0;
    loops_ = 0;
    // Lies below 0 so that the first FireEvents also delivers events at time 0.
    eventsFrom_ = -1;
    // Shows Advance and FireEvents that a handler entered a state, even the same one again, where
    // current_ would look unchanged.
    ++serial_;
    playing_ = true;
    const auto& clip = states_[state].clip ? *states_[state].clip : emptyClip();
    // Runs parallel to the clip's tracks: targets_[i] is the object of track i, looked up once per
    // entry. A path that is not found leaves an empty handle, which ApplyPose skips.
    targets_.assign(clip.tracks.size(), {});
    auto* self = sceneObject();
    for (size_t i = 0; self && i < clip.tracks.size(); ++i) {
        const auto& path = clip.tracks[i].path;
        SceneObject* obj = path.empty() ? self : self->Find(path);
        if (obj)
            targets_[i] = obj->handle();
        else
            Log::Warning("Animator: " + self->path() + " state " + states_[state].name + " animates missing " + path);
    }
    // Shows the first pose at once; events at time 0 wait for the next Advance.
    ApplyPose(0);
}

void Animator::TakeTransition() {
    if (triggers_.empty()) return;
    const std::string& here = currentState();
    for (auto& tr : transitions_) {
        if (tr.from != "*" && tr.from != here) continue;
        auto set = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
        if (set == triggers_.end()) continue;
        // The trigger is used up even when the target state is missing; the search then goes on
        // with the remaining transitions.
        triggers_.erase(set);
        int to = FindState(tr.to);
        if (to < 0) {
            Log::Warning("Animator: transition " + tr.trigger + " leads to missing state " + tr.to);
            continue;
        }
        Enter(to);
        return;
    }
}

void Animator::Advance(float dt) {
    // Comes before the check of playing_, so a trigger can also lead out of a finished state.
    TakeTransition();
    for (int hop = 0; hop < kMaxHopsPerStep; ++hop) {
        if (current_ < 0 || !playing_) return;
        const State& st = states_[current_];
        const AnimationClip& clip = st.clip ? *st.clip : emptyClip();
        uint64_t serial = serial_;
        // A negative speed counts as 0: the clip stands still rather than running backwards.
        double step = std::max(0.0, static_cast<double>(dt) * speed * st.speed);
        double length = clip.length;

        // A looping clip of length 0 takes the other branch, since subtracting 0 per pass would
        // get nowhere.
        if (clip.loop && length > 0) {
            double now = time_ + step;
            // Each pass delivers the events up to the end before wrapping. With length 0.3, time
            // 0.2 and step 0.5, now starts at 0.7, two passes bring it to 0.1, and loops_ grows by
            // 2.
            for (int wraps = 0; now >= length && wraps < kMaxWrapsPerStep; ++wraps) {
                FireEvents(eventsFrom_, length, serial);
                // A handler entered a state, and Enter has already reset the time and event
                // position; going on would overwrite them.
                if (serial_ != serial) return;
                eventsFrom_ = -1;
                now -= length;
                ++loops_;
            }
            // Passes beyond the limit are dropped, without events and without counting in loops_;
            // the remainder gives the place in the clip.
            if (now >= length) now = std::fmod(now, length);
            time_ = now;
            ApplyPose(now);
            FireEvents(eventsFrom_, now, serial);
            if (serial_ == serial) eventsFrom_ = now;
            return;
        }

        // The time stops at the end and left keeps the rest: at 0.25 of a 0.3 second clip, a step
        // of 0.1 gives now = 0.3 and left = 0.05.
        double now = std::min(time_ + step, length);
        double left = time_ + step - now;
        time_ = now;
        ApplyPose(now);
        FireEvents(eventsFrom_, now, serial);
        if (serial_ != serial) return;
        eventsFrom_ = now;
        if (now < length) return;
        playing_ = false;
        if (st.next.empty()) return;
        std::string next = st.next;
        if (!Play(next)) return;
        // The next state goes on with the time the last one did not need.
        dt = static_cast<float>(left / std::max(1e-6, static_cast<double>(speed) * st.speed));
    }
}

// Delivers events later than from and up to and including to. As the next call starts from this
// to, an event on the border is delivered once. The break relies on the events being sorted.
void Animator::FireEvents(double from, double to, uint64_t serial) {
    if (current_ < 0) return;
    auto clip = states_[current_].clip;  // kept alive while handlers run
    if (!clip) return;
    for (const auto& ev : clip->events) {
        if (ev.time <= from) continue;
        if (ev.time > to) break;
        Deliver(ev);
        if (serial_ != serial || destroyed()) return;
    }
}

void Animator::Deliver(const AnimationEvent& ev) {
    GuardedCall("Animator: handling " + ev.name, this, [&] {
        listeners_.Emit(ev.name, ev.arg);
        auto* obj = sceneObject();
        if (!obj) return;
        CallArg arg;
        if (!ev.arg.empty()) arg = ev.arg;
        bool taken = false;
        auto components = obj->components();
        for (auto& c : components) {
            // Checked at each component's turn, because an earlier handler may have destroyed it.
            // The Animator passes over itself, so an event named "Play" does not call its own
            // operation.
            if (c.get() == this || c->destroyed()) continue;
            const TypeInfo* t = c->typeInfo();
            if (!t || !t->FindOperation(ev.name)) continue;
            InvokeOperation(*c, ev.name, arg);
            taken = true;
        }
        // A component with an operation named ActiveFalse or ActiveTrue replaces the built-in
        // action. Listeners do not count as taking the event.
        if (taken) return;
        if (ev.name == "ActiveFalse")
            obj->SetActive(false);
        else if (ev.name == "ActiveTrue")
            obj->SetActive(true);
    });
}

void Animator::ApplyPose(double time) {
    if (current_ < 0) return;
    const auto* clip = states_[current_].clip.get();
    if (!clip) return;
    for (size_t i = 0; i < clip->tracks.size() && i < targets_.size(); ++i) {
        auto* obj = targets_[i].get();
        if (!obj) continue;
        const auto& track = clip->tracks[i];
        applyValue(*obj, track.property, track.Sample(static_cast<float>(time)));
    }
}

// ---- Data ------------------------------------------------------------------------------------------

namespace {

// Adds the state once all its fields have proved valid. The next state is not looked up here, so
// it may stand later in the list.
bool readState(Animator& a, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        ctx.Fail("a state needs a name");
        return false;
    }
    std::string name = j["name"].get<std::string>();
    std::string next;
    float stateSpeed = 1;
    if (j.contains("next")) {
        if (!j["next"].is_string()) {
            ctx.Fail("next is a state name");
            return false;
        }
        next = j["next"].get<std::string>();
    }
    if (j.contains("speed")) {
        if (!j["speed"].is_number() || !(j["speed"].get<float>() >= 0)) {
            ctx.Fail("speed is a number from 0");
            return false;
        }
        stateSpeed = j["speed"].get<float>();
    }
    if (!j.contains("clip")) {
        ctx.Fail("state " + name + " needs a clip");
        return false;
    }
    std::string error;
    std::shared_ptr<const AnimationClip> clip;
    const auto& c = j["clip"];
    if (c.is_string())
        clip = AnimationClip::Load(c.get<std::string>(), &error);
    else
        clip = AnimationClip::FromJson(c, &error);
    if (!clip) {
        ctx.Fail("state " + name + ": " + error);
        return false;
    }
    a.AddState(std::move(name), std::move(clip), std::move(next), stateSpeed);
    return true;
}

bool readTransition(Animator& a, const nlohmann::json& j, LoadContext& ctx) {
    auto text = [&](const char* key) { return j.is_object() && j.contains(key) && j[key].is_string(); };
    if (!text("from") || !text("trigger") || !text("to")) {
        ctx.Fail("a transition has a from, a trigger and a to");
        return false;
    }
    a.AddTransition(j["from"].get<std::string>(), j["trigger"].get<std::string>(), j["to"].get<std::string>());
    return true;
}

template <class Fn>
bool readEach(Animator& a, const nlohmann::json& j, LoadContext& ctx, Fn read) {
    if (!j.is_array()) {
        ctx.Fail("expected a list");
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        // Held until the item has been read, so it is still in place when read reports a failure
        // through ctx.
        auto at = ctx.At(i);
        if (!read(a, j[i], ctx)) return false;
    }
    return true;
}

}  // namespace

LUMIROSE_COMPONENT(Animator, "Animator") {
    t.field("defaultState", &Animator::defaultState);
    t.field("unscaledTime", &Animator::unscaledTime);
    t.field("speed", &Animator::speed);
    t.custom("states",
             [](Animator& a, const nlohmann::json& j, LoadContext& ctx) { return readEach(a, j, ctx, readState); });
    t.custom("transitions", [](Animator& a, const nlohmann::json& j, LoadContext& ctx) {
        return readEach(a, j, ctx, readTransition);
    });
    // Operations are called by name with a text argument. Whether Play found the state is not
    // passed on; a missing one shows up as a warning in the log.
    t.opFn("Play", [](Animator& a, const CallArg& arg) { a.Play(arg.asString()); });
    t.opFn("SetTrigger", [](Animator& a, const CallArg& arg) { a.SetTrigger(arg.asString()); });
    t.opFn("ResetTrigger", [](Animator& a, const CallArg& arg) { a.ResetTrigger(arg.asString()); });
}

}  // namespace engine
