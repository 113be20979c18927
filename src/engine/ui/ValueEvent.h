#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"

namespace engine {

namespace detail {
CallArg ToCallArg(const std::string& v);
CallArg ToCallArg(bool v);
CallArg ToCallArg(float v);
CallArg ToCallArg(Vec2 v);
}  // namespace detail

// A list of calls raised with a value (the typed text, a toggle's state, a slider's value). Calls named
// in data that carry no argument of their own receive the value; the listeners added in code always do.
// Shared by the widgets of this folder.
template <class T>
class ValueEvent {
public:
    EventList calls;  // only its persistent calls are used

    // The listener stays while the connection lives.
    [[nodiscard]] Connection AddListener(std::function<void(const T&)> fn) { return listeners_.Connect(std::move(fn)); }
    void RemoveAllListeners() { listeners_.DisconnectAll(); }
    [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }

    void Invoke(const T& value) const {
        CallArg arg = detail::ToCallArg(value);
        auto persistent = calls.persistent;
        for (auto& call : persistent) InvokeCall(call, call.arg.empty() ? arg : call.arg);
        listeners_.Emit(value);
    }

private:
    mutable Signal<const T&> listeners_;
};

using StringEvent = ValueEvent<std::string>;
using BoolEvent = ValueEvent<bool>;
using FloatEvent = ValueEvent<float>;
using Vec2Event = ValueEvent<Vec2>;

}  // namespace engine
