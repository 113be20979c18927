#pragma once
#include <string>

#include "framework/scene/SceneBase.h"

namespace Client::Game {

// The first scene: waits a moment, then loads the main scene behind a fade.
class BootScene : public Framework::SceneBase {
public:
    std::string nextScene = "DungeonScene";
    float interval = 0.2f;

    void Initialize() override;
    void OnUpdate() override;
};

}  // namespace Client::Game
