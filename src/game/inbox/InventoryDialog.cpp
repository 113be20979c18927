/*
 * Shows the player's gifts on two tabs, waiting and received, and lets waiting ones be claimed
 * singly or all at once. Switching tabs sets dispType and rebuilds the rows from ItemInventory; a
 * row click comes back as a list index. Both claims run as routines that ask first, act on the
 * inventory after a yes, rebuild the list and report the outcome. Since the dialog can go away
 * during the question, the routines reach it through a handle that is checked afterwards.
 */
#include "game/inbox/InventoryDialog.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/resources/Resources.h"
#include "framework/core/ObjectPool.h"
#include "framework/data/MasterManager.h"
#include "game/context/GameContext.h"
#include "game/controller/ItemInventory.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {
namespace {

void SetLabel(engine::Handle<engine::Text>& handle, const std::string& text) {
    if (auto* t = handle.get()) t->text = text;
}

// The answer of the YesNo dialog that counts as consent; another value ends a claim with nothing
// changed.
constexpr int kYes = 1;

}  // namespace

std::string InventoryButtonList::ItemLabel(const std::string& itemName, int count) {
    // Three of "Gem" read "Gemx3"; a count of 1 or less shows the name alone.
    return count > 1 ? itemName + "x" + std::to_string(count) : itemName;
}

void InventoryButtonList::SetText(const std::string& itemName, int count, const std::string& comment,
                                  const std::string& time) {
    SetLabel(itemText, ItemLabel(itemName, count));
    SetLabel(commentText, comment);
    SetLabel(restDayText, time);
}

void InventoryButtonList::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* img = topImage.get()) img->sprite = std::move(sprite);
}

void InventoryButtonList::OnClick() {
    auto* t = itemText.get();
    // The label goes along as shown, count included, because the claim dialogs repeat it.
    if (onClicked) onClicked(index, t ? t->text : std::string());
}

std::string InventoryDialog::TimeText(const ItemInventoryModel& entry, DispType type) {
    if (type == DispType::Recieved) return entry.createdAt;
    // A periodDay of 3 reads "还有3日"; 0 or less gives an empty label.
    return entry.periodDay > 0 ? "还有" + std::to_string(entry.periodDay) + "日" : std::string();
}

void InventoryDialog::Show(std::function<void()> closed) {
    SetActive(true);
    // Opening starts on the waiting tab with freshly built rows, whichever tab was selected
    // before.
    OnClickNonRecieveTab();
    AnimationDialog::Show(std::move(closed));
}

void InventoryDialog::OnClickNonRecieveTab() {
    if (auto* t = nonRecieveTab.get()) t->SetActive(true);
    if (auto* t = recievedTab.get()) t->SetActive(false);
    dispType = DispType::NonRecieve;
    CreateButtonList();
}

void InventoryDialog::OnClickRecievedTab() {
    if (auto* t = nonRecieveTab.get()) t->SetActive(false);
    if (auto* t = recievedTab.get()) t->SetActive(true);
    dispType = DispType::Recieved;
    CreateButtonList();
    // This has to follow CreateButtonList, which switches the button on for a list that is not
    // empty.
    if (auto* b = allRecieveButton.get()) b->SetActive(false);
}

void InventoryDialog::CreateButtonList() {
    rows_.Clear();
    buttonList.clear();
    auto* inventory = ItemInventory::Instance();
    const auto& list =
        dispType == DispType::NonRecieve ? inventory->GetItemInventryList() : inventory->GetRecievedInventryList();
    const std::string& path = dispType == DispType::NonRecieve ? nonRecieveTemplate : recievedTemplate;
    auto tmpl = engine::Resources::LoadTemplate(path);
    auto* root = scrollRoot.get();
    if (!tmpl || !root) {
        // Without a template or root no rows appear, but the button, empty text and scroll
        // position below are still set.
        engine::Log::Warning("InventoryDialog: no list or row template " + path);
    } else {
        const auto* items = Framework::MasterManager::Get<ItemMaster>();
        auto* thumbs = ItemThumbnailController::Instance();
        // Rows call back through a handle, so a click after the dialog is gone does nothing.
        auto self = handleAs<InventoryDialog>();
        // The first rows only: a forged save can hold any number of gifts, and one frame builds them
        // all. The rest come into view as these are claimed.
        const size_t shown = std::min(list.size(), MaxRows);
        if (shown < list.size())
            engine::Log::Info("InventoryDialog: showing the first " + std::to_string(shown) + " of " +
                              std::to_string(list.size()) + " gifts");
        for (size_t i = 0; i < shown; ++i) {
            const ItemInventoryModel& entry = list[i];
            auto* row = rows_.Add<InventoryButtonList>(*tmpl, root, "InventoryButton" + std::to_string(i));
            if (!row) continue;
            const ItemModel* item = items ? items->Get(entry.itemId) : nullptr;
            // An item without a master row is still listed, named by its id.
            std::string name = item ? item->name : "物品" + std::to_string(entry.itemId);
            // The row carries its position in the inventory list, which OnClickRow uses to look
            // the gift up again.
            row->index = static_cast<int>(i);
            row->SetText(name, entry.count, entry.comment, TimeText(entry, dispType));
            row->SetSprite(thumbs->GetItemThumbnail(entry.itemId));
            if (dispType == DispType::NonRecieve)
                row->onClicked = [self](int index, const std::string& text) {
                    if (auto* d = self.get()) d->OnClickRow(index, text);
                };
            else
                row->onClicked = [](int, const std::string&) {};
            buttonList.push_back(row->handleAs<InventoryButtonList>());
        }
    }
    if (auto* b = allRecieveButton.get()) b->SetActive(!list.empty());
    if (auto* e = emptyText.get()) e->SetActive(list.empty());
    if (auto* s = scroll.get()) s->setVerticalNormalizedPosition(1);
}

