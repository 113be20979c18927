/*
 * Joins the idol cards of the master data with the player's saved levels and group slots, and
 * derives the power from them. Initialize loads both saved dictionaries, builds one card per idol
 * item and only then listens for added items. From then on an addition or a level-up changes the
 * card and equipmentLevelDict together, recomputes the power where a level changed and tells the
 * listeners last. The level dictionary is what gets saved and what the power looks at to see which
 * cards are open, so it must stay in step with the cards' own levels.
 */
#include "game/controller/EquipmentManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/MasterManager.h"
#include "game/controller/SavedValues.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {
namespace {

// Saved dictionaries have text keys; the collection's are ints. Keys that are not numbers are dropped.
std::map<int, int> ToIntKeys(const std::map<std::string, int>& stored, const char* what) {
    std::map<int, int> out;
    for (const auto& [key, value] : stored) {
        try {
            std::size_t used = 0;
            const int id = std::stoi(key, &used);
            // stoi stops at the first character that is not a digit, so "12a" would pass as 12.
            // Here used is 2 and the size is 3, so the key is refused. This throw and stoi's own,
            // for text or a number too large, end in the same catch, which drops that one entry
            // and keeps the rest.
            if (used != key.size()) throw std::invalid_argument(key);
            out[id] = value;
        } catch (const std::exception&) {
            engine::Log::Warning(std::string("[EquipmentManager] ") + what + ": skipped the saved key \"" + key + "\"");
        }
    }
    return out;
}

std::map<std::string, int> ToTextKeys(const std::map<int, int>& values) {
    std::map<std::string, int> out;
    for (const auto& [key, value] : values) out[std::to_string(key)] = value;
    return out;
}

}  // namespace

// These strings name the saved data, so changing one would leave existing saves unread.
const char* EquipmentManager::Key(SaveKey key) {
    return key == SaveKey::CurrentEquipmentId ? "CurrentEquipmentId" : "EquipmentItemLevel";
}

void EquipmentManager::Initialize() {
    // A repeated call returns here, which keeps the card pointers already handed out valid and
    // avoids a second connection to the addition event.
    if (initialize) return;
    GameSingleton<EquipmentManager>::Initialize();
    _itemMaster = Framework::MasterManager::Get<ItemMaster>();
    _equipmentMaster = Framework::MasterManager::Get<EquipmentMaster>();
    if (!_itemMaster || !_equipmentMaster)
        engine::Log::Warning("[EquipmentManager] the item or card table is not loaded");

    _LoadCurrentEquipment();
    // With no saved group, slots 0 to 4 are created holding 0, the mark of an empty slot, and
    // saved at once.
    if (currentEquipmentIdDict.empty()) {
        for (int slot = 0; slot < EquipmentCount; ++slot) currentEquipmentIdDict[slot] = 0;
        SaveCurrentEquipment();
    }
    _LoadItemLevel();

    bool addedLevel = false;
    _cards.clear();
    equipmentModelDict.clear();
    if (_itemMaster) {
        for (const ItemModel* item : _itemMaster->allList()) {
            if (item->GetItemType() != ItemModel::ItemType::Idol) continue;
            // try_emplace leaves a saved level alone and gives a card new to the save level 0, not
            // opened. The flag gathers these additions so that the levels are written once after
            // the loop, not per card.
            auto [level, added] = equipmentLevelDict.try_emplace(item->id, 0);
            addedLevel |= added;
            const EquipmentModel* parameters = _equipmentMaster ? _equipmentMaster->Get(item->id) : nullptr;
            if (!parameters)
                engine::Log::Warning("[EquipmentManager] idol " + std::to_string(item->id) + " has no card row");
            auto card = std::make_unique<IdolModelService>(item, parameters);
            card->SetCurrentLevel(level->second);
            equipmentModelDict[item->id] = card.get();
            _cards.push_back(std::move(card));
        }
    }
    if (addedLevel) SaveItemLevel();
    // A slot naming a card the master data no longer holds is emptied, so the group never shows it.
    bool emptied = false;
    // This has to follow the loop that fills equipmentModelDict; before it every occupied slot
    // would look like a missing card and be emptied.
    for (auto& [slot, itemId] : currentEquipmentIdDict) {
        if (itemId == 0 || equipmentModelDict.count(itemId)) continue;
        engine::Log::Warning("[EquipmentManager] group slot " + std::to_string(slot) + " held card " +
                             std::to_string(itemId) + ", which is not in the master data; the slot is emptied");
        itemId = 0;
        emptied = true;
    }
    if (emptied) SaveCurrentEquipment();
    CalcUpdateParam();

    // The handler looks cards up in equipmentModelDict, so it is connected only after the cards
    // exist.
    _addItem = ItemPossession::Instance()->onAddItem().Connect(
        [this](int itemId, int count, bool save) { _AddItemFunction(itemId, count, save); });
    BuildNullIdolModel();
    isReady = true;
    initialize = true;
}

