#include "engine/ui/ValueEvent.h"

namespace engine {

namespace detail {
CallArg ToCallArg(const std::string& v) {
    CallArg a;
    a.kind = CallArg::Kind::String;
    a.s = v;
    return a;
}
CallArg ToCallArg(bool v) {
    CallArg a;
    a.kind = CallArg::Kind::Bool;
    a.b = v;
    return a;
}
CallArg ToCallArg(float v) {
    CallArg a;
    a.kind = CallArg::Kind::Float;
    a.f = v;
    return a;
}
// A scroll position has no single-value form for a call named in data.
CallArg ToCallArg(Vec2) { return {}; }

}  // namespace detail

}  // namespace engine
