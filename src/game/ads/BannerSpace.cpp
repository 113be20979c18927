/*
 * Shows the banner only where the scene has a footer and adverts are not removed, and moves the
 * layout to make room for it. LateUpdate finds the footer and content again whenever the footer
 * handle is empty, then passes the banner height to Apply. Apply works with the difference from
 * applied_, which is why a new layout must start from zero.
 */
#include "game/ads/BannerSpace.h"

#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "framework/ads/AdMob.h"

namespace Client::Game {

void BannerSpace::LateUpdate() {
    auto* world = this->world();
    if (!world) return;
    auto* ads = Framework::AdMob::HasInstance() ? Framework::AdMob::Instance() : nullptr;
    if (!footer_.get()) {
        // A newly loaded main screen starts from its own layout.
        applied_ = 0;
        auto* footer = world->FindByPath("Canvas/Footer");
        auto* content = world->FindByPath("Canvas/Content");
        if (footer) {
            footer_ = footer->handle();
            if (content) content_ = content->handle();
        }
    }
    bool wanted = footer_.get() != nullptr && !Framework::AdMob::IsRemoveAd();
    if (ads && ads->bannerShown() != wanted) ads->ShowBanner(wanted);
    if (!footer_.get()) return;
    float height = ads ? ads->BannerHeight() : 0.0f;
    if (std::fabs(height - applied_) > 0.5f) Apply(height);
}

void BannerSpace::Apply(float height) {
    float change = height - applied_;
    applied_ = height;
    if (auto* footer = footer_.get()) footer->rect().anchoredPosition.y += change;
    if (auto* content = content_.get()) {
        // With a centred pivot this keeps the content's top edge still: a change of 100 shortens
        // it by 100 and lifts its centre by 50, so only the bottom edge rises.
        content->rect().anchoredPosition.y += change * 0.5f;
        content->rect().sizeDelta.y -= change;
    }
}

LUMIROSE_COMPONENT(BannerSpace, "BannerSpace") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
