#pragma once

// The runtime view of one idol card: its item row, its parameter row, and the level state worked out
// from the owned copies.

#include <string>

namespace Client::Game {

class ItemModel;
class EquipmentModel;

class IdolModelService {
public:
    static constexpr int MaxCardLevel = 999;

    // Reads the stored name; a card without one takes its master name and stores it.
    IdolModelService(const ItemModel* itemModel, const EquipmentModel* equipmentModel);

    void SetCurrentLevel(int level);
    // opened, maxCount and count from the level and the owned copies.
    void UpdateLevelCountParam();
    [[nodiscard]] bool IsLevelUp() const { return count >= maxCount; }
    // As many levels as the held copies pay for, never past the cap; the number gained.
    int ExecuteLevelUp();

    // Collection value (counts towards the group power) and slot value, in 32-bit integer arithmetic.
    [[nodiscard]] int GetEffectHaveValue() const;
    [[nodiscard]] int GetEffectEquipValue() const;

    [[nodiscard]] const std::string& GetName() const { return name; }
    void SetName(const std::string& newName);

    [[nodiscard]] int ItemId() const;
    [[nodiscard]] int Rarity() const;

    // param + param × level × 2 ÷ 10, wrapping like the 32-bit values it stands for.
    [[nodiscard]] static int EffectValue(int param, int level);
    // The stored-name key of a card: "IdolName" and the id.
    [[nodiscard]] static std::string NameKey(int itemId);

    const ItemModel* itemModel = nullptr;
    const EquipmentModel* equipmentModel = nullptr;
    bool opened = false;
    int currentLevel = 0;
    int count = 0;
    int maxCount = 1;
    std::string name;

    // The empty-slot card has no stored name.
    struct NoStoredName {};
    IdolModelService(const ItemModel* itemModel, const EquipmentModel* equipmentModel, NoStoredName);
};

}  // namespace Client::Game
