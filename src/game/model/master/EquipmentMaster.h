#pragma once

// Card parameters of every idol item; a row's id is the idol's item id.

#include <array>
#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class EquipmentModel : public Framework::ColumnModel<EquipmentModel> {
public:
    enum class SubItemType { Idol = 0, Num = 1 };
    // Kept for the equipment kinds of older modes; no column uses it.
    enum class ItemType { Equipment = 0, Magic = 1, Ring = 2 };

    static constexpr int MaxLevel = 20;
    static constexpr std::array<Framework::NamedMember<SubItemType>, 2> SubItemTypeNames{
        {{"Idol", SubItemType::Idol}, {"Num", SubItemType::Num}}};

    std::string subItemType;
    int rarity = 0;
    int param1 = 0;
    int param2 = 0;

    [[nodiscard]] static const Framework::ColumnSet<EquipmentModel>& Columns();

    // The member named exactly, or given by its number ("0", "1"); Num for anything else.
    [[nodiscard]] SubItemType GetSubItemType() const;
};

class EquipmentMaster : public Framework::MasterBase<EquipmentModel> {
public:
    static constexpr const char* MasterName = "EquipmentMaster";

    EquipmentMaster() : MasterBase(MasterName) {}

    // None for 0, the empty slot, without looking.
    [[nodiscard]] const EquipmentModel* Get(int itemId) const;
};

}  // namespace Client::Game
