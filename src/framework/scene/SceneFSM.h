/*
 * Keeps a scene's states by name and runs one of them at a time. The controller owns registered
 * states through stateRef, while CurrentState and PreviousState only point at them. A change ends
 * the old state with OnDestroy and starts the new one with OnStart; OnUpdate then forwards to
 * whichever is current.
 */
#pragma once
#include <any>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace Client::Framework {

// One state of a scene's state machine; T is the owning scene.
template <class T>
class FSMState {
public:
    virtual ~FSMState() = default;
    virtual void OnStart(std::any param) {}
    virtual void OnUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTouched(int type, int value = 0) {}
    void RegisterEntity(T* owner) { entity = owner; }
    std::string stateName;
    // Null until RegisterState sets it, so a state's constructor cannot use it.
    T* entity = nullptr;
};

// The small string-keyed state machine a scene sequences its work with.
template <class T>
class SceneFSMController {
public:
    explicit SceneFSMController(T* owner) : Owner(owner) {}

    FSMState<T>* RegisterState(const std::string& state_name, std::unique_ptr<FSMState<T>> state) {
        // Runs inside frame callbacks: a mistake is logged, never thrown.
        if (!state) return nullptr;
        // On a duplicate name the caller gets the first state back, and the one passed in is
        // destroyed with its unique_ptr.
        if (stateRef.count(state_name)) {
            engine::Log::Error("SceneFSM: state registered twice: " + state_name + " (the first one stays)");
            return stateRef[state_name].get();
        }
        state->RegisterEntity(Owner);
        state->stateName = state_name;
        auto* raw = state.get();
        stateRef[state_name] = std::move(state);
        return raw;
    }
    void UnregisterState(FSMState<T>* state) {
        for (auto it = stateRef.begin(); it != stateRef.end(); ++it)
            if (it->second.get() == state) {
                // Both pointers are cleared before the erase frees the state; OnDestroy is not
                // called, even for the current one.
                if (CurrentState == state) CurrentState = nullptr;
                if (PreviousState == state) PreviousState = nullptr;
                stateRef.erase(it);
                return;
            }
    }
    void ChangeState(const std::string& state_name, std::any param = {}) {
        auto it = stateRef.find(state_name);
        if (it == stateRef.end()) {
            engine::Log::Error("SceneFSM: no state named " + state_name + "; staying in " +
                               (CurrentState ? CurrentState->stateName : std::string("none")));
            return;
        }
        ChangeState(it->second.get(), std::move(param));
    }
    // A null state ends the current one and leaves none running. The pointer is not looked up in
    // stateRef, so it has to stay valid while it is current or previous.
    void ChangeState(FSMState<T>* state, std::any param = {}) {
        PreviousState = CurrentState;
        if (CurrentState) CurrentState->OnDestroy();
        CurrentState = state;
        if (CurrentState) {
            engine::Log::Info(CurrentState->stateName);
            CurrentState->OnStart(std::move(param));
        }
    }
    // The state being left becomes the new previous one, so going from A to B and reverting twice
    // gives A, then B again.
    void RevertToPreviousState() {
        if (PreviousState) ChangeState(PreviousState);
    }
    void OnUpdate() {
        if (CurrentState) CurrentState->OnUpdate();
    }

    T* Owner;
    FSMState<T>* CurrentState = nullptr;
    FSMState<T>* PreviousState = nullptr;
    std::map<std::string, std::unique_ptr<FSMState<T>>> stateRef;
};

}  // namespace Client::Framework
