#pragma once

// Products: bundles of one or more item rows sharing a productId.

#include <string>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class ProductModel : public Framework::ColumnModel<ProductModel> {
public:
    int productId = 0;
    int itemId = 0;
    int count = 0;
    int gemCost = 0;
    int coinCost = 0;
    std::string name;
    std::string comment;
    // Empty: the first item's thumbnail stands for the product.
    std::string thumbnail;

    [[nodiscard]] static const Framework::ColumnSet<ProductModel>& Columns();
};

class ProductMaster : public Framework::MasterBase<ProductModel> {
public:
    static constexpr const char* MasterName = "ProductMaster";

    ProductMaster() : MasterBase(MasterName) {}

    [[nodiscard]] std::vector<const ProductModel*> GetList(int productId) const;
};

}  // namespace Client::Game
