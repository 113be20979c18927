/*
 * Registers RectMask with the component system, without fields or operations.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/UiFields.h"

namespace engine {

LUMIROSE_COMPONENT(RectMask, "RectMask") {}

}  // namespace engine
