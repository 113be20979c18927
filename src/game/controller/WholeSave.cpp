/*
 * Lists the entry names a complete save is expected to contain. A fixed set comes first; the card
 * name entries follow only when the archive's card table version equals the one stored on this
 * device.
 */
#include "game/controller/WholeSave.h"

#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/GachaController.h"
#include "game/model/IdolModelService.h"

namespace Client::Game {

std::vector<std::string> WholeSaveKeys(std::optional<int> archiveCardTable) {
    using Framework::GameConfig;
    using Framework::SystemConfig;
    std::vector<std::string> keys = {
        "UserId",
        GameConfig::Key(GameConfig::SaveKey::StartUp),
        "StartCount",
        SystemConfig::Key(SystemConfig::SaveKey::FirstInstallVersion),
        GameConfig::Key(GameConfig::SaveKey::Vibration),
        EquipmentManager::Key(EquipmentManager::SaveKey::CurrentEquipmentId),
        EquipmentManager::Key(EquipmentManager::SaveKey::EquipmentItemLevel),
        GachaController::Key(GachaController::SaveKey::GachaTotalCount),
        CardTableKey,
    };
    const int cardTable = Framework::PlayerPrefsEx::GetInt(CardTableKey, 0);
    // An archive without a version, or with another one, is held to the fixed names only. A
    // missing local version reads as 0, so it matches an archive that says 0.
    if (!archiveCardTable || *archiveCardTable != cardTable) return keys;
    for (const auto* card : EquipmentManager::Instance()->GetEquipmentModelServiceList())
        if (card) keys.push_back(IdolModelService::NameKey(card->ItemId()));
    return keys;
}

}  // namespace Client::Game
