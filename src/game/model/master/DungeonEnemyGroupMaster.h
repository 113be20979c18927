#pragma once

// Which enemy group walks which floors of a dungeon.

#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class DungeonEnemyGroupModel : public Framework::ColumnModel<DungeonEnemyGroupModel> {
public:
    int dungeonId = 0;
    int enemyGroupId = 0;
    int level = 0;
    int encount = 0;
    int density = 0;
    int minFloor = 0;
    int maxFloor = 0;

    [[nodiscard]] static const Framework::ColumnSet<DungeonEnemyGroupModel>& Columns();
};

class DungeonEnemyGroupMaster : public Framework::MasterBase<DungeonEnemyGroupModel> {
public:
    static constexpr const char* MasterName = "DungeonEnemyGroupMaster";

    DungeonEnemyGroupMaster() : MasterBase(MasterName) {}

    [[nodiscard]] std::vector<const DungeonEnemyGroupModel*> GetList(int dungeonId) const;
    // The first row of the dungeon with minFloor <= floor <= maxFloor.
    [[nodiscard]] const DungeonEnemyGroupModel* Get(int dungeonId, int floor) const;
};

}  // namespace Client::Game
