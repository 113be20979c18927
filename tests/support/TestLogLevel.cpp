// Tests read what the game says at every level, whatever the build type.
#include "engine/core/Log.h"

namespace {
const bool kEveryLevel = [] {
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    return true;
}();
}  // namespace
