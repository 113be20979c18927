/*
 * Binds the tile object columns to their fields, among them three general parameters, and finds an
 * object by its tiled id, which is the row id.
 */
#include "game/model/master/TiledObjectMaster.h"

namespace Client::Game {

const Framework::ColumnSet<TiledObjectModel>& TiledObjectModel::Columns() {
    using M = TiledObjectModel;
    static const Framework::ColumnSet<M> columns{
        {"evolutionId", &M::evolutionId}, {"blocktype", &M::blocktype}, {"level", &M::level},
        {"param1", &M::param1},           {"param2", &M::param2},       {"param3", &M::param3},
        {"spriteName", &M::spriteName},
    };
    return columns;
}

const TiledObjectModel* TiledObjectMaster::Get(int tiledId) const { return FindById(tiledId); }

}  // namespace Client::Game
