#pragma once

// What the player owns besides coins and gems, by item id: in this game, the idol cards.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Signal.h"

namespace Client::Game {

class ItemMaster;

class ItemPossession {
public:
    enum class SaveKey { ItemPossession };
    [[nodiscard]] static const char* Key(SaveKey key);

    // The process's one, made on first use (engine::ResetProcess lets it go).
    [[nodiscard]] static ItemPossession* Instance();

    void Initialize();
    void Add(int itemId, int count = 1, bool save = true);
    void Destory(int itemId, int count = 1, bool save = true);
    [[nodiscard]] int GetItemCount(int itemId);
    [[nodiscard]] bool IsAllIdolGetted();
    void Save();
    void _Load();

    // The stored text of a set of counts, and its reading. Malformed pieces are skipped and logged.
    [[nodiscard]] static std::string Serialize(const std::map<int, int>& items);
    [[nodiscard]] static std::map<int, int> Deserialize(const std::string& text);

    // The addition event: (item id, new count, save flag), raised after the count has risen and before
    // it is saved. Listeners stay while their connection lives.
    [[nodiscard]] engine::Sink<int, int, bool> onAddItem() { return engine::Sink(_addItem); }
    std::map<int, int> itemDict;
    bool _initialized = false;
    const ItemMaster* master = nullptr;

private:
    engine::Signal<int /*itemId*/, int /*count*/, bool /*save*/> _addItem;
};

}  // namespace Client::Game
