/*
 * Binds the gacha table's columns, finds a gacha by its gachaId and filters the list by opening
 * window through a test the caller supplies.
 */
#include "game/model/master/GachaMaster.h"

namespace Client::Game {

const Framework::ColumnSet<GachaModel>& GachaModel::Columns() {
    static const Framework::ColumnSet<GachaModel> columns{
        {"gachaId", &GachaModel::gachaId},
        {"dispOrder", &GachaModel::dispOrder},
        {"bannerTextureName", &GachaModel::bannerTextureName},
        {"openAt", &GachaModel::openAt},
        {"closeAt", &GachaModel::closeAt},
        {"name", &GachaModel::name},
    };
    return columns;
}

std::vector<const GachaModel*> GachaMaster::GetOpenGachaList(const IsOpenFunction& isOpen) const {
    // Calling an empty std::function throws, so without a test no gacha counts as open.
    if (!isOpen) return {};
    return FindAll([&](const GachaModel& row) { return isOpen(row.openAt, row.closeAt); });
}

const GachaModel* GachaMaster::Get(int gachaId) const {
    return FindFirst([&](const GachaModel& row) { return row.gachaId == gachaId; });
}

}  // namespace Client::Game
