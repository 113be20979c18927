/*
 * Binds the columns that tie enemy groups to dungeon floors, and answers either with all rows of a
 * dungeon or with the one for a floor.
 */
#include "game/model/master/DungeonEnemyGroupMaster.h"

namespace Client::Game {

const Framework::ColumnSet<DungeonEnemyGroupModel>& DungeonEnemyGroupModel::Columns() {
    using M = DungeonEnemyGroupModel;
    static const Framework::ColumnSet<M> columns{
        {"dungeonId", &M::dungeonId}, {"enemyGroupId", &M::enemyGroupId}, {"level", &M::level},
        {"encount", &M::encount},     {"density", &M::density},           {"minFloor", &M::minFloor},
        {"maxFloor", &M::maxFloor},
    };
    return columns;
}

std::vector<const DungeonEnemyGroupModel*> DungeonEnemyGroupMaster::GetList(int dungeonId) const {
    return FindAll([&](const DungeonEnemyGroupModel& row) { return row.dungeonId == dungeonId; });
}

const DungeonEnemyGroupModel* DungeonEnemyGroupMaster::Get(int dungeonId, int floor) const {
    return FindFirst([&](const DungeonEnemyGroupModel& row) {
        // Both ends are inclusive. With rows for floors 1 to 5 and 5 to 9, floor 5 gets whichever
        // row comes first.
        return row.dungeonId == dungeonId && row.minFloor <= floor && floor <= row.maxFloor;
    });
}

}  // namespace Client::Game
