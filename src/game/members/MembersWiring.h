#pragma once

namespace engine {
class ScriptRunner;
}

namespace Client::Game {

class GameContext;

// The members tab and the slideshow on the main screen: first-copy order for the grid, and the
// level-up batch shown until the draw-result view takes it.
void AddMembersServices(GameContext& context);
// Script commands for playing the members tab: `grant-item ID|all COUNT` adds copies of cards.
void InstallMembersScriptCommands(engine::ScriptRunner& runner);

}  // namespace Client::Game
