#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

// A progress bar: a background, a fill scaled across by the share done, and a "done/needed" text.
class GaugeContainer : public Framework::SystemBehaviour {
public:
    engine::Handle<engine::SceneObject> baseSprite;
    engine::Handle<engine::SceneObject> valueImage;
    engine::Handle<engine::SceneObject> valueSprite;
    engine::Handle<engine::Text> progressText;

    void SetActive(bool active) override;
    // The share in [0, 1] (clamped) as the fill's horizontal scale.
    void SetValue(float per);
    void SetProgressText(int current, int max);
};

}  // namespace Client::Game
