#pragma once
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Signal.h"

namespace engine {

// One optional argument of a call named in data (a button's click list): nothing, a whole number,
// a number, a text or true/false. Reading it as another kind converts the way data authors expect.
struct CallArg {
    std::variant<std::monostate, int, float, std::string, bool> value;

    CallArg() = default;
    CallArg(int v) : value(v) {}                       // NOLINT(google-explicit-constructor)
    CallArg(float v) : value(v) {}                     // NOLINT(google-explicit-constructor)
    CallArg(bool v) : value(v) {}                      // NOLINT(google-explicit-constructor)
    CallArg(std::string v) : value(std::move(v)) {}    // NOLINT(google-explicit-constructor)
    CallArg(const char* v) : value(std::string(v)) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool empty() const { return std::holds_alternative<std::monostate>(value); }
    [[nodiscard]] int asInt() const;
    [[nodiscard]] float asFloat() const;
    [[nodiscard]] bool asBool() const;
    [[nodiscard]] std::string asString() const;
};

// A call named in data: an operation of a component on a target object, with its own argument.
struct PersistentCall {
    Handle<SceneObject> target;
    std::string component;
    std::string method;
    CallArg arg;
};

// A list of calls raised by a widget: the calls named in data, then the listeners added in code.
class EventList {
public:
    std::vector<PersistentCall> persistent;
    // The listener stays while the connection lives.
    [[nodiscard]] Connection AddListener(std::function<void()> fn) { return listeners_.Connect(std::move(fn)); }
    void RemoveAllListeners() { listeners_.DisconnectAll(); }
    void Invoke() const;
    [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }

private:
    mutable Signal<> listeners_;
};

// Runs one call named in data with the given argument; a vanished target or operation is logged.
void InvokeCall(const PersistentCall& call, const CallArg& arg);
// Invokes an operation registered on a component type (used by click lists and automation).
bool InvokeOperation(Component& c, const std::string& method, const CallArg& arg, std::string* error = nullptr);
Component* FindComponentByTypeName(SceneObject& obj, const std::string& typeName);

}  // namespace engine
