/*
 * Binds a float and a bool column to row fields; lookups come from the base.
 */
#include "game/model/master/HogeMaster.h"

namespace Client::Game {

const Framework::ColumnSet<HogeModel>& HogeModel::Columns() {
    static const Framework::ColumnSet<HogeModel> columns{{"Param", &HogeModel::Param}, {"Value", &HogeModel::Value}};
    return columns;
}

}  // namespace Client::Game
