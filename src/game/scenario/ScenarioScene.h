#pragma once

// Root of "ScenarioScene": installs the script tables and plays the story from its first label; at
// the end offers to watch it again or to go back to the main screen.

#include <string>

#include "engine/core/Handle.h"
#include "framework/scene/SceneBase.h"
#include "framework/scripts/ScriptData.h"
#include "game/scenario/ScenarioSceneScriptEngineContainer.h"

namespace Client::Game {

class ScriptCommandMaster;
class ScriptVarMaster;

class ScenarioScene : public Framework::SceneBase {
public:
    engine::Handle<ScenarioSceneScriptEngineContainer> container;
    engine::Handle<engine::SceneObject> endPanel;
    std::string startLabel = "greeting";

    void Initialize() override;
    void Replay();
    void BackToMain();

    // The tables as the engine reads them.
    [[nodiscard]] static std::vector<Framework::ScriptData::Param> Rows(const ScriptCommandMaster& master);
    [[nodiscard]] static std::vector<Framework::ScriptData::Var> Vars(const ScriptVarMaster& master);

private:
    void PlayStory();
};

}  // namespace Client::Game
