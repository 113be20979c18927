#pragma once

// Weighted floor and wall tile pictures of each dungeon.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class DungeonMapModel : public Framework::ColumnModel<DungeonMapModel> {
public:
    enum class TileType { Ground = 0, Wall = 1 };

    static constexpr std::array<Framework::NamedMember<TileType>, 2> TileTypeNames{
        {{"Ground", TileType::Ground}, {"Wall", TileType::Wall}}};

    int dungeonId = 0;
    std::string tileType;
    int lot = 0;
    std::string name;

    [[nodiscard]] static const Framework::ColumnSet<DungeonMapModel>& Columns();

    // Exact name; none for any other text, so the row belongs to neither list.
    [[nodiscard]] std::optional<TileType> GetTileType() const;
};

class DungeonMapMaster : public Framework::MasterBase<DungeonMapModel> {
public:
    static constexpr const char* MasterName = "DungeonMapMaster";

    DungeonMapMaster() : MasterBase(MasterName) {}

    [[nodiscard]] std::vector<const DungeonMapModel*> GetList(int DungeonMapId, DungeonMapModel::TileType type) const;
};

}  // namespace Client::Game
