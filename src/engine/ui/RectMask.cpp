#include "engine/ui/RectMask.h"

namespace engine {

LUMIROSE_COMPONENT(RectMask, "RectMask") {}

}  // namespace engine
