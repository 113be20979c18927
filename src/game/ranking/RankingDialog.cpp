/*
 * Runs the ranking dialog on top of a RankingBoard, which delivers its results through callbacks
 * set in Awake. Show either asks for a display name first or goes straight to Begin, which opens
 * the board with the group's power and equipped items. The rows come back through ShowRows, which
 * rebuilds the banners and the status text. Callbacks that can outlive the dialog hold a handle to
 * it and check that handle before use.
 */
#include "game/ranking/RankingDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/resources/Resources.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/ranking/LeaderBoardManager.h"
#include "game/context/GameContext.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/ranking/RankingBanner.h"
#include "game/screen/AccountScreens.h"

namespace Client::Game {
namespace {
using Framework::LeaderBoardManager;
using Framework::RankingBoard;
}  // namespace

// The callbacks are set here because Begin, which opens the board, relies on them to show
// anything.
void RankingDialog::Awake() {
    AnimationDialog::Awake();
    auto self = handleAs<RankingDialog>();
    board_.onLoading = [](bool shown) { SetLoading(shown); };
    board_.onRows = [self](const std::vector<RankingBoard::Row>& rows) {
        if (auto* d = self.get()) d->ShowRows(rows);
    };
    // The message is shown through the game's dialogs even if this dialog is gone. The offline
    // text is added only when no rows are listed, so it does not cover a list already on screen.
    board_.onOkDialog = [self, host = engine()](const std::string& title, const std::string& message) {
        GameContext::Of(*host).dialogs().ShowOkDialog(title, message, {});
        if (auto* d = self.get())
            if (d->board_.offline && d->rows_.empty()) d->SetStatus(OfflineText);
    };
}

void RankingDialog::Show(const std::string& dialogAnimationName, std::function<void()> closed) {
    AnimationDialog::Show(dialogAnimationName, std::move(closed));
    // Prompts only when no name is saved and the prompt was never shown before.
    if (Framework::PlayerPrefsEx::GetInt(NamePromptedKey, 0) == 0 && LeaderBoardManager::SavedDisplayName().empty()) {
        // Set before the prompt opens, so a player who leaves it without a name is not asked again
        // at the next opening.
        Framework::PlayerPrefsEx::SetInt(NamePromptedKey, 1);
        auto self = handleAs<RankingDialog>();
        OpenDisplayNamePrompt(*engine(), [self] {
            // The dialog may have been closed or destroyed while the prompt was up, in which case
            // the board is not opened.
            if (auto* d = self.get())
                if (d->IsActive() && !d->closing()) d->Begin();
        });
        UpdatePlayerTexts();
        // Begin waits for the prompt's callback, so the board is not opened before the player has
        // had the chance to give a name.
        return;
    }
    Begin();
}

// Also runs again after a name change, so it resets the view to the top list and clears the old
// status. The ranking type is set before UpdateTabs, which reads it.
void RankingDialog::Begin() {
    auto* equipment = EquipmentManager::Instance();
    std::vector<int> ids;
    // One id per slot, in slot order.
    for (int slot = 0; slot < EquipmentManager::EquipmentCount; ++slot)
        ids.push_back(equipment->GetCurrentEquipmentItemId(slot));
    board_.currentRankingType = RankingBoard::Top;
    UpdateTabs();
    SetStatus("");
    board_.engine = engine();
    board_.Open(equipment->GetEffectValue(), ids);
    UpdatePlayerTexts();
}

void RankingDialog::OnClickButton(int index) {
    if (index != RankingBoard::Top && index != RankingBoard::AroundMe) return;
    // The board goes first, since UpdateTabs highlights whichever view the board then holds.
    board_.OnClickButton(index);
    UpdateTabs();
}

void RankingDialog::OnClickName() {
    if (!IsActive() || closing()) return;
    auto self = handleAs<RankingDialog>();
    // Remembered before the prompt opens, to tell in the callback whether the name really changed.
    std::string before = LeaderBoardManager::SavedDisplayName();
    OpenDisplayNamePrompt(*engine(), [self, before] {
        auto* d = self.get();
        if (!d || !d->IsActive() || d->closing()) return;
        d->UpdatePlayerTexts();
        // A new name is a changed record: post it and show the board again.
        if (LeaderBoardManager::SavedDisplayName() != before) d->Begin();
    });
}

void RankingDialog::OnClickAccount() {
    if (!IsActive() || closing()) return;
    OpenAccountPanel(*engine());
}

void RankingDialog::UpdatePlayerTexts() {
    if (auto* t = nameText.get()) {
        std::string name = LeaderBoardManager::SavedDisplayName();
        t->text = name.empty() ? std::string(RankingBanner::NoNameText) : name;
    }
    // The board counts the group power undivided; the members tab shows it ÷ 100 under its own name.
    auto* cards = EquipmentManager::Instance();
    // The same power is shown twice: first the plain number, then the text from
    // GetEffectValuePerString.
    if (auto* t = powerText.get())
        t->text =
            "战力 " + std::to_string(cards->GetEffectValue()) + "\n组合综合能力 " + cards->GetEffectValuePerString();
}

void RankingDialog::UpdateTabs() {
    auto look = [this](engine::Image* tab, bool selected) {
        if (tab) tab->sprite = engine::Resources::LoadSprite(selected ? tabSelectedSprite : tabNormalSprite);
    };
    look(topTab.get(), board_.currentRankingType == RankingBoard::Top);
    look(aroundTab.get(), board_.currentRankingType == RankingBoard::AroundMe);
}

// An empty text hides the status object altogether.
void RankingDialog::SetStatus(const std::string& text) {
    if (auto* t = statusText.get()) {
        t->text = text;
        if (auto* o = t->sceneObject()) o->SetActive(!text.empty());
    }
}

// Banners and row data go together, so rows() does not report rows that were cleared from the
// list.
void RankingDialog::ClearRows() {
    banners_.Clear();
    rows_.clear();
}

void RankingDialog::ShowRows(const std::vector<RankingBoard::Row>& rows) {
    ClearRows();
    // Stored before the checks below, so rows() holds the data even when the list cannot be drawn.
    rows_ = rows;
    auto* root = content.get();
    auto tmpl = engine::Resources::LoadTemplate(bannerTemplate);
    if (!root || !tmpl) {
        engine::Log::Warning("RankingDialog: no list or no row template " + bannerTemplate);
        return;
    }
    const auto& me = LeaderBoardManager::Instance()->currentUserScore;
    std::vector<int> myIds;
    // Zero ids are dropped before the comparison with a row's ids: {12, 0, 31} becomes {12, 31}.
    // The order still counts.
    for (int id : me.idolIdList)
        if (id != 0) myIds.push_back(id);
    bool playerMarked = false;
    auto* thumbnails = ItemThumbnailController::Instance();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        auto* banner = banners_.Add<RankingBanner>(*tmpl, root, "RankingBanner" + std::to_string(i));
        if (!banner) continue;
        std::vector<std::shared_ptr<engine::Sprite>> sprites;
        for (int id : row.idolIds) sprites.push_back(thumbnails->GetItemThumbnail(id));
        banner->Initialize(row.rank, row.name, row.score, sprites);
        // The player's row is recognised by equal score, name and idols, not by an account id. If
        // two rows match, only the first is marked.
        bool isMe = !playerMarked && row.score == me.score && row.name == me.name && row.idolIds == myIds;
        playerMarked = playerMarked || isMe;
        banner->SetPlayer(isMe);
    }
    // An empty result has two causes, told apart by the board's offline flag.
    if (rows.empty())
        SetStatus(board_.offline ? OfflineText : EmptyText);
    else
        SetStatus("");
    // firstRank counts from zero, so 10 is logged as rank 11.
    engine::Log::Info("RankingDialog: " + std::to_string(rows.size()) + " rows from rank " +
                      std::to_string(board_.firstRank + 1) + (board_.offline ? " (offline)" : ""));
}

// Exposes the fields and the three click handlers under string names, which do not follow when a
// member is renamed.
LUMIROSE_COMPONENT(RankingDialog, "RankingDialog") {
    t.base<Framework::AnimationDialog>();
    t.field("content", &RankingDialog::content);
    t.field("bannerTemplate", &RankingDialog::bannerTemplate);
    t.field("topTab", &RankingDialog::topTab);
    t.field("aroundTab", &RankingDialog::aroundTab);
    t.field("statusText", &RankingDialog::statusText);
    t.field("nameText", &RankingDialog::nameText);
    t.field("powerText", &RankingDialog::powerText);
    t.field("tabSelectedSprite", &RankingDialog::tabSelectedSprite);
    t.field("tabNormalSprite", &RankingDialog::tabNormalSprite);
    t.op("OnClickButton", &RankingDialog::OnClickButton);
    t.op("OnClickName", &RankingDialog::OnClickName);
    t.op("OnClickAccount", &RankingDialog::OnClickAccount);
}

}  // namespace Client::Game
