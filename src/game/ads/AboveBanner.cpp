#include "game/ads/AboveBanner.h"

#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "game/ads/BannerSpace.h"

namespace Client::Game {

void AboveBanner::RaiseBottom(engine::RectTransform& rect, float rise) {
    if (rect.anchorMin.y == rect.anchorMax.y) {
        rect.anchoredPosition.y += rise;
        return;
    }
    // Stretched: the bottom offset moves, the top offset stays.
    rect.sizeDelta.y -= rise;
    rect.anchoredPosition.y += rise * (1.0f - rect.pivot.y);
}

void AboveBanner::Follow() {
    // The footer's lift is the banner's height on the main screen and 0 everywhere else.
    float height = BannerSpace::HasInstance() ? BannerSpace::Instance()->applied() : 0.0f;
    auto* self = sceneObject();
    if (!self || std::fabs(height - applied_) < 0.5f) return;
    RaiseBottom(self->rect(), height - applied_);
    applied_ = height;
}

LUMIROSE_COMPONENT(AboveBanner, "AboveBanner") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
