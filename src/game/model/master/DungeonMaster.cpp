/*
 * Binds the dungeon table's columns to row fields and finds a dungeon by its row id.
 */
#include "game/model/master/DungeonMaster.h"

namespace Client::Game {

const Framework::ColumnSet<DungeonModel>& DungeonModel::Columns() {
    using M = DungeonModel;
    // Built on the first call and shared by later ones; the quoted names must match the table's
    // columns.
    static const Framework::ColumnSet<M> columns{
        {"minSize", &M::minSize},
        {"maxSize", &M::maxSize},
        {"floorCount", &M::floorCount},
        {"initBattleParamId", &M::initBattleParamId},
        {"name", &M::name},
        {"comment", &M::comment},
    };
    return columns;
}

const DungeonModel* DungeonMaster::Get(int dungeonId) const { return FindById(dungeonId); }

}  // namespace Client::Game
