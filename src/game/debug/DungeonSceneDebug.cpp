/*
 * Gives each newly loaded scene a developer menu and supplies the main scene's buttons.
 * SceneDebugHost watches the world's scene name and, when it changes, adds the menu component that
 * fits. The buttons of DungeonSceneDebug act through its static methods, which use the shared
 * wallets or a gacha controller of their own.
 */
#include "game/debug/DungeonSceneDebug.h"

#include <cstdio>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/controller/GachaController.h"

namespace Client::Game {

void DungeonSceneDebug::SetupDebugMenu() {
    // The shared entries are set up first, so the ones below come after them.
    CommonSceneDebug::SetupDebugMenu();
    AddButton("金币+10000", [] { AddCoins(10000); });
    AddButton("金币+1000", [] { AddCoins(1000); });
    AddButton("抽卡概率", [] { engine::Log::Info(GachaOddsText()); });
    AddButton("宝石+100", [] { AddGems(100); });
}

void DungeonSceneDebug::AddCoins(int coins) {
    auto* wallet = Framework::CoinManager::Instance();
    // The button can be pressed before the wallet has loaded; then only a warning is logged.
    if (!wallet->initialized) {
        engine::Log::Warning("debug menu: the coin wallet is not loaded yet; nothing added");
        return;
    }
    wallet->Add(coins);
}

void DungeonSceneDebug::AddGems(int gems) {
    auto* wallet = Framework::GemManager::Instance();
    if (!wallet->initialized) {
        engine::Log::Warning("debug menu: the gem wallet is not loaded yet; nothing added");
        return;
    }
    wallet->Add(gems, true, false);
}

std::string DungeonSceneDebug::GachaOddsText() {
    // A local controller, initialised here because no other code has prepared it.
    GachaController gacha;
    gacha.Initialize();
    std::string text;
    char line[96];
    for (int level = 1; level <= 10; ++level) {
        std::snprintf(line, sizeof line, "卡牌等级：%d\n", level);
        text += line;
        for (auto& [rarity, share] : gacha.GetRarityLot(1001, level)) {
            // The share is printed without scaling, so a value of 3.5 reads 3.5000%.
            std::snprintf(line, sizeof line, "稀有度%d : %.4f%%\n", rarity, static_cast<double>(share));
            text += line;
        }
        text += "\n";
    }
    return text;
}

void SceneDebugHost::Update() {
    // Leaves before scene_ is recorded, so a menu enabled later is still added to the current
    // scene.
    if (!Framework::DebugMenuBase::Enabled()) return;
    auto* world = this->world();
    if (!world || world->sceneName() == scene_) return;
    // Recorded before the search below, so a scene with its own menu is also settled and is not
    // searched again on every update.
    scene_ = world->sceneName();
    if (world->FindObjectOfType<Framework::DebugMenuBase>(true)) return;  // the scene brings its own
    auto menu = engine::SceneObject::New("DebugMenu");
    if (scene_ == "DungeonScene")
        menu->AddComponent<DungeonSceneDebug>();
    else if (scene_ == "BootScene")
        menu->AddComponent<BootSceneDebug>();
    else
        menu->AddComponent<Framework::CommonSceneDebug>();
}

LUMIROSE_COMPONENT(DungeonSceneDebug, "DungeonSceneDebug") { t.base<Framework::CommonSceneDebug>(); }
LUMIROSE_COMPONENT(BootSceneDebug, "BootSceneDebug") { t.base<Framework::CommonSceneDebug>(); }
LUMIROSE_COMPONENT(SceneDebugHost, "SceneDebugHost") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
