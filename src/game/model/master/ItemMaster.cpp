/*
 * Binds the item columns, converts the type text to an enum and rejects rows whose type is
 * unknown.
 */
#include "game/model/master/ItemMaster.h"

namespace Client::Game {

const Framework::ColumnSet<ItemModel>& ItemModel::Columns()
{
    static const Framework::ColumnSet<ItemModel> columns{
        {"type", &ItemModel::type},
        {"name", &ItemModel::name},
        {"comment", &ItemModel::comment},
        {"thumbnail", &ItemModel::thumbnail},
    };
    return columns;
}

ItemModel::ItemType ItemModel::GetItemType() const
{
    return Framework::ParseMemberName(type, ItemTypeNames).value_or(ItemType::Null);
}

bool ItemModel::Validate(std::string& error) const
{
    // Uses the same exact match as GetItemType, so "gem" is refused where "Gem" passes. The error
    // text is written only on failure.
    if (Framework::ParseMemberName(type, ItemTypeNames)) return true;
    error = "column \"type\" holds \"" + type + "\", which is not Gem, Coin, Idol or Null";
    return false;
}

const ItemModel* ItemMaster::Get(int itemId) const
{
    return FindById(itemId);
}

}  // namespace Client::Game