void InventoryDialog::OnClickRow(int index, const std::string& text) {
    auto& game = GameContext::Of(*engine());
    // A click counts only on the waiting tab, with no other dialog up and this one not closing, so
    // a second question is not stacked on an open one.
    if (dispType != DispType::NonRecieve || game.dialogs().IsActive() || closing()) return;
    auto* inventory = ItemInventory::Instance();
    if (index < 0 || index >= static_cast<int>(inventory->GetItemInventryList().size())) return;
    // The entry itself is remembered, so a list that changed meanwhile cannot make the claim take another.
    ItemInventoryModel entry = inventory->GetItemInventryList()[static_cast<size_t>(index)];
    game.Run(ClaimOne(engine(), handleAs<InventoryDialog>(), index, entry, text));
}

// The index, entry and text are copies held by the routine, so they last through the wait for the
// answer even when the row and dialog do not.
engine::Routine InventoryDialog::ClaimOne(engine::Engine* host, engine::Handle<InventoryDialog> self, int index,
                                          ItemInventoryModel entry, std::string text) {
    auto& dialogs = GameContext::Of(*host).dialogs();
    if (co_await dialogs.YesNo("领取确认", text + "收到吗？") != kYes) co_return;
    auto* inv = ItemInventory::Instance();
    const auto& waiting = inv->GetItemInventryList();
    // The position must still hold an equal entry. If the gift at index 2 was clicked and only two
    // remain, 2 < 2 fails and nothing is claimed.
    bool same = index < static_cast<int>(waiting.size()) && waiting[static_cast<size_t>(index)] == entry;
    bool claimed = same && inv->Recieve(index, true);
    // The list is rebuilt after a failed claim too, so a row that no longer matches the inventory
    // goes away.
    if (auto* d = self.get()) d->CreateButtonList();
    if (claimed)
        dialogs.ShowOkDialog("领取完毕", text + "已经收到", {});
    else
        dialogs.ShowOkDialog("无法领取", "这个物品已经不存在，无法领取", {});
}

void InventoryDialog::OnClickAllRecieve() {
    auto& game = GameContext::Of(*engine());
    if (game.dialogs().IsActive() || closing()) return;
    game.Run(ClaimAll(engine(), handleAs<InventoryDialog>()));
}

engine::Routine InventoryDialog::ClaimAll(engine::Engine* host, engine::Handle<InventoryDialog> self) {
    auto& dialogs = GameContext::Of(*host).dialogs();
    if (co_await dialogs.YesNo("全部领取", "是否领取所有物品？") != kYes) co_return;
    auto* inv = ItemInventory::Instance();
    // Counted on both sides of the claim to tell how many were left: 5 before and 2 after report 3
    // claimed and 2 not.
    size_t before = inv->GetItemInventryList().size();
    inv->AllRecieve();
    size_t left = inv->GetItemInventryList().size();
    if (auto* d = self.get()) d->CreateButtonList();
    std::string text = "已经领取所有物品";
    // The second test keeps the unsigned subtraction from wrapping if the list has grown.
    if (left > 0 && left <= before)
        text = "已经领取" + std::to_string(before - left) + "个物品。\n" + std::to_string(left) +
               "个物品已经不存在，无法领取";
    dialogs.ShowOkDialog("领取完毕", text, {});
}

void InventoryDialog::OnClickCancel() {
    if (GameContext::Of(*engine()).dialogs().IsActive()) return;
    Close();
}

// The strings are the registered names of the fields and the click handler. index and onClicked
// are not among them, as CreateButtonList sets them for each row.
LUMIROSE_COMPONENT(InventoryButtonList, "InventoryButtonList") {
    t.base<Framework::SystemBehaviour>();
    t.field("topImage", &InventoryButtonList::topImage);
    t.field("itemText", &InventoryButtonList::itemText);
    t.field("commentText", &InventoryButtonList::commentText);
    t.field("restDayText", &InventoryButtonList::restDayText);
    t.op("OnClick", &InventoryButtonList::OnClick);
}

// dispType, rows_ and buttonList are not registered, since opening the dialog or switching tabs
// sets them anew.
LUMIROSE_COMPONENT(InventoryDialog, "InventoryDialog") {
    t.base<Framework::AnimationDialog>();
    t.field("scroll", &InventoryDialog::scroll);
    t.field("scrollRoot", &InventoryDialog::scrollRoot);
    t.field("allRecieveButton", &InventoryDialog::allRecieveButton);
    t.field("emptyText", &InventoryDialog::emptyText);
    t.field("nonRecieveTab", &InventoryDialog::nonRecieveTab);
    t.field("recievedTab", &InventoryDialog::recievedTab);
    t.field("nonRecieveTemplate", &InventoryDialog::nonRecieveTemplate);
    t.field("recievedTemplate", &InventoryDialog::recievedTemplate);
    t.op("OnClickNonRecieveTab", &InventoryDialog::OnClickNonRecieveTab);
    t.op("OnClickRecievedTab", &InventoryDialog::OnClickRecievedTab);
    t.op("OnClickAllRecieve", &InventoryDialog::OnClickAllRecieve);
    t.op("OnClickCancel", &InventoryDialog::OnClickCancel);
}

}  // namespace Client::Game
