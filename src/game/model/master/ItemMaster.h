#pragma once

// Everything the player can own: idol cards, coins, gems, and the empty-slot placeholder.

#include <array>
#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class ItemModel : public Framework::ColumnModel<ItemModel> {
public:
    enum class ItemType { Gem = 0, Coin = 1, Idol = 2, Null = 3 };

    std::string type;
    std::string name;
    std::string comment;
    std::string thumbnail;

    [[nodiscard]] static const Framework::ColumnSet<ItemModel>& Columns();
    static constexpr std::array<Framework::NamedMember<ItemType>, 4> ItemTypeNames{
        {{"Gem", ItemType::Gem}, {"Coin", ItemType::Coin}, {"Idol", ItemType::Idol}, {"Null", ItemType::Null}}};

    // `type` matched exactly. A loaded table only holds rows whose type names a member or is
    // absent (Null); a row made in memory with another text reads as Null.
    [[nodiscard]] ItemType GetItemType() const;
    using ColumnModel::Initialize;
    [[nodiscard]] bool Initialize(const nlohmann::json& row, std::string& error) override;
    // A row whose type is given but names no member is unusable, so the table refuses it.
    [[nodiscard]] bool Validate(std::string& error) const override;

private:
    bool typeGiven_ = false;
};

class ItemMaster : public Framework::MasterBase<ItemModel> {
public:
    static constexpr const char* MasterName = "ItemMaster";

    ItemMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const ItemModel* Get(int itemId) const;
};

}  // namespace Client::Game
