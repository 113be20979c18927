#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Signal.h"

namespace engine {

class SceneObject;

// Plays named states, each a keyframe clip, on its object and the objects below it. A state starts
// from its beginning with Play(name) or through a transition taken when its trigger is set; a state
// may name the state that follows when it ends. Events placed in a clip are delivered once as the
// playhead passes them (also when one long frame passes several): first to the listeners, then to
// every component of the object that has an operation of the event's name (so "AnimationEnd" reaches a
// dialog's AnimationEnd()). "ActiveFalse"/"ActiveTrue" that no component takes switch the object off
// and on. The default state plays whenever the animator is enabled.
//
// In data:
//   {"type": "Animator", "defaultState": "Idle", "unscaledTime": true,
//    "states": [{"name": "Open", "clip": "Animations/Dialog/Open"},
//               {"name": "Close", "clip": {"length": 0.2, "tracks": [...], "events": [...]}},
//               {"name": "Pop", "clip": "Animations/Pop", "next": "Idle", "speed": 1.5}],
//    "transitions": [{"from": "Idle", "trigger": "Start", "to": "Pop"}, {"from": "*", "trigger": "Hide", "to":
//    "Close"}]}
class Animator : public Component {
public:
    using Listener = std::function<void(const std::string& event, const std::string& arg)>;

    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        std::string next;  // played when a clip that does not loop ends ("" stays on the last pose)
        float speed = 1;
    };
    struct Transition {
        std::string from;  // "*" for any state
        std::string trigger;
        std::string to;
    };

    std::string defaultState;
    bool unscaledTime = false;  // ignore the game's time scale
    float speed = 1;

    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip, std::string next = {},
                  float stateSpeed = 1);
    void AddTransition(std::string from, std::string trigger, std::string to);
    [[nodiscard]] bool HasState(const std::string& name) const;
    [[nodiscard]] const std::vector<State>& states() const { return states_; }

    // Starts a state from its beginning; false (and a log line) for a state the animator does not have.
    bool Play(const std::string& state);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    [[nodiscard]] bool IsTriggerSet(const std::string& name) const;

    [[nodiscard]] bool IsPlaying() const { return playing_; }
    [[nodiscard]] const std::string& currentState() const;
    [[nodiscard]] bool IsInState(const std::string& name) const { return current_ >= 0 && currentState() == name; }
    // Passes through the current clip: 0 at its start, 1 at its end, 2.5 halfway through a third loop.
    [[nodiscard]] float normalizedTime() const;
    [[nodiscard]] float stateTime() const { return static_cast<float>(time_); }

    // Animation events as they are reached; the listener stays while the connection lives.
    [[nodiscard]] Connection AddListener(Listener fn) { return listeners_.Connect(std::move(fn)); }

    // Moves the current state on by dt seconds (Update does this with the frame's time).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    [[nodiscard]] int FindState(const std::string& name) const;
    void Enter(int state);
    void TakeTransition();
    void FireEvents(double from, double to, uint64_t serial);
    void Deliver(const AnimationEvent& ev);
    void ApplyPose(double time);

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<std::string> triggers_;
    Signal<const std::string&, const std::string&> listeners_;
    std::vector<Handle<SceneObject>> targets_;  // per track of the current clip
    int current_ = -1;
    double time_ = 0;
    double eventsFrom_ = -1;  // events after this time (and up to the playhead) are still to come
    int64_t loops_ = 0;
    uint64_t serial_ = 0;  // changes with every state entered, so events of a left state stop
    bool playing_ = false;
    bool playedWhileDisabled_ = false;
};

}  // namespace engine
