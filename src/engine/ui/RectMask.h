#pragma once
#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Clips everything below its object to the object's rectangle, both when drawing and when the
// pointer is hit-tested, so a hidden part of a list cannot be tapped.
class RectMask : public Component, public CanvasModifier {
public:
    [[nodiscard]] bool ClipsChildren() const override { return true; }
};

}  // namespace engine
