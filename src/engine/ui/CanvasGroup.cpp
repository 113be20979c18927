/*
 * Folds a panel's alpha and input switches into the draw context it is handed, and registers its
 * fields and setters.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/ui/UiFields.h"

namespace engine {

void CanvasGroup::ModifyContext(DrawContext& ctx) {
    float a = std::clamp(alpha, 0.0f, 1.0f);
    if (ignoreParentGroups) {
        ctx.alpha = a;
        ctx.interactable = interactable;
        ctx.blocksRaycasts = blocksRaycasts;
        return;
    }
    // Combining can only take away: 0.5 inside 0.5 gives 0.25, and a switch that is off above
    // stays off. The clamp keeps an alpha of 1.5 from brightening.
    ctx.alpha *= a;
    ctx.interactable = ctx.interactable && interactable;
    ctx.blocksRaycasts = ctx.blocksRaycasts && blocksRaycasts;
}

LUMIROSE_COMPONENT(CanvasGroup, "CanvasGroup") {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    t.op("SetAlpha", &CanvasGroup::SetAlpha);
    t.op("SetInteractable", &CanvasGroup::SetInteractable);
    t.op("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

}  // namespace engine
