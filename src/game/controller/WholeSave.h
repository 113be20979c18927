#pragma once
#include <string>
#include <vector>

namespace Client::Game {

// What a save must hold to replace the player's whole save: the entries every started game has
// written by the time its main screen shows. These are the user id, the launch counters and the
// first version (StartUp, StartCount, FirstInstallVersion), the vibration switch, the group and the
// card levels, the draw totals, and the stored name of every card the game knows. An archive without
// any of them is a piece of a save (or another program's file) and is refused whole.
[[nodiscard]] std::vector<std::string> WholeSaveKeys();

}  // namespace Client::Game
