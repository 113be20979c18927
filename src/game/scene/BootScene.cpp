/*
 * Counts a short delay down frame by frame, then asks the scene manager to load the next scene.
 */
#include "game/scene/BootScene.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "framework/scene/SceneManager.h"

namespace Client::Game {

void BootScene::Initialize() {
    engine::Log::Info("BootScene.Initalize");
    interval = 0.2f;
}

void BootScene::OnUpdate() {
    interval -= engine::Time::deltaTime();
    if (interval > 0) return;
    engine::Log::Info("LoadScene : " + nextScene);
    // Rearms the countdown far ahead, so the following frames do not request the load again during
    // the fade.
    interval = 100;
    Framework::SceneManager::Instance()->Load(nextScene, 0.5f, "ColorFadeTransition");
}

LUMIROSE_COMPONENT(BootScene, "BootScene") {
    t.base<Framework::SceneBase>();
    t.field("nextScene", &BootScene::nextScene);
}

}  // namespace Client::Game
