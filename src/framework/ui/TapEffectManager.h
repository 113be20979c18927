#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/core/Singleton.h"

namespace Client::Framework {

// The little ring that appears wherever the player touches the screen. Effects are pooled: an effect's
// own animation switches it off at its end, and an inactive one is used again.
class TapEffectManager : public SceneSingleton<TapEffectManager> {
public:
    std::string effectTemplate = "Prefabs/Objects/TapEffect";
    std::vector<engine::Handle<engine::SceneObject>> touchEffectList;

    void Initialize() override;
    void Update() override;
    void OnTap() {}
    // Shows one effect at a canvas point (what a touch does).
    engine::SceneObject* ShowAt(engine::Vec2 canvasPoint);
};

}  // namespace Client::Framework
