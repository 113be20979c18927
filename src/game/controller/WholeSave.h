#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Client::Game {

// What a save must hold to replace the player's whole save: the entries every started game has
// written by the time its main screen shows. These are the user id, the launch counters and the
// first version (StartUp, StartCount, FirstInstallVersion), the vibration switch, the group, the card
// levels, the draw totals and the card table's version; and, when the save was made with this game's
// card table (the same ItemMasterVersion), the stored name of every card the game knows. A save made
// with another table may know other cards, so their names are not asked of it. An archive without
// any of these is a piece of a save (or another program's file) and is refused whole.
// `archiveCardTable` is the archive's value of CardTableKey, when it has one.
inline constexpr const char* CardTableKey = "ItemMasterVersion";
[[nodiscard]] std::vector<std::string> WholeSaveKeys(std::optional<int> archiveCardTable);

}  // namespace Client::Game
