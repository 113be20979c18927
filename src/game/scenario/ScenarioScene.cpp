/*
 * Hands the story tables to the script engine and plays them from startLabel. Initialize copies
 * the master rows into the engine's own structs, sets where item rewards go, and then calls
 * PlayStory, which Replay uses again. The end panel opens by two routes: the callback when the
 * story ends, or directly when the engine is already finished right after Play. The script engine
 * is reached through Instance(), and its Initialize has to come before Play.
 */
#include "game/scenario/ScenarioScene.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/data/MasterManager.h"
#include "framework/scene/SceneManager.h"
#include "framework/scripts/ScriptEngine.h"
#include "game/controller/ItemInventory.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/ScriptCommandMaster.h"
#include "game/model/master/ScriptVarMaster.h"

namespace Client::Game {

// The braces fill Param by position, so their order must follow its fields, with the id last. Rows
// keep the order of the table.
std::vector<Framework::ScriptData::Param> ScenarioScene::Rows(const ScriptCommandMaster& master) {
    std::vector<Framework::ScriptData::Param> rows;
    rows.reserve(master.allList().size());
    for (const auto* r : master.allList())
        rows.push_back({r->command, r->arg1, r->arg2, r->arg3, r->arg4, r->arg5, r->arg6, r->text, r->id});
    return rows;
}

std::vector<Framework::ScriptData::Var> ScenarioScene::Vars(const ScriptVarMaster& master) {
    std::vector<Framework::ScriptData::Var> vars;
    for (const auto* r : master.allList()) vars.push_back({r->key, r->type, r->value});
    return vars;
}

void ScenarioScene::Initialize() {
    SceneBase::Initialize();
    engine::Log::Info("ScenarioScene.Initalize");
    const auto* commands = Framework::MasterManager::Get<ScriptCommandMaster>();
    const auto* vars = Framework::MasterManager::Get<ScriptVarMaster>();
    auto* engine = Framework::ScriptEngine::Instance();
    // Only the exact target "Inventory" goes to ItemInventory; every other one, an empty target
    // included, goes to ItemPossession. It is set before Play, so a story that gives an item at
    // once finds it.
    engine->services.addItem = [](int itemId, const std::string& target, int count) {
        if (target == "Inventory")
            ItemInventory::Instance()->Add(itemId, count, "剧情中得到的道具");
        else
            ItemPossession::Instance()->Add(itemId, count);
    };
    // A table that is not loaded becomes an empty list, so the engine is initialised in either
    // case.
    engine->Initialize(container.get(), commands ? Rows(*commands) : std::vector<Framework::ScriptData::Param>{},
                       vars ? Vars(*vars) : std::vector<Framework::ScriptData::Var>{});
    if (!commands) engine::Log::Warning("ScenarioScene: the script table is not loaded; nothing to play");
    PlayStory();
}

void ScenarioScene::PlayStory() {
    // On a replay the panel is still open from the last run.
    if (auto* panel = endPanel.get()) panel->SetActive(false);
    // The story can outlast the scene, for instance when the player leaves midway, so its callback
    // holds a handle and stops when that gives null.
    auto self = handleAs<ScenarioScene>();
    Framework::ScriptEngine::Instance()->Play(startLabel, [self] {
        engine::Log::Info("ScenarioScene: the story ended");
        auto* scene = self.get();
        if (!scene) return;
        if (auto* panel = scene->endPanel.get()) panel->SetActive(true);
        // The story may end behind its own fade-out; the way out must be seen.
        Framework::SceneManager::Instance()->FadeIn(0.5f, "ColorFadeTransition");
    });
    if (Framework::ScriptEngine::Instance()->IsFinished()) {
        // Nothing could be played: show the way out instead of a dark screen.
        Framework::SceneManager::Instance()->FadeIn(0.5f, "ColorFadeTransition");
        if (auto* panel = endPanel.get()) panel->SetActive(true);
    }
}

void ScenarioScene::Replay() { PlayStory(); }

void ScenarioScene::BackToMain() {
    Framework::SceneManager::Instance()->Load("DungeonScene", 0.5f, "ColorFadeTransition");
}

LUMIROSE_COMPONENT(ScenarioScene, "ScenarioScene") {
    t.base<Framework::SceneBase>();
    t.field("container", &ScenarioScene::container);
    t.field("endPanel", &ScenarioScene::endPanel);
    t.field("startLabel", &ScenarioScene::startLabel);
    t.op("Replay", &ScenarioScene::Replay);
    t.op("BackToMain", &ScenarioScene::BackToMain);
}

}  // namespace Client::Game
