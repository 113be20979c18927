#pragma once

namespace Client::Game {

class GameContext;

namespace Shop {
// Registers the shop, opened from its side button, with the side dialogs of the game context (the "Shop" entry,
// the ShopDialog under the side buttons).
void Install(GameContext& context);
}  // namespace Shop

}  // namespace Client::Game
