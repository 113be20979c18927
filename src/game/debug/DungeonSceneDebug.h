#pragma once

// The developer menus of the two scenes, and the host that gives each loaded scene its menu.

#include <string>

#include "framework/core/Singleton.h"
#include "framework/debug/CommonSceneDebug.h"

namespace Client::Game {

// The main screen's entries: the shared ones, coins, gems and the gacha odds.
class DungeonSceneDebug : public Framework::CommonSceneDebug {
public:
    void SetupDebugMenu() override;
    // Adds coins through the wallet, which saves and shows them as any grant does.
    static void AddCoins(int coins);
    static void AddGems(int gems);
    // "卡牌等级：1" ... with every rarity's share of gacha 1001 at each step level 1 to 10.
    [[nodiscard]] static std::string GachaOddsText();
};

class BootSceneDebug : public Framework::CommonSceneDebug {};

// Lives for the whole run; when a scene has loaded it adds the scene's menu (boot, main, or the shared
// one for any other scene). Nothing is added when the build draws no menu.
class SceneDebugHost : public Framework::GameSingleton<SceneDebugHost> {
public:
    void Update() override;

private:
    std::string scene_;
};

}  // namespace Client::Game
