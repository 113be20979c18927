/*
 * Queues gifts in a waiting list and, when one is claimed, pays it out and moves it to a capped
 * history. All Add overloads end in the one that takes a finished entry, and AllRecieve claims
 * through Recieve, so each change of the waiting list passes through one of two places. Both lists
 * are saved together, and listeners are told the new waiting count after each change. Initialize
 * loads the lists and has to come first, since it replaces whatever they hold.
 */
#include "game/controller/ItemInventory.h"

#include "engine/core/Log.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/Singleton.h"
#include "framework/core/Utility.h"
#include "framework/data/MasterManager.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/controller/ProductController.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {

const char* ItemInventory::Key(SaveKey key) {
    return key == SaveKey::ItemInventoryList ? "ItemInventoryList" : "RecievedItemInventoryList";
}

ItemInventory* ItemInventory::Instance() { return Framework::Singleton<ItemInventory>::Instance(); }

void ItemInventory::Initialize() {
    master = Framework::MasterManager::Get<ItemMaster>();
    itemInventoryList = Framework::PlayerPrefsEx::GetList<ItemInventoryModel>(Key(SaveKey::ItemInventoryList));
    recievedInventoryList =
        Framework::PlayerPrefsEx::GetList<ItemInventoryModel>(Key(SaveKey::RecievedItemInventoryList));
    // The history keeps its newest entries as it grows (31: the one added, then the oldest beyond 30
    // dropped); a longer saved list, which only a forged save has, is cut the same way on load, so the
    // history view never builds thousands of rows.
    const size_t kept = static_cast<size_t>(HistoryCount) + 1;
    if (recievedInventoryList.size() > kept) {
        engine::Log::Warning("[ItemInventory] the saved gift history holds " +
                             std::to_string(recievedInventoryList.size()) + " entries; the newest " +
                             std::to_string(kept) + " are kept");
        // Entries are appended at the end, so the front is the oldest: of 40 saved entries the
        // first 9 go. The cut is made in memory and reaches the save with the next Save.
        recievedInventoryList.erase(recievedInventoryList.begin(),
                                    recievedInventoryList.end() - static_cast<std::ptrdiff_t>(kept));
    }
    RaiseUpdate();
}

void ItemInventory::Add(int productId, const std::string& overrideComment, int periodDay, bool save) {
    const ItemProduct* product = ProductController::Instance()->Get(productId);
    if (!product) {
        engine::Log::Warning("[ItemInvetory] productId[" + std::to_string(productId) + "]がマスターにありません");
        return;
    }
    const std::string& comment = overrideComment.empty() ? product->name : overrideComment;
    // Each item becomes its own entry through the overloads below, so with save set a product of
    // three items writes the lists and raises the update three times.
    for (const ItemData& item : product->itemDataList) Add(item.itemId, item.count, comment, periodDay, save);
}

void ItemInventory::Add(int itemId, int count, const std::string& comment, int periodDay, bool save) {
    ItemInventoryModel entry;
    entry.itemId = itemId;
    entry.count = count;
    entry.comment = comment;
    entry.createdAt = Framework::DateTime(Framework::Utility::GetUnixTime()).ToString();
    entry.periodDay = periodDay;
    Add(entry, save);
}

void ItemInventory::Add(const ItemInventoryModel& item, bool save) {
    itemInventoryList.push_back(item);
    if (save) Save();
    RaiseUpdate();
}

bool ItemInventory::Recieve(int index, bool save) {
    if (index < 0 || index >= static_cast<int>(itemInventoryList.size())) {
        engine::Log::Warning("[ItemInvetory] there is no waiting entry " + std::to_string(index));
        return false;
    }
    // This is a copy because its date is changed below for the history and the original is erased
    // from the waiting list.
    ItemInventoryModel entry = itemInventoryList[static_cast<std::size_t>(index)];
    // The table is looked up again if Initialize did not find it, so a claim does not depend on
    // the tables having been loaded by then.
    if (!master) master = Framework::MasterManager::Get<ItemMaster>();
    const ItemModel* item = master ? master->Get(entry.itemId) : nullptr;
    if (!item) {
        engine::Log::Warning("[ItemInvetory] itemId[" + std::to_string(entry.itemId) + "]がマスターにありません");
        // The entry stays in the waiting list, and nothing has been granted or saved at this
        // point.
        return false;
    }
    Grant(entry, *item);

    if (static_cast<int>(recievedInventoryList.size()) > HistoryCount)
        recievedInventoryList.erase(recievedInventoryList.begin());
    // In the history the date is the time of the claim; the time the gift arrived is overwritten.
    entry.createdAt = Framework::DateTimeEx::NowString();
    recievedInventoryList.push_back(entry);
    itemInventoryList.erase(itemInventoryList.begin() + index);
    if (save) Save();
    RaiseUpdate();
    return true;
}

// Routes the gift by the type in the item table, not by anything stored in the entry. A Null item
// pays out nothing, yet Recieve still moves it to the history and returns true.
void ItemInventory::Grant(const ItemInventoryModel& entry, const ItemModel& item) {
    switch (item.GetItemType()) {
        case ItemModel::ItemType::Idol:
            ItemPossession::Instance()->Add(entry.itemId, entry.count);
            break;
        case ItemModel::ItemType::Coin:
            Framework::CoinManager::Instance()->Add(entry.count);
            break;
        case ItemModel::ItemType::Gem:
            Framework::GemManager::Instance()->Add(entry.count, true);
            break;
        case ItemModel::ItemType::Null:
            break;
    }
}

// Runs from the end because Recieve erases the entry it claims: with entries 0, 1 and 2, removing
// 2 leaves 0 and 1 where they were, while removing 0 first would shift the rest and skip one. An
// entry that cannot be claimed stays in place and the loop goes on past it.
void ItemInventory::AllRecieve() {
    // The lists are written once at the end: the whole claim is committed in the frame's one
    // transaction either way, and writing them after every gift would cost the square of their length.
    for (int index = static_cast<int>(itemInventoryList.size()) - 1; index >= 0; --index) Recieve(index, false);
    Save();
}

// A claim takes an entry from one list and adds it to the other, so both are written together;
// saving just one could lose the gift or leave it claimable again.
void ItemInventory::Save() {
    Framework::PlayerPrefsEx::SetList(Key(SaveKey::ItemInventoryList), itemInventoryList, true);
    Framework::PlayerPrefsEx::SetList(Key(SaveKey::RecievedItemInventoryList), recievedInventoryList, true);
}

void ItemInventory::RaiseUpdate() { _updateInventory.Emit(static_cast<int>(itemInventoryList.size())); }

}  // namespace Client::Game
