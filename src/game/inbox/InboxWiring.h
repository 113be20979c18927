#pragma once

namespace Client::Game {

class GameContext;

namespace Inbox {
// Registers the gift inbox, opened from its side button, with the side dialogs of the game context (the "Inbox" entry,
// the InventoryDialog under the side buttons).
void Install(GameContext& context);
}  // namespace Inbox

}  // namespace Client::Game
