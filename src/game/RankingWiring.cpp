// Where the ranking meets the game's data.
#include "game/RankingWiring.h"

#include "framework/data/MasterManager.h"
#include "framework/ranking/LeaderBoardManager.h"
#include "game/model/master/EquipmentMaster.h"

namespace Client::Game {

namespace {
// Keeps the order of the table and gives an empty list while the table is not loaded.
std::vector<int> IdolCardIds() {
    std::vector<int> ids;
    if (const auto* master = Framework::MasterManager::Get<EquipmentMaster>())
        for (const EquipmentModel* row : master->allList())
            if (row && row->GetSubItemType() == EquipmentModel::SubItemType::Idol) ids.push_back(row->id);
    return ids;
}

}  // namespace

void WireRanking() {
    auto* board = Framework::LeaderBoardManager::Instance();
    // The function is stored, not its result, so the table is read when the board asks for ids. A
    // source set earlier is kept.
    if (!board->seedCardIds) board->seedCardIds = &IdolCardIds;
}

}  // namespace Client::Game
