#pragma once

namespace Client::Game {

class GameContext;

namespace Members {
// The members tab and the slideshow on the main screen: first-copy order for the grid, the level-up
// batch shown until the draw-result view takes it, and the script command for playing the tab:
// `grant-item ID|all COUNT` adds copies of cards.
void Install(GameContext& context);
}  // namespace Members

}  // namespace Client::Game
