#pragma once

// The player's last 100 draws, newest last, kept in the save store under "GachaDrawHistory" as one
// JSON text: when, which gacha, at which step-up level, and every card with its rarity. A stored text
// that cannot be read is logged and set aside (the next draw starts a new list); it never stops a draw.

#include <string>
#include <vector>

namespace Client::Game {

struct GachaHistoryEntry {
    std::string time;  // game clock, "yyyy/MM/dd HH:mm:ss"
    int gachaId = 0;
    int stepUpLevel = 0;  // the level the batch was drawn at
    struct Card {
        int itemId = 0;
        int rarity = 0;
    };
    std::vector<Card> cards;
};

class GachaHistory {
public:
    static constexpr const char* SaveKey = "GachaDrawHistory";
    static constexpr size_t MaxEntries = 100;
    // The most cards one entry keeps; the largest draw is 35, so only a forged entry has more.
    static constexpr size_t MaxCardsPerEntry = 100;

    // The newest 100 entries of the saved list (a longer list, which only a forged save has, is cut).
    [[nodiscard]] static std::vector<GachaHistoryEntry> Load();
    // Appends one draw and drops the oldest beyond 100; saved with the draw's own frame.
    static void Add(const GachaHistoryEntry& entry);
    // The entry for a batch just drawn, stamped with the game clock's present time.
    [[nodiscard]] static GachaHistoryEntry Make(int gachaId, int stepUpLevel, const std::vector<int>& itemIds);

    [[nodiscard]] static std::string ToJson(const std::vector<GachaHistoryEntry>& entries);
    // False (and nothing in `out`) for text that is not a history list.
    [[nodiscard]] static bool FromJson(const std::string& text, std::vector<GachaHistoryEntry>& out);
};

}  // namespace Client::Game
