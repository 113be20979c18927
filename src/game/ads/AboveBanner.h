#pragma once

// Keeps an object's bottom edge on the advert banner's top edge while the main screen shows the banner,
// as the footer is kept: a view that stretches from top to bottom gets shorter from below (its centred
// panels stay centred in the room that is left), an object of fixed height moves up whole. Full-screen
// views and their bottom button bars carry it so no control sits under the banner.

#include "framework/core/SystemBehaviour.h"

namespace engine {
struct RectTransform;
}

namespace Client::Game {

class AboveBanner : public Framework::SystemBehaviour {
public:
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }
    [[nodiscard]] float applied() const { return applied_; }

    // Raises the rectangle's bottom edge by `rise` canvas units (negative lowers it back).
    static void RaiseBottom(engine::RectTransform& rect, float rise);

private:
    void Follow();
    float applied_ = 0;
};

}  // namespace Client::Game
