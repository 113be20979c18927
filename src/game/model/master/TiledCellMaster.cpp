/*
 * Binds the tile cell columns to their fields and finds a cell by its tiled id, which is the row
 * id.
 */
#include "game/model/master/TiledCellMaster.h"

namespace Client::Game {

const Framework::ColumnSet<TiledCellModel>& TiledCellModel::Columns() {
    using M = TiledCellModel;
    static const Framework::ColumnSet<M> columns{
        {"cellType", &M::cellType}, {"movable", &M::movable}, {"param", &M::param}, {"spriteName", &M::spriteName}};
    return columns;
}

const TiledCellModel* TiledCellMaster::Get(int tiledId) const { return FindById(tiledId); }

}  // namespace Client::Game
