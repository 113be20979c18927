#pragma once

// The card collection: every idol card's level state, the group of five and the group power.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Signal.h"
#include "framework/core/Singleton.h"
#include "game/model/IdolModelService.h"
#include "game/model/master/EquipmentMaster.h"

namespace Client::Game {

class ItemMaster;

class EquipmentManager : public Framework::GameSingleton<EquipmentManager> {
public:
    enum class SaveKey { CurrentEquipmentId, EquipmentItemLevel };
    [[nodiscard]] static const char* Key(SaveKey key);

    static constexpr int EquipmentCount = 5;
    static constexpr int ScaleDigit = 1000;  // declared; the power is shown divided by 100

    void Initialize() override;

    [[nodiscard]] std::vector<IdolModelService*> GetEquipmentModelServiceList() const;
    // The empty-slot card for an id of 0 or less; none (with a log line) for an id that is no card.
    [[nodiscard]] IdolModelService* GetEquipmentModelService(int itemId);
    [[nodiscard]] IdolModelService* GetCurrentEquipment(int index);
    [[nodiscard]] int GetCurrentEquipmentItemId(int index) const;
    void SetCurrentEquipment(int index, int itemId);

    int LevelUp(int itemId);
    void CalcUpdateParam();
    [[nodiscard]] int GetEffectValue() const { return _effectValue; }
    [[nodiscard]] std::string GetEffectValuePerString() const { return GetEffectValuePerString(_effectValue); }
    [[nodiscard]] static std::string GetEffectValuePerString(int val);

    void SaveCurrentEquipment();
    void SaveItemLevel();
    void _LoadCurrentEquipment();
    void _LoadItemLevel();

    bool _CheckNewOpen(int itemId);
    void _AddItemFunction(int itemId, int count, bool save);

    [[nodiscard]] int SavedLevel(int itemId) const;

    // Raised when a card opens, gains copies or levels up: (item id, whether the values changed).
    [[nodiscard]] engine::Sink<int /*itemId*/, bool /*updateParam*/> onUpdateEquipment() {
        return engine::Sink(_updateEquipment);
    }

    std::map<int, int> equipmentLevelDict;
    std::map<int, int> currentEquipmentIdDict;
    bool isReady = false;
    bool initialize = false;

    void OnDestroy() override;

private:
    engine::Signal<int /*itemId*/, bool /*updateParam*/> _updateEquipment;
    void RaiseUpdate(int itemId, bool updateParam);
    void BuildNullIdolModel();
    void ReportWrongCard(const char* operation, int itemId) const;

    const ItemMaster* _itemMaster = nullptr;
    const EquipmentMaster* _equipmentMaster = nullptr;
    // Every idol card, keyed by item id, in item-table order.
    std::vector<std::unique_ptr<IdolModelService>> _cards;
    std::unordered_map<int, IdolModelService*> equipmentModelDict;
    int _effectValue = 0;
    EquipmentModel _nullEquipmentModel;
    std::unique_ptr<IdolModelService> _nullIdolModel;
    engine::Connection _addItem;  // on the possession's addition event
};

}  // namespace Client::Game
