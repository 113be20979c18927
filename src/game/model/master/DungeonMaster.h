/*
 * Declares the dungeon row and its table, whose sizes and floor count feed the map size
 * calculation in StageInfoManager.
 */
#pragma once

// Dungeons: map size range and floor count.

#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class DungeonModel : public Framework::ColumnModel<DungeonModel> {
public:
    // Size on floor 1; later floors move in a line towards maxSize, reached at floorCount.
    int minSize = 0;
    int maxSize = 0;
    int floorCount = 0;
    int initBattleParamId = 0;
    std::string name;
    std::string comment;

    [[nodiscard]] static const Framework::ColumnSet<DungeonModel>& Columns();
};

class DungeonMaster : public Framework::MasterBase<DungeonModel> {
public:
    static constexpr const char* MasterName = "DungeonMaster";

    DungeonMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const DungeonModel* Get(int dungeonId) const;
};

}  // namespace Client::Game
