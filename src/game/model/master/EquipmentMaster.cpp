/*
 * Binds the card parameter table's columns, finds a card by item id and reads its kind from a name
 * or a number.
 */
#include "game/model/master/EquipmentMaster.h"

namespace Client::Game {

const Framework::ColumnSet<EquipmentModel>& EquipmentModel::Columns() {
    static const Framework::ColumnSet<EquipmentModel> columns{
        {"subItemType", &EquipmentModel::subItemType},
        {"rarity", &EquipmentModel::rarity},
        {"param1", &EquipmentModel::param1},
        {"param2", &EquipmentModel::param2},
    };
    return columns;
}

EquipmentModel::SubItemType EquipmentModel::GetSubItemType() const {
    if (auto byName = Framework::ParseMemberName(subItemType, SubItemTypeNames)) return *byName;
    // Only "0" needs a test of its own: "1" means Num, which is also the answer for unknown text.
    if (subItemType == "0") return SubItemType::Idol;
    return SubItemType::Num;
}

const EquipmentModel* EquipmentMaster::Get(int itemId) const {
    if (itemId == 0) return nullptr;
    return FindById(itemId);
}

}  // namespace Client::Game
