/*
 * Binds the bonus table's columns to row fields and finds the bonus by area and level together.
 */
#include "game/model/master/AreaClearBonusMaster.h"

namespace Client::Game {

const Framework::ColumnSet<AreaClearBonusModel>& AreaClearBonusModel::Columns() {
    using M = AreaClearBonusModel;
    static const Framework::ColumnSet<M> columns{
        {"areaId", &M::areaId}, {"level", &M::level}, {"productId", &M::productId}};
    return columns;
}

// Both must match exactly; a lower level's row is no fallback.
const AreaClearBonusModel* AreaClearBonusMaster::Get(int areaId, int level) const {
    return FindFirst([&](const AreaClearBonusModel& row) { return row.areaId == areaId && row.level == level; });
}

}  // namespace Client::Game
