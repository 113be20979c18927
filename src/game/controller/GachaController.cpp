/*
 * Draws weighted items from a gacha's pool and turns saved draw totals into step-up levels.
 * Initialize fetches the two tables, reads the totals and derives each gacha's level and in-level
 * count, so it has to run before the other methods have anything to work with. Only the totals are
 * saved; the level and count dictionaries are rebuilt from them through _UpdateLevel. A draw picks
 * at the old level first, then raises and saves the total and recomputes the level.
 */
#include "game/controller/GachaController.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "framework/core/AMath.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/MasterManager.h"
#include "game/controller/SavedValues.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/GachaLotMaster.h"
#include "game/model/master/GachaMaster.h"

namespace Client::Game {

const char* GachaController::Key(SaveKey) { return "GachaTotalCount"; }

void GachaController::Initialize() {
    master = Framework::MasterManager::Get<GachaMaster>();
    lotMaster = Framework::MasterManager::Get<GachaLotMaster>();
    if (!master || !lotMaster) engine::Log::Warning("[GachaController] the gacha tables are not loaded");

    gachaTotalCountDict = ReadIntDictionary(Key(SaveKey::GachaTotalCount), "GachaController");
    gachaStepLevelDict.clear();
    gachaCountDict.clear();
    // The totals stay loaded without the gacha table, but no levels are derived here, so
    // GetStepUpLevel starts out at 0.
    if (!master) return;

    // try_emplace leaves an existing total alone and reports true only for a gacha the save did
    // not have, so the dictionary is written back only when it grew.
    bool added = false;
    for (const GachaModel* gacha : master->allList())
        added |= gachaTotalCountDict.try_emplace(std::to_string(gacha->gachaId), 0).second;
    if (added) SaveTotals();
    for (const GachaModel* gacha : master->allList()) _UpdateLevel(gacha->gachaId);
}

std::vector<const GachaModel*> GachaController::GetOpenGachaList() const {
    if (!master) return {};
    auto list = master->GetOpenGachaList([](const std::string& openAt, const std::string& closeAt) {
        return Framework::DateTimeEx::Instance()->IsOpen(openAt, closeAt);
    });
    std::stable_sort(list.begin(), list.end(),
                     [](const GachaModel* a, const GachaModel* b) { return a->dispOrder < b->dispOrder; });
    return list;
}

std::vector<const GachaModel*> GachaController::GetGachaList() const {
    return master ? master->allList() : std::vector<const GachaModel*>{};
}

int GachaController::GetStepUpLevel(int gachaId) const {
    auto found = gachaStepLevelDict.find(gachaId);
    return found == gachaStepLevelDict.end() ? 0 : found->second;
}

int GachaController::GetGachaCount(int gachaId) const {
    auto found = gachaCountDict.find(gachaId);
    return found == gachaCountDict.end() ? 0 : found->second;
}

int GachaController::GetStepUpCount(int gachaId) const {
    const int level = GetStepUpLevel(gachaId);
    // Level 0, which a gacha without an entry has, gives 0. The top level 10 passes the check and
    // gives the table's -1, which is a marker and not a number of draws.
    if (level < 1 || level >= static_cast<int>(StepUpCount.size())) return 0;
    return StepUpCount[static_cast<std::size_t>(level)];
}

std::vector<int> GachaController::Lot(int gachaId, int count, int level) {
    if (count <= 0) return {};  // totals only grow
    if (level == -1) level = GetStepUpLevel(gachaId);
    // The table is built once for the batch, so a batch that crosses a threshold midway keeps its
    // starting weights to the end. An explicit level changes only the weights: the total grows
    // just the same.
    const Framework::LotTable<int> table(GetLotDict(gachaId, level));
    if (table.empty()) {
        engine::Log::Warning("[GachaController] gacha " + std::to_string(gachaId) +
                             " has no cards to draw; nothing was drawn");
        return {};
    }
    std::vector<int> items;
    items.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) items.push_back(table.Lot());

