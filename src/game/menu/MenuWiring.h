#pragma once

namespace Client::Game {

class GameContext;

namespace Menu {
// Registers the menu, opened from its side button, with the side dialogs of the game context (the
// "Menu" entry, the MenuDialog under the side buttons); it is handed the settings panel beside it
// (MenuContainer) when it has none of its own.
void Install(GameContext& context);
}  // namespace Menu

}  // namespace Client::Game
