/*
 * Keeps a cell's occupant lists free of duplicates and formats the cell as text. Occupants are
 * compared by address and not read through, so the lists neither own them nor need their types.
 */
#include "game/dungeon/Tile.h"

#include <algorithm>

namespace Client::Game {
namespace {

void AddOnce(std::vector<const void*>& list, const void* who) {
    if (std::find(list.begin(), list.end(), who) == list.end()) list.push_back(who);
}

// Removing an absent occupant does nothing, and the others keep their order.
void RemoveIfPresent(std::vector<const void*>& list, const void* who) {
    auto found = std::find(list.begin(), list.end(), who);
    if (found != list.end()) list.erase(found);
}

}  // namespace

void Tile::AddChara(const void* chara) { AddOnce(charaList, chara); }
void Tile::RemoveChara(const void* chara) { RemoveIfPresent(charaList, chara); }
void Tile::AddEnemy(const void* enemy) { AddOnce(enemyList, enemy); }
void Tile::RemoveEnemy(const void* enemy) { RemoveIfPresent(enemyList, enemy); }

std::string Tile::ToString() const {
    return "Tile[" + std::to_string(X()) + "," + std::to_string(Y()) + "] Id[" + std::to_string(id) + "] Depth[" +
           std::to_string(EntryDepth()) + "]";
}

}  // namespace Client::Game
