/*
 * Works out a card's name, level progress and effect values from its item row, its parameter row
 * and the owned copies. SetCurrentLevel must come before ExecuteLevelUp, which spends the count
 * and maxCount it prepares. Levelling changes only this object: the owned copies stay as they are,
 * and the cost of past levels is subtracted again at each update.
 */
#include "game/model/IdolModelService.h"

#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/TextRules.h"
#include "framework/core/PlayerPrefsEx.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {
namespace {

// Keeps the low 32 bits, so 2147483648 becomes -2147483648 without signed overflow.
int Wrap(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

}  // namespace

IdolModelService::IdolModelService(const ItemModel* item, const EquipmentModel* equipment)
    : itemModel(item), equipmentModel(equipment) {
    const int id = ItemId();
    name = Framework::PlayerPrefsEx::GetString(NameKey(id));
    // A name saved before names were checked (or brought in by an import) is used only as the check
    // would have left it; one that is not readable text gives way to the card's own name.
    if (!name.empty()) {
        // The largest int as the limit means the check is about readable text, not length.
        auto check = engine::TextRules::CheckName(name, std::numeric_limits<int>::max());
        if (check.problem != engine::TextRules::NameCheck::Problem::None || check.cleaned != name) {
            engine::Log::Warning("[IdolModelService] the stored name of card " + std::to_string(id) +
                                 " is not readable text; " +
                                 (check.cleaned.empty() ? "the card's own name is used" : "it is cleaned"));
            name = check.cleaned;
            // Storing the cleaned name means the repair need not be repeated next time. An empty
            // result falls through to the master name below.
            if (!name.empty()) Framework::PlayerPrefsEx::SetString(NameKey(id), name, true);
        }
    }
    if (name.empty() && itemModel) {
        name = itemModel->name;
        Framework::PlayerPrefsEx::SetString(NameKey(id), name, true);
    }
}

IdolModelService::IdolModelService(const ItemModel* item, const EquipmentModel* equipment, NoStoredName)
    : itemModel(item), equipmentModel(equipment), name(item ? item->name : std::string{}) {}

void IdolModelService::SetCurrentLevel(int level) {
    currentLevel = level;
    UpdateLevelCountParam();
}

// Reaching level n costs n copies. At level 2 with 6 copies, 6 - 1 - 2 leaves 3, which meets
// maxCount 3. If the copies do not cover the level, the last remainder that was not negative
// stays: level 3 with 4 copies leaves 1.
void IdolModelService::UpdateLevelCountParam() {
    opened = currentLevel > 0;
    maxCount = currentLevel + 1;
    int64_t copies = ItemPossession::Instance()->GetItemCount(ItemId());
    count = static_cast<int>(copies);
    for (int step = 1; step <= currentLevel; ++step) {
        copies -= step;
        if (copies < 0) break;
        count = static_cast<int>(copies);
    }
}

// From level 0 with 4 copies it pays 1, then 2, and stops at level 2 with 1 left, returning 2.
int IdolModelService::ExecuteLevelUp() {
    if (currentLevel > MaxCardLevel - 1) return 0;
    int gained = 0;
    while (count >= maxCount) {
        count -= maxCount;
        ++currentLevel;
        ++gained;
        maxCount = currentLevel + 1;
        if (currentLevel >= MaxCardLevel) break;
    }
    opened = currentLevel > 0;
    return gained;
}

// For param 7 and level 2 the product is 28, the division gives 2 and the result is 9.
int IdolModelService::EffectValue(int param, int level) {
    // The product is taken as 32-bit, as the card values always were; only the division truncates.
    const int product = Wrap(Wrap(static_cast<int64_t>(param) * level) * int64_t{2});
    return Wrap(static_cast<int64_t>(param) + product / 10);
}

int IdolModelService::GetEffectHaveValue() const {
    return equipmentModel ? EffectValue(equipmentModel->param1, currentLevel) : 0;
}

int IdolModelService::GetEffectEquipValue() const {
    return equipmentModel ? EffectValue(equipmentModel->param2, currentLevel) : 0;
}

void IdolModelService::SetName(const std::string& newName) {
    name = newName;
    Framework::PlayerPrefsEx::SetString(NameKey(ItemId()), name, true);
}

// Without an item row the id is 0, which also goes into the name key.
int IdolModelService::ItemId() const { return itemModel ? itemModel->id : 0; }

int IdolModelService::Rarity() const { return equipmentModel ? equipmentModel->rarity : 0; }

std::string IdolModelService::NameKey(int itemId) { return "IdolName" + std::to_string(itemId); }

}  // namespace Client::Game
