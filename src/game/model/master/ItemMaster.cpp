#include "game/model/master/ItemMaster.h"

namespace Client::Game {

const Framework::ColumnSet<ItemModel>& ItemModel::Columns() {
    static const Framework::ColumnSet<ItemModel> columns{
        {"type", &ItemModel::type},
        {"name", &ItemModel::name},
        {"comment", &ItemModel::comment},
        {"thumbnail", &ItemModel::thumbnail},
    };
    return columns;
}

ItemModel::ItemType ItemModel::GetItemType() const {
    return Framework::ParseMemberName(type, ItemTypeNames).value_or(ItemType::Null);
}

bool ItemModel::Initialize(const nlohmann::json& row, std::string& error) {
    auto found = row.is_object() ? row.find("type") : row.end();
    typeGiven_ = row.is_object() && found != row.end() && !found->is_null();
    return ColumnModel::Initialize(row, error);
}

bool ItemModel::Validate(std::string& error) const {
    // A row without a type is an item of no kind, as a row without any other column keeps its default.
    if (!typeGiven_ || Framework::ParseMemberName(type, ItemTypeNames)) return true;
    error = "column \"type\" holds \"" + type + "\", which is not Gem, Coin, Idol or Null";
    return false;
}

const ItemModel* ItemMaster::Get(int itemId) const { return FindById(itemId); }

}  // namespace Client::Game
