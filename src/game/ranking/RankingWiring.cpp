// Where the ranking meets the game's data.
#include "game/ranking/RankingWiring.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "framework/data/MasterManager.h"
#include "framework/ranking/LeaderBoardManager.h"
#include "game/model/IdolModelService.h"
#include "game/model/master/EquipmentMaster.h"

namespace Client::Game {

namespace {
std::vector<int> IdolCardIds() {
    std::vector<int> ids;
    if (const auto* master = Framework::MasterManager::Get<EquipmentMaster>())
        for (const EquipmentModel* row : master->allList())
            if (row && row->GetSubItemType() == EquipmentModel::SubItemType::Idol) ids.push_back(row->id);
    return ids;
}

// The group power counts every opened card, so its ceiling is every card at the highest level.
int ReachableScore() {
    int64_t sum = 0;
    if (const auto* master = Framework::MasterManager::Get<EquipmentMaster>())
        for (const EquipmentModel* row : master->allList())
            if (row && row->GetSubItemType() == EquipmentModel::SubItemType::Idol)
                sum += IdolModelService::EffectValue(row->param1, EquipmentModel::MaxLevel);
    return static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
}

}  // namespace

void Ranking::Install(GameContext&) {
    auto* board = Framework::LeaderBoardManager::Instance();
    if (!board->seedCardIds) board->seedCardIds = &IdolCardIds;
    if (!board->reachableScore) board->reachableScore = &ReachableScore;
}

}  // namespace Client::Game
