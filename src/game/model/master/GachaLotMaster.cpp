/*
 * Binds the draw weight table's columns, lists the rows of a gacha and picks the weight column for
 * a step-up level. A caller gets the pool from GetList, then asks each row for its Lot at the same
 * level.
 */
#include "game/model/master/GachaLotMaster.h"

namespace Client::Game {

const Framework::ColumnSet<GachaLotModel>& GachaLotModel::Columns() {
    using M = GachaLotModel;
    static const Framework::ColumnSet<M> columns{
        {"gachaId", &M::gachaId}, {"itemId", &M::itemId}, {"lot1", &M::lot1}, {"lot2", &M::lot2},
        {"lot3", &M::lot3},       {"lot4", &M::lot4},     {"lot5", &M::lot5}, {"lot6", &M::lot6},
        {"lot7", &M::lot7},       {"lot8", &M::lot8},     {"lot9", &M::lot9}, {"lot10", &M::lot10},
    };
    return columns;
}

int GachaLotModel::Lot(int level) const {
    switch (level) {
        case 2:
            return lot2;
        case 3:
            return lot3;
        case 4:
            return lot4;
        case 5:
            return lot5;
        case 6:
            return lot6;
        case 7:
            return lot7;
        case 8:
            return lot8;
        case 9:
            return lot9;
        case 10:
            return lot10;
        default:
            // Levels past the last column do not stay at the top: 10 gives lot10, but 11 gives
            // lot1, as do 0 and negatives.
            return lot1;
    }
}

std::vector<const GachaLotModel*> GachaLotMaster::GetList(int gachaId) const {
    return FindAll([&](const GachaLotModel& row) { return row.gachaId == gachaId; });
}

}  // namespace Client::Game
