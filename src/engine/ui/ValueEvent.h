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

    int AddListener(std::function<void(const T&)> fn) {
        int id = next_++;
        listeners_.emplace_back(id, std::move(fn));
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }

    void Invoke(const T& value) const {
        CallArg arg = detail::ToCallArg(value);
        auto persistent = calls.persistent;
        for (auto& call : persistent) InvokeCall(call, call.arg.empty() ? arg : call.arg);
        // A listener may remove itself or others while we run.
        auto copy = listeners_;
        for (auto& [id, fn] : copy)
            if (fn) fn(value);
    }

private:
    std::vector<std::pair<int, std::function<void(const T&)>>> listeners_;
    int next_ = 1;
};

using StringEvent = ValueEvent<std::string>;
using BoolEvent = ValueEvent<bool>;
using FloatEvent = ValueEvent<float>;
using Vec2Event = ValueEvent<Vec2>;

}  // namespace engine
