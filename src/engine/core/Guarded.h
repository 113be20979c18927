#pragma once
#include <exception>
#include <functional>
#include <string_view>

namespace engine {

class Component;

// A fault (exception) in the game's code stays where it happened: it is logged with where it came from
// and the frame goes on. Used around component lifecycle calls, click lists, tweens, animator events,
// routines and the callbacks of the engine's services.

// Logs the exception that is being handled: "<where>: <what>"; for a component, its object's path and
// its type are named as well.
void ReportFault(std::string_view where, std::exception_ptr fault, const Component* component = nullptr);

// Runs fn; false when it threw (the fault is logged).
template <class Fn>
bool GuardedCall(std::string_view where, const Component* component, Fn&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        ReportFault(where, std::current_exception(), component);
        return false;
    }
}

// The same for a callback that may be empty (true then).
bool Guarded(std::string_view where, const std::function<void()>& fn);

}  // namespace engine
