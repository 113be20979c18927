#pragma once

// The gift inbox: rewards waiting to be claimed, and a short history of the claimed ones.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "game/model/ItemInventoryModel.h"

namespace Client::Game {

class ItemMaster;
class ItemModel;

class ItemInventory {
public:
    enum class SaveKey { ItemInventoryList, RecievedItemInventoryList };
    [[nodiscard]] static const char* Key(SaveKey key);

    static constexpr int HistoryCount = 30;

    // The process's one, made on first use (engine::ResetProcess lets it go).
    [[nodiscard]] static ItemInventory* Instance();

    void Initialize();
    // A whole product, one entry per item; a product the table lacks adds nothing (with a warning).
    void Add(int productId, const std::string& overrideComment = "", int periodDay = 0, bool save = true);
    void Add(int itemId, int count, const std::string& comment, int periodDay = 0, bool save = true);
    void Add(const ItemInventoryModel& item, bool save = true);
    // Claims the waiting entry at `index` into the wallets or the owned items; false when nothing was
    // claimed (no such entry, or its item is not in the item table, with a warning).
    bool Recieve(int index, bool save = true);
    // Every waiting entry, last first.
    void AllRecieve();

    [[nodiscard]] const std::vector<ItemInventoryModel>& GetItemInventryList() const { return itemInventoryList; }
    [[nodiscard]] const std::vector<ItemInventoryModel>& GetRecievedInventryList() const {
        return recievedInventoryList;
    }
    void Save();

    // Raised with the number of waiting gifts whenever it may have changed (loaded, added, claimed).
    [[nodiscard]] engine::Sink<int> onUpdateInventory() { return engine::Sink(_updateInventory); }
    std::vector<ItemInventoryModel> itemInventoryList;
    std::vector<ItemInventoryModel> recievedInventoryList;
    const ItemMaster* master = nullptr;

private:
    engine::Signal<int> _updateInventory;
    void Grant(const ItemInventoryModel& entry, const ItemModel& item);
    void RaiseUpdate();
};

}  // namespace Client::Game
