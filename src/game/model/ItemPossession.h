#pragma once

// What the player owns besides coins and gems, by item id: in this game, the idol cards.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Client::Game {

class ItemMaster;

class ItemPossession {
public:
    enum class SaveKey { ItemPossession };
    [[nodiscard]] static const char* Key(SaveKey key);

    // Handlers of the addition event: (item id, new count, save flag), raised after the count has
    // risen and before it is saved.
    using AddItemHandler = std::function<void(int itemId, int count, bool save)>;
    class AddItemEvent {
    public:
        int operator+=(AddItemHandler handler);
        void Remove(int token);
        void operator()(int itemId, int count, bool save) const;
        [[nodiscard]] std::size_t size() const { return _handlers.size(); }

    private:
        std::vector<std::pair<int, AddItemHandler>> _handlers;
        int _nextToken = 1;
    };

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

    // Back to the state of a fresh process (the instance lives for the whole process).
    void Reset();

    AddItemEvent onAddItem;
    std::map<int, int> itemDict;
    bool _initialized = false;
    const ItemMaster* master = nullptr;
};

}  // namespace Client::Game