// The handler captures this, so it must not stay connected once the manager is gone.
void EquipmentManager::OnDestroy() { _addItem.Disconnect(); }

// Builds the card shown for an empty slot from the first item of type Null. If the table has none
// the card is still built, with a null item, so GetCurrentEquipment has something to return.
void EquipmentManager::BuildNullIdolModel() {
    const ItemModel* nullItem = nullptr;
    if (_itemMaster)
        for (const ItemModel* item : _itemMaster->allList())
            if (item->GetItemType() == ItemModel::ItemType::Null) {
                nullItem = item;
                break;
            }
    if (!nullItem) engine::Log::Warning("[EquipmentManager] the item table has no empty-slot item");
    _nullEquipmentModel = EquipmentModel{};
    _nullIdolModel =
        std::make_unique<IdolModelService>(nullItem, &_nullEquipmentModel, IdolModelService::NoStoredName{});
    _nullIdolModel->currentLevel = 1;
    _nullIdolModel->opened = true;
    _nullIdolModel->maxCount = 2;
}

// The pointers are borrowed: _cards keeps ownership, and callers must not delete them.
std::vector<IdolModelService*> EquipmentManager::GetEquipmentModelServiceList() const {
    std::vector<IdolModelService*> list;
    list.reserve(_cards.size());
    for (const auto& card : _cards) list.push_back(card.get());
    return list;
}

IdolModelService* EquipmentManager::GetEquipmentModelService(int itemId) {
    if (itemId <= 0) return _nullIdolModel.get();
    auto found = equipmentModelDict.find(itemId);
    if (found != equipmentModelDict.end()) return found->second;
    ReportWrongCard("GetEquipmentModelService", itemId);
    return nullptr;
}

IdolModelService* EquipmentManager::GetCurrentEquipment(int index) {
    const int itemId = GetCurrentEquipmentItemId(index);
    if (itemId == 0) return _nullIdolModel.get();
    // A saved slot naming a card that is gone shows as empty rather than as nothing.
    auto* card = GetEquipmentModelService(itemId);
    return card ? card : _nullIdolModel.get();
}

int EquipmentManager::GetCurrentEquipmentItemId(int index) const {
    auto found = currentEquipmentIdDict.find(index);
    return found == currentEquipmentIdDict.end() ? 0 : found->second;
}

// An itemId of 0 empties the slot. An id that is no card is stored too, but GetCurrentEquipment
// then shows the empty-slot card.
void EquipmentManager::SetCurrentEquipment(int index, int itemId) {
    currentEquipmentIdDict[index] = itemId;
    CalcUpdateParam();
    SaveCurrentEquipment();
}

// Returns what ExecuteLevelUp gained, or 0 when the id is no card or the card is not ready to
// level up.
int EquipmentManager::LevelUp(int itemId) {
    auto found = equipmentModelDict.find(itemId);
    if (found == equipmentModelDict.end()) {
        ReportWrongCard("LevelUp", itemId);
        return 0;
    }
    IdolModelService& card = *found->second;
    if (!card.IsLevelUp()) return 0;
    const int gained = card.ExecuteLevelUp();
    if (gained > 0) {
        // The new level goes into the dictionary before the save and the power sum, which both
        // read it, and listeners are told last so they find the new power.
        equipmentLevelDict[itemId] = card.currentLevel;
        SaveItemLevel();
        CalcUpdateParam();
        RaiseUpdate(itemId, true);
    }
    return gained;
}

