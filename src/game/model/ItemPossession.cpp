/*
 * Keeps the player's item counts in one map from item id to count and stores that map as a single
 * text in the preferences. Add, Destory and both queries call Initialize first, which loads the
 * stored text once, so the first use of any of them is enough to fill the map. Changes go to the
 * map, then, if asked, the whole map is written back. Additions raise an event; removals raise
 * none.
 */
#include "game/model/ItemPossession.h"

#include <charconv>
#include <string_view>

#include "engine/core/Log.h"
#include "framework/core/AMath.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/Singleton.h"
#include "framework/data/MasterManager.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {
namespace {

// Succeeds only when the entire text is one int: "12" passes, while "12a", " 12", "+12" and a
// number too large for int fail. On "12a" `out` is already 12, so callers must look at the result
// first.
bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

const char* ItemPossession::Key(SaveKey) { return "ItemPossession"; }

ItemPossession* ItemPossession::Instance() { return Framework::Singleton<ItemPossession>::Instance(); }

void ItemPossession::Initialize() {
    // Stands before the early return so that a table that was not available is asked for again on
    // the next call.
    if (!master) master = Framework::MasterManager::Get<ItemMaster>();
    if (_initialized) return;
    _initialized = true;
    _Load();
}

void ItemPossession::Add(int itemId, int count, bool save) {
    Initialize();
    // A new id takes `count` as given, even zero or less; a known id adds to its count and
    // saturates instead of overflowing.
    auto [entry, added] = itemDict.try_emplace(itemId, count);
    if (!added) entry->second = Framework::SaturatingAdd(entry->second, count);
    _addItem.Emit(itemId, entry->second, save);
    if (save) Save();
}

void ItemPossession::Destory(int itemId, int count, bool save) {
    Initialize();
    auto entry = itemDict.find(itemId);
    if (entry != itemDict.end()) {
        entry->second -= count;
        // A count that reaches zero or below leaves the map, so removing 5 of 3 leaves no entry
        // rather than -2.
        if (entry->second <= 0) itemDict.erase(entry);
    }
    if (save) Save();
}

int ItemPossession::GetItemCount(int itemId) {
    Initialize();
    auto entry = itemDict.find(itemId);
    return entry == itemDict.end() ? 0 : entry->second;
}

// False while there is no item table; true if the table lists no idols.
bool ItemPossession::IsAllIdolGetted() {
    Initialize();
    if (!master) return false;
    for (const ItemModel* item : master->allList()) {
        if (item->GetItemType() != ItemModel::ItemType::Idol) continue;
        auto entry = itemDict.find(item->id);
        if (entry == itemDict.end() || entry->second == 0) return false;
    }
    return true;
}

// Does not load first: call Initialize before a direct Save, or the stored text is replaced by an
// empty map.
void ItemPossession::Save() {
    Framework::PlayerPrefsEx::SetString(Key(SaveKey::ItemPossession), Serialize(itemDict), true);
}

void ItemPossession::_Load() {
    itemDict = Deserialize(Framework::PlayerPrefsEx::GetString(Key(SaveKey::ItemPossession)));
}

// Ids come out in ascending order, as the map holds them: {7:1, 3:2} gives "3:2,7:1".
std::string ItemPossession::Serialize(const std::map<int, int>& items) {
    std::string text;
    text.reserve(items.size() * 10);
    for (const auto& [itemId, count] : items) {
        if (!text.empty()) text += ',';
        text += std::to_string(itemId);
        text += ':';
        text += std::to_string(count);
    }
    return text;
}

std::map<int, int> ItemPossession::Deserialize(const std::string& text) {
    std::map<int, int> items;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        // Without a comma the length is npos, which takes all the rest as the last piece.
        const std::string_view piece = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (piece.empty()) continue;
        const auto colon = piece.find(':');
        int itemId = 0, count = 0;
        if (colon == std::string_view::npos || !ParseInt(piece.substr(0, colon), itemId) ||
            !ParseInt(piece.substr(colon + 1), count)) {
            engine::Log::Warning("[ItemPossession] skipped a malformed piece of the saved items: \"" +
                                 std::string(piece) + "\"");
            continue;
        }
        // A repeated id keeps its last count: "3:2,3:5" gives 5.
        items[itemId] = count;
    }
    return items;
}

}  // namespace Client::Game
