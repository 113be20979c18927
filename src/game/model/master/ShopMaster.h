#pragma once

// Shop entries: a product on sale on one shop page, with its price, daily limit and weekday.

#include <array>
#include <optional>
#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class ShopModel : public Framework::ColumnModel<ShopModel> {
public:
    enum class ShopType { GemShop = 0, CoinShop = 1 };

    static constexpr std::array<Framework::NamedMember<ShopType>, 2> ShopTypeNames{
        {{"GemShop", ShopType::GemShop}, {"CoinShop", ShopType::CoinShop}}};

    std::string shopType;
    int productId = 0;
    int gem = 0;
    int coin = 0;
    // How many may be bought per day.
    int count = 0;
    // An English weekday name, or "all" / "All" (or empty) for every day.
    std::string dayOfWeek;

    [[nodiscard]] static const Framework::ColumnSet<ShopModel>& Columns();

    // `shopType` matched exactly; none for a text naming no page, which the shop leaves out.
    [[nodiscard]] std::optional<ShopType> GetShopType() const;
};

class ShopMaster : public Framework::MasterBase<ShopModel> {
public:
    static constexpr const char* MasterName = "ShopMaster";

    ShopMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const ShopModel* Get(int shopId) const;
};

}  // namespace Client::Game
