/*
 * Carries out one paid draw: coins checked, cards picked by the gacha, each copy granted, card
 * levels updated, and the price taken last, once the lot has given cards.
 */
#include "game/gacha/GachaDraw.h"

#include "engine/core/Log.h"
#include "framework/server/CoinManager.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/GachaController.h"
#include "game/model/ItemPossession.h"

namespace Client::Game {

bool GachaDraw::CanPay() { return Framework::CoinManager::Instance()->Coins() > Price - 1; }

GachaDrawResult GachaDraw::Execute(GachaController& gacha, int gachaId, int count) {
    GachaDrawResult result;
    if (!CanPay()) {
        engine::Log::Info("[GachaDraw] not enough coins for a draw");
        return result;
    }
    result.levelBefore = gacha.GetStepUpLevel(gachaId);
    result.itemIdList = gacha.Lot(gachaId, count, -1);
    if (result.itemIdList.empty()) return result;

    auto* possession = ItemPossession::Instance();
    for (int itemId : result.itemIdList) {
        // The count is read before the copy is added, so a card drawn twice in one batch, say 7
        // and 7, is new only the first time.
        if (possession->GetItemCount(itemId) == 0) result.newList.push_back(itemId);
        possession->Add(itemId, 1, true);
    }
    auto* cards = EquipmentManager::Instance();
    cards->SaveItemLevel();
    cards->CalcUpdateParam();
    Framework::CoinManager::Instance()->Add(-Price);

    result.levelAfter = gacha.GetStepUpLevel(gachaId);
    result.drawn = true;
    return result;
}

}  // namespace Client::Game
