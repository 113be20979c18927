#pragma once
#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Fades a whole panel and switches its controls off in one place: the alpha multiplies every graphic
// below it, a group that is not interactable lets its controls be hit but not used, and one that does
// not block raycasts lets presses fall through to what lies behind it.
class CanvasGroup : public Component, public CanvasModifier {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;  // start afresh instead of combining with the groups above

    void ModifyContext(DrawContext& ctx) override;
    void SetAlpha(float a) { alpha = a; }
    void SetInteractable(bool on) { interactable = on; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }
};

}  // namespace engine