// Sums the have-value of every opened card, whether or not it is in the group. It relies on
// equipmentLevelDict being current, so call it after a level changes.
void EquipmentManager::CalcUpdateParam() {
    uint32_t sum = 0;  // the power wraps as the 32-bit value it is
    for (const auto& card : _cards)
        if (SavedLevel(card->ItemId()) != 0) sum += static_cast<uint32_t>(card->GetEffectHaveValue());
    _effectValue = static_cast<int>(sum);
}

// Whole-number division drops the remainder: 12345 gives "123" and 99 gives "0".
std::string EquipmentManager::GetEffectValuePerString(int val) { return std::to_string(val / 100); }

void EquipmentManager::SaveCurrentEquipment() {
    Framework::PlayerPrefsEx::SetDict<std::string, int>(Key(SaveKey::CurrentEquipmentId),
                                                        ToTextKeys(currentEquipmentIdDict), true);
}

void EquipmentManager::SaveItemLevel() {
    Framework::PlayerPrefsEx::SetDict<std::string, int>(Key(SaveKey::EquipmentItemLevel),
                                                        ToTextKeys(equipmentLevelDict), true);
}

void EquipmentManager::_LoadCurrentEquipment() {
    currentEquipmentIdDict =
        ToIntKeys(ReadIntDictionary(Key(SaveKey::CurrentEquipmentId), "EquipmentManager"), "group");
}

void EquipmentManager::_LoadItemLevel() {
    equipmentLevelDict = ToIntKeys(ReadIntDictionary(Key(SaveKey::EquipmentItemLevel), "EquipmentManager"), "levels");
    // An opened card is at level 1 to 999 and 0 marks one not opened yet; a saved value outside that
    // (a damaged or edited save) is brought into range, so later level arithmetic cannot overflow.
    int clamped = 0;
    for (auto& [itemId, level] : equipmentLevelDict) {
        // A saved -3 becomes 0 and 5000 becomes 999. The change is made in memory only; the next
        // SaveItemLevel writes it.
        const int fixed = level < 0 ? 0 : std::min(level, IdolModelService::MaxCardLevel);
        if (fixed == level) continue;
        level = fixed;
        ++clamped;
    }
    if (clamped > 0)
        engine::Log::Warning("[EquipmentManager] " + std::to_string(clamped) + " saved card level(s) were outside 0-" +
                             std::to_string(IdolModelService::MaxCardLevel) + " and were brought into range");
}

// A card with no entry counts as level 0, the same as one not opened.
int EquipmentManager::SavedLevel(int itemId) const {
    auto found = equipmentLevelDict.find(itemId);
    return found == equipmentLevelDict.end() ? 0 : found->second;
}

// Opens a card at level 1 when it is still at 0 and the player owns a copy. The id must be a key
// of equipmentModelDict, which _AddItemFunction checks first, because the lookup below is
// dereferenced directly. The possession must also have counted the new copies before raising its
// event, or the first one would not open the card.
bool EquipmentManager::_CheckNewOpen(int itemId) {
    if (SavedLevel(itemId) > 0 || ItemPossession::Instance()->GetItemCount(itemId) == 0) return false;
    equipmentLevelDict[itemId] = 1;
    equipmentModelDict[itemId]->SetCurrentLevel(1);
    return true;
}

void EquipmentManager::_AddItemFunction(int itemId, int count, bool save) {
    auto found = equipmentModelDict.find(itemId);
    // The event covers items of other kinds too; those have no card and are ignored.
    if (found == equipmentModelDict.end()) return;
    const bool opened = _CheckNewOpen(itemId);
    // Further copies of an opened card leave its level alone, so the power is recomputed only on
    // opening. Listeners then get false for updateParam.
    if (opened) CalcUpdateParam();
    found->second->UpdateLevelCountParam();
    RaiseUpdate(itemId, opened);
}

void EquipmentManager::RaiseUpdate(int itemId, bool updateParam) { _updateEquipment.Emit(itemId, updateParam); }

void EquipmentManager::ReportWrongCard(const char* operation, int itemId) const {
    engine::Log::Warning(std::string("[EquipmentManager] ") + operation + ": item " + std::to_string(itemId) +
                         " is not an idol card");
}

LUMIROSE_COMPONENT(EquipmentManager, "EquipmentManager") { t.base<Framework::SystemBehaviour>(); }

}  // namespace Client::Game
