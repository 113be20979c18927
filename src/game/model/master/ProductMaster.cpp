/*
 * Binds the product columns to the fields they fill and gathers the rows that make up one product.
 */
#include "game/model/master/ProductMaster.h"

namespace Client::Game {

const Framework::ColumnSet<ProductModel>& ProductModel::Columns() {
    using M = ProductModel;
    static const Framework::ColumnSet<M> columns{
        {"productId", &M::productId}, {"itemId", &M::itemId}, {"count", &M::count},     {"gemCost", &M::gemCost},
        {"coinCost", &M::coinCost},   {"name", &M::name},     {"comment", &M::comment}, {"thumbnail", &M::thumbnail},
    };
    return columns;
}

// productId may repeat across rows, so the result is a list, empty when no row carries that id.
std::vector<const ProductModel*> ProductMaster::GetList(int productId) const {
    return FindAll([&](const ProductModel& row) { return row.productId == productId; });
}

}  // namespace Client::Game
