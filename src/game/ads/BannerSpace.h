#pragma once

// Keeps the main screen clear of the banner: while the banner is on screen the footer stands on top
// of it and the content area above the footer is that much shorter.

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
