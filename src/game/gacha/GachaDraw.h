#pragma once

// One paid draw from a gacha as the gacha screen makes it, without the screen: the lot, the copies
// granted one by one (each opening or counting towards its card), the card levels saved, the group
// power recomputed and the coins taken. Everything is written in the caller's frame, so the frame's
// commit saves the whole draw or none of it.

#include <vector>

namespace Client::Game {

class GachaController;

struct GachaDrawResult {
    bool drawn = false;
    // The drawn ids in draw order.
    std::vector<int> itemIdList;
    // Ids the player had no copy of before, each at its first position in the batch.
    std::vector<int> newList;
    int levelBefore = 0;
    int levelAfter = 0;
    // The new step-up level when the draw raised it, else -1 (what the result view is given).
    [[nodiscard]] int StepUpLevel() const { return levelAfter > levelBefore ? levelAfter : -1; }
};

class GachaDraw {
public:
    static constexpr int Price = 100;
    static constexpr int SmallDrawCount = 10;
    static constexpr int LargeDrawCount = 35;

    // The draw buttons are offered only with more than 99 coins.
    [[nodiscard]] static bool CanPay();

    // Draws `count` cards when the player can pay; nothing changes when the coins are short or the
    // gacha has no cards.
    static GachaDrawResult Execute(GachaController& gacha, int gachaId, int count);
};

}  // namespace Client::Game
