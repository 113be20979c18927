#pragma once

// The draw engine: weighted picks over a gacha's pool at its step-up level, and the saved totals that
// move each gacha up through the levels.

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/AMath.h"

namespace Client::Game {

class GachaMaster;
class GachaLotMaster;
class GachaModel;

class GachaController {
public:
    enum class SaveKey { GachaTotalCount };
    [[nodiscard]] static const char* Key(SaveKey key);

    // Draws needed at level L to reach L + 1; -1 marks the top level.
    static constexpr std::array<int, 11> StepUpCount{0, 105, 210, 420, 525, 630, 1260, 1680, 2000, 2000, -1};

    void Initialize();

    // Open gachas in ascending display order (ties keep table order), open or not by the game clock
    // (DateTimeEx, which tests can pin).
    [[nodiscard]] std::vector<const GachaModel*> GetOpenGachaList() const;
    // Every gacha of the table, in table order, whatever its dates: the gacha tab shows one banner each.
    [[nodiscard]] std::vector<const GachaModel*> GetGachaList() const;

    [[nodiscard]] int GetStepUpLevel(int gachaId) const;
    [[nodiscard]] int GetGachaCount(int gachaId) const;
    [[nodiscard]] int GetStepUpCount(int gachaId) const;

    // `count` item ids in draw order, all at the level in force when the batch starts (-1: the current
    // one); then the total grows by `count`, is saved and the level recomputed. A gacha with no cards
    // draws nothing and changes nothing.
    std::vector<int> Lot(int gachaId, int count, int level = -1);
    // Each rarity's share of the total weight in percent, in the order the rarities are first met.
    [[nodiscard]] std::vector<std::pair<int, float>> GetRarityLot(int gachaId, int level = -1) const;
    [[nodiscard]] Framework::LotDictionary<int> GetLotDict(int gachaId, int level) const;

    void _UpdateLevel(int gachaId);

    // The level and in-level count reached from a total.
    struct StepUpState {
        int level = 1;
        int count = 0;
    };
    [[nodiscard]] static StepUpState LevelFromTotal(int total);

    const GachaMaster* master = nullptr;
    const GachaLotMaster* lotMaster = nullptr;
    std::map<std::string, int> gachaTotalCountDict;
    std::map<int, int> gachaStepLevelDict;
    std::map<int, int> gachaCountDict;

private:
    [[nodiscard]] int Total(int gachaId) const;
    void SaveTotals() const;
};

}  // namespace Client::Game
