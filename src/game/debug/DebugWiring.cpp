/*
 * Queues a set-up step that calls SceneDebugHost::Instance(), which brings the menu host into
 * being.
 */
#include "game/debug/DebugWiring.h"

#include "game/context/GameContext.h"
#include "game/debug/DungeonSceneDebug.h"

namespace Client::Game {

void Debug::Install(GameContext& context) {
    context.oneTimeSetUp.push_back([] { SceneDebugHost::Instance(); });
}

}  // namespace Client::Game
