/*
 * Turns a caught exception into one error line in the log, naming the place and, when given, the
 * component it came from.
 */
#include "engine/core/Guarded.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void ReportFault(std::string_view where, std::exception_ptr fault, const Component* component) {
    std::string line(where);
    if (component) {
        const auto* obj = component->sceneObject();
        line += " in " + (obj ? obj->path() : std::string("(no object)")) + " [" + component->typeName() + "]";
    }
    try {
        // Rethrowing is how the stored exception's type and text are reached. A null fault must
        // not be rethrown, so it is logged as a plain failure.
        if (fault) std::rethrow_exception(fault);
        line += ": failed";
    } catch (const std::exception& e) {
        line += std::string(": ") + e.what();
    } catch (...) {
        line += ": an unknown error";
    }
    Log::Error(line);
}

bool Guarded(std::string_view where, const std::function<void()>& fn) {
    if (!fn) return true;
    return GuardedCall(std::string(where) + ": a callback threw", nullptr, fn);
}

}  // namespace engine
