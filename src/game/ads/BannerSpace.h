#pragma once

// The banner belongs to the main screen, which leaves room for it: while the banner is on screen the
// footer stands on top of it and the content area above the footer is that much shorter. Screens with
// no footer (the title, the lab, the story and flock scenes) have their own controls at the bottom, so
// the banner is hidden there.

#include <string>

#include "engine/core/Handle.h"
#include "framework/core/Singleton.h"

namespace Client::Game {

class BannerSpace : public Framework::GameSingleton<BannerSpace> {
public:
    void LateUpdate() override;
    [[nodiscard]] float applied() const { return applied_; }

private:
    void Apply(float height);
    engine::Handle<engine::SceneObject> footer_, content_;
    float applied_ = 0;
};

}  // namespace Client::Game
