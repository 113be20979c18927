/*
 * Binds the shop columns, reads the page of an entry from its text and finds an entry by row id.
 */
#include "game/model/master/ShopMaster.h"

namespace Client::Game {

const Framework::ColumnSet<ShopModel>& ShopModel::Columns() {
    using M = ShopModel;
    static const Framework::ColumnSet<M> columns{
        {"shopType", &M::shopType}, {"productId", &M::productId}, {"gem", &M::gem},
        {"coin", &M::coin},         {"count", &M::count},         {"dayOfWeek", &M::dayOfWeek},
    };
    return columns;
}

// Letter case counts here: "CoinShop" gives CoinShop, "coinshop" gives none.
std::optional<ShopModel::ShopType> ShopModel::GetShopType() const {
    return Framework::ParseMemberName(shopType, ShopTypeNames);
}

const ShopModel* ShopMaster::Get(int shopId) const { return FindById(shopId); }

}  // namespace Client::Game
