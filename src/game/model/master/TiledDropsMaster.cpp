/*
 * Binds the drop columns and looks drops up both ways: from a tiled id to its row, and from colour
 * and ability back to a tiled id.
 */
#include "game/model/master/TiledDropsMaster.h"

namespace Client::Game {

const Framework::ColumnSet<TiledDropsModel>& TiledDropsModel::Columns() {
    using M = TiledDropsModel;
    static const Framework::ColumnSet<M> columns{
        {"color", &M::color},       {"ability", &M::ability},
        {"moveType", &M::moveType}, {"destructType", &M::destructType},
        {"slidable", &M::slidable}, {"evolutionId", &M::evolutionId},
        {"param", &M::param},       {"spriteName", &M::spriteName},
    };
    return columns;
}

const TiledDropsModel* TiledDropsMaster::Get(int tiledId) const { return FindById(tiledId); }

// Both values must match; when several rows share the pair, the first decides the id.
int TiledDropsMaster::GetTiledIdByColorAndAbility(int color, int ability) const {
    const auto* row =
        FindFirst([&](const TiledDropsModel& drop) { return drop.color == color && drop.ability == ability; });
    return row ? row->id : -1;
}

}  // namespace Client::Game
