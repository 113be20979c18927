#include "engine/ui/ValueEvent.h"

namespace engine {

namespace detail {
CallArg ToCallArg(const std::string& v) { return v; }
CallArg ToCallArg(bool v) { return v; }
CallArg ToCallArg(float v) { return v; }
// A scroll position has no single-value form for a call named in data.
CallArg ToCallArg(Vec2) { return {}; }

}  // namespace detail

}  // namespace engine
