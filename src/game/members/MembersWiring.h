#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Client::Framework {
class IDialogs;
}

namespace Client::Game {

class GameContext;

namespace Members {
// The members tab and the slideshow on the main screen: first-copy order for the grid, the level-up
// batch shown until the draw-result view takes it, and the script command for playing the tab:
// `grant-item ID|all COUNT` adds copies of cards.
void Install(GameContext& context);
// Lists a level-up batch (item id → levels gained) in a message, for a members screen whose layout has
// no draw-result view.
void ShowLevelUpList(Framework::IDialogs& dialogs, const std::vector<std::pair<int, int>>& levels,
                     const std::string& title);
}  // namespace Members

}  // namespace Client::Game
