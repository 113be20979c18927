/*
 * Binds the tile table's columns to row fields and gathers the rows of one dungeon and one tile
 * type.
 */
#include "game/model/master/DungeonMapMaster.h"

namespace Client::Game {

const Framework::ColumnSet<DungeonMapModel>& DungeonMapModel::Columns() {
    using M = DungeonMapModel;
    static const Framework::ColumnSet<M> columns{
        {"dungeonId", &M::dungeonId}, {"tileType", &M::tileType}, {"lot", &M::lot}, {"name", &M::name}};
    return columns;
}

std::optional<DungeonMapModel::TileType> DungeonMapModel::GetTileType() const {
    return Framework::ParseMemberName(tileType, TileTypeNames);
}

std::vector<const DungeonMapModel*> DungeonMapMaster::GetList(int DungeonMapId, DungeonMapModel::TileType type) const {
    // An empty optional never equals a type, so a row with an unknown tileType drops out without a
    // separate check.
    return FindAll(
        [&](const DungeonMapModel& row) { return row.dungeonId == DungeonMapId && row.GetTileType() == type; });
}

}  // namespace Client::Game
