/*
 * Connects the members tab to the running game. Install hooks into the main screen's start, where
 * a listener on the possession passes each gained idol card to RecordObtained, and it queues
 * AddScriptCommands for the script runner. The level-up message stands apart from this and only
 * reads the card collection.
 */
#include "game/members/MembersWiring.h"

#include <charconv>
#include <sstream>

#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "framework/data/MasterManager.h"
#include "game/context/GameContext.h"
#include "game/controller/EquipmentManager.h"
#include "game/members/MembersRules.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {
namespace {

// Answers false for an unknown id and also while the item master is unavailable, so such items are
// neither recorded nor granted.
bool IsIdol(int itemId) {
    const auto* items = Framework::MasterManager::Get<ItemMaster>();
    const ItemModel* item = items ? items->Get(itemId) : nullptr;
    return item && item->GetItemType() == ItemModel::ItemType::Idol;
}

void AddScriptCommands(engine::ScriptRunner& runner);

}  // namespace

void Members::ShowLevelUpList(Framework::IDialogs& dialogs, const std::vector<std::pair<int, int>>& levels,
                              const std::string& title) {
    std::string text;
    auto* manager = EquipmentManager::Instance();
    int lines = 0;
    for (const auto& [id, gained] : levels) {
        auto* card = manager->GetEquipmentModelService(id);
        if (!card || !card->itemModel) continue;
        // Only cards that can be shown count towards the six lines. The seventh is replaced by the
        // total, which is the size of the whole batch, skipped entries included.
        if (++lines > 6) {
            text += "……共" + std::to_string(levels.size()) + "张\n";
            break;
        }
        // The levels are already applied when this runs, so the old level is worked out backwards:
        // level 12 with 3 gained reads Lv9 → Lv12.
        text += card->itemModel->name + "  Lv" + std::to_string(card->currentLevel - gained) + " → Lv" +
                std::to_string(card->currentLevel) + "\n";
    }
    if (text.empty()) text = "没有可以升级的偶像。\n";
    text += "组合综合能力：" + manager->GetEffectValuePerString();
    dialogs.ShowOkDialog(title, text, {});
}

void Members::Install(GameContext& context) {
    // After the card collection: the grid's first-copy order follows the possession once per process
    // (the listener goes with the possession it listens to, so a process reset subscribes it again).
    context.mainScreen.beforeInit
        .Connect([] {
            struct ObtainedOrder {
                engine::Connection listening;
            };
            auto& order = engine::Process().value_or<ObtainedOrder>();
            // beforeInit can fire more than once in a process; a second subscription would make
            // the listener run twice per gain.
            if (order.listening.connected()) return;
            order.listening = ItemPossession::Instance()->onAddItem().Connect([](int itemId, int count, bool) {
                if (count > 0 && IsIdol(itemId)) Members::RecordObtained(itemId);
            });
        })
        .Release();
    context.scriptCommands.push_back(&AddScriptCommands);
}

namespace {
void AddScriptCommands(engine::ScriptRunner& runner) {
    runner.AddCommand("grant-item", [](const std::string& args) -> std::string {
        std::istringstream in(args);
        std::string what;
        int count = 0;
        if (!(in >> what >> count) || count <= 0 || count > 100000)
            return "grant-item wants ID|all COUNT (1 to 100000)";
        auto* possession = ItemPossession::Instance();
        auto* manager = EquipmentManager::Instance();
        if (what == "all") {
            for (auto* card : manager->GetEquipmentModelServiceList()) possession->Add(card->ItemId(), count, true);
        } else {
            int id = 0;
            // The whole word must be a number: 12x stops before the end and 99999999999 sets an
            // out-of-range error, and both are refused before anything is added.
            auto [end, ec] = std::from_chars(what.data(), what.data() + what.size(), id);
            if (ec != std::errc() || end != what.data() + what.size() || !IsIdol(id))
                return "grant-item: " + what + " is no idol card";
            possession->Add(id, count, true);
        }
        // Runs once after the adding, so all takes one save and one recalculation, not one per
        // card. An empty return means success.
        manager->SaveItemLevel();
        manager->CalcUpdateParam();
        return "";
    });
}
}  // namespace

}  // namespace Client::Game
