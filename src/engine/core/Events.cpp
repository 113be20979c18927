/*
 * Converts loosely typed call arguments and runs calls that data names by component type and
 * method. EventList::Invoke passes each persistent call to InvokeCall, which looks up the
 * component on the target, then the operation on its type, and runs it through GuardedCall. A
 * target, component or operation that cannot be found ends that call with a warning, and the list
 * goes on.
 */
#include "engine/core/Events.h"

#include <cstdio>
#include <limits>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
// Merges several lambdas into one overload set, so std::visit picks the one for the kind of value
// held.
template <class... F>
struct Visitor : F... {
    using F::operator()...;
};
template <class... F>
Visitor(F...) -> Visitor<F...>;
}  // namespace

int CallArg::asInt() const {
    return std::visit(Visitor{
                          [](std::monostate) { return 0; },
                          [](int i) { return i; },
                          [](float f) {
                              // Out-of-range numbers clamp rather than wrap.
                              if (!(f == f)) return 0;
                              // The int maximum has no exact float and rounds up to 2147483648,
                              // hence the >=; the next float below, 2147483520, still fits the
                              // cast.
                              if (f >= 2147483647.0f) return std::numeric_limits<int>::max();
                              if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
                              return static_cast<int>(f);
                          },
                          [](const std::string& s) {
                              try {
                                  // Reads the leading number, so "12px" gives 12; text that starts
                                  // with no number, or one beyond int, throws and gives 0.
                                  return std::stoi(s);
                              } catch (...) {
                                  return 0;
                              }
                          },
                          [](bool b) { return b ? 1 : 0; },
                      },
                      value);
}
float CallArg::asFloat() const {
    return std::visit(Visitor{
                          [](std::monostate) { return 0.0f; },
                          [](int i) { return static_cast<float>(i); },
                          [](float f) { return f; },
                          [](const std::string& s) {
                              try {
                                  return std::stof(s);
                              } catch (...) {
                                  return 0.0f;
                              }
                          },
                          [](bool b) { return b ? 1.0f : 0.0f; },
                      },
                      value);
}
// A text is true just for "true" and "1"; "True" or "yes" read as false.
bool CallArg::asBool() const {
    return std::visit(Visitor{
                          [](std::monostate) { return false; },
                          [](int i) { return i != 0; },
                          [](float f) { return f != 0; },
                          [](const std::string& s) { return s == "true" || s == "1"; },
                          [](bool b) { return b; },
                      },
                      value);
}
std::string CallArg::asString() const {
    return std::visit(Visitor{
                          [](std::monostate) { return std::string(); },
                          [](int i) { return std::to_string(i); },
                          [](float f) {
                              char buf[32];
                              // %g keeps six significant digits and drops trailing zeros: 2.0
                              // becomes "2" and 1234567 becomes "1.23457e+06".
                              std::snprintf(buf, sizeof buf, "%g", f);
                              return std::string(buf);
                          },
                          [](const std::string& s) { return s; },
                          [](bool b) { return std::string(b ? "true" : "false"); },
                      },
                      value);
}

void InvokeCall(const PersistentCall& call, const CallArg& arg) {
    auto* obj = call.target.get();
    if (!obj) {
        Log::Warning("click list: target of " + call.component + "." + call.method + " is gone");
        return;
    }
    auto* comp = FindComponentByTypeName(*obj, call.component);
    if (!comp) {
        Log::Warning("click list: " + obj->path() + " has no " + call.component);
        return;
    }
    std::string err;
    // Starts true because an operation that throws never reaches the assignment, and the warning
    // below is for a missing operation.
    bool found = true;
    GuardedCall("click list: " + call.method, comp, [&] { found = InvokeOperation(*comp, call.method, arg, &err); });
    if (!found) Log::Warning("click list: " + err);
}

void EventList::Invoke() const {
    // Works on a copy, so a call that edits the persistent list cannot invalidate this loop.
    auto calls = persistent;
    for (auto& call : calls) InvokeCall(call, call.arg);
    GuardedCall("click list: a listener", nullptr, [&] { listeners_.Emit(); });
}

Component* FindComponentByTypeName(SceneObject& obj, const std::string& typeName) {
    // A registered type matches through isInstance; an unregistered name has to equal the
    // component's own type name. The first match not yet destroyed wins.
    const TypeInfo* wanted = TypeRegistry::Get().Find(typeName);
    for (auto& c : obj.components()) {
        if (c->destroyed()) continue;
        if (wanted ? wanted->isInstance(*c) : c->typeName() == typeName) return c.get();
    }
    return nullptr;
}

bool InvokeOperation(Component& c, const std::string& method, const CallArg& arg, std::string* error) {
    const TypeInfo* t = c.typeInfo();
    const OperationInfo* op = t ? t->FindOperation(method) : nullptr;
    if (!op) {
        if (error) *error = c.typeName() + " has no operation " + method;
        return false;
    }
    op->invoke(c, arg);
    return true;
}

}  // namespace engine
