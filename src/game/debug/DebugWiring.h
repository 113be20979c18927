#pragma once

namespace Client::Game {

class GameContext;

namespace Debug {
// Brings the developer menus into the game context: the host that gives each loaded scene its menu
// starts in the one-time set-up (it draws nothing in a build without menus).
void Install(GameContext& context);
}  // namespace Debug

}  // namespace Client::Game