    auto& total = gachaTotalCountDict[std::to_string(gachaId)];
    // The sum stops at the limit of int instead of overflowing. SaveTotals and _UpdateLevel both
    // read this entry, so it has to grow before they run.
    total = Framework::SaturatingAdd(total, count);
    SaveTotals();
    _UpdateLevel(gachaId);
    return items;
}

std::vector<std::pair<int, float>> GachaController::GetRarityLot(int gachaId, int level) const {
    if (level == -1) level = GetStepUpLevel(gachaId);
    const auto lots = GetLotDict(gachaId, level);
    const auto* equipment = Framework::MasterManager::Get<EquipmentMaster>();
    // The sum covers the whole pool, including items without a card row. With weights 70, 20 and
    // 10, where the last has no card, the shares are 70 and 20 percent and do not reach 100. An
    // empty pool leaves subtotals empty, so the division below is not reached.
    const int64_t sum = lots.Total();

    std::vector<std::pair<int, int64_t>> subtotals;  // rarity → weight, in the order first met
    for (const auto& [itemId, weight] : lots) {
        const EquipmentModel* card = equipment ? equipment->Get(itemId) : nullptr;
        if (!card) {
            engine::Log::Warning("[GachaController] item " + std::to_string(itemId) + " of gacha " +
                                 std::to_string(gachaId) + " has no card row; its weight has no rarity");
            continue;
        }
        auto entry =
            std::find_if(subtotals.begin(), subtotals.end(), [&](const auto& e) { return e.first == card->rarity; });
        if (entry == subtotals.end())
            subtotals.emplace_back(card->rarity, weight);
        else
            entry->second += weight;
    }

    std::vector<std::pair<int, float>> shares;
    for (const auto& [rarity, subtotal] : subtotals)
        shares.emplace_back(rarity, static_cast<float>(subtotal) / static_cast<float>(sum) * 100.0f);
    return shares;
}

// Takes the level as given: the -1 shorthand is resolved by Lot and GetRarityLot before they call
// this.
Framework::LotDictionary<int> GachaController::GetLotDict(int gachaId, int level) const {
    if (!lotMaster) return {};
    std::vector<Framework::LotDictionary<int>::Entry> rows;
    for (const GachaLotModel* row : lotMaster->allList())
        if (row->gachaId == gachaId) rows.emplace_back(row->itemId, row->Lot(level));
    return Framework::LotDictionary<int>::FromRows(rows);
}

// Pays for each level out of the total until the rest no longer covers the next step. A total of
// 320 pays 105 to reach level 2 and 210 to reach level 3; the 5 left are below 420, so the result
// is level 3 with count 5.
GachaController::StepUpState GachaController::LevelFromTotal(int total) {
    StepUpState state{1, total};
    const int size = static_cast<int>(StepUpCount.size());
    // The -1 at the top never stops the walk by itself: the size bound does.
    while (state.level < size && state.count >= StepUpCount[static_cast<std::size_t>(state.level)]) {
        state.count -= StepUpCount[static_cast<std::size_t>(state.level)];
        ++state.level;
    }
    // Walking through the last entry leaves the level at 11, one past the table, so it goes back
    // to 10, the top index.
    if (state.level == size) state.level = size - 1;
    return state;
}

void GachaController::_UpdateLevel(int gachaId) {
    const StepUpState state = LevelFromTotal(Total(gachaId));
    gachaCountDict[gachaId] = state.count;
    gachaStepLevelDict[gachaId] = state.level;
}

int GachaController::Total(int gachaId) const {
    // Totals are keyed by the id as text, the level and count dictionaries by the number itself.
    auto found = gachaTotalCountDict.find(std::to_string(gachaId));
    return found == gachaTotalCountDict.end() ? 0 : found->second;
}

void GachaController::SaveTotals() const {
    Framework::PlayerPrefsEx::SetDict<std::string, int>(Key(SaveKey::GachaTotalCount), gachaTotalCountDict, true);
}

}  // namespace Client::Game
