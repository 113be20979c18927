/*
 * Runs the screen where cards are put into the group's slots, browsed in a sorted and filtered
 * grid, zoomed, renamed and levelled up. EquipmentDialog takes the screen-wide buttons and passes
 * slot and grid work to IdolHeaderContainer, which stores the equipped ids in EquipmentManager and
 * reloads the slot views from there. With a slot selected, a tap on a grid card fills that slot;
 * with none selected, it opens the zoom view. OnClickType is the shared rebuild path: it installs
 * the scroll and panel hooks, then calls Initialize. A currentSelectIndex of -1 and a null
 * zoomModelService mean nothing is selected or zoomed.
 */
#include "game/members/EquipmentDialog.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/platform/NativeManager.h"
#include "game/context/GameContext.h"
#include "game/controller/EquipmentManager.h"
#include "game/members/GalleryManager.h"
#include "game/members/MembersWiring.h"
#include "game/model/IdolModelService.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/ItemMaster.h"
#include "game/screen/ResultDialogContainer.h"

namespace Client::Game {
namespace {

void ShortVibration() {
    Framework::NativeManager::Instance()->Vibration(Framework::NativeManager::VibrationType::Short);
}

// Turns a stored int back into an enum whose last value is its count. Anything outside 0 to count
// - 1 becomes the first choice: with a count of 4, a stored 3 is kept while 4 or -1 gives 0. The
// check matters because the callers index labels and orders with the result. The stored value
// itself is not corrected, so the warning repeats on each read until a new choice is saved.
template <class E>
E SavedChoice(const char* key, E count) {
    const int v = Framework::PlayerPrefsEx::GetInt(key, 0);
    if (v < 0 || v >= static_cast<int>(count)) {
        engine::Log::Warning(std::string("[EquipmentDialog] saved ") + key + " " + std::to_string(v) +
                             " is no choice; showing the first");
        return static_cast<E>(0);
    }
    return static_cast<E>(v);
}

}  // namespace

// ---- Header: slots, power line, grid and zoom view

Members::SortKey IdolHeaderContainer::sortKey() const { return SavedChoice(SortKeyName, Members::SortKey::COUNT); }
// The choices are not cached in a member: each call reads the preference again, so a value written
// by SetFilter or SetSortKey takes effect at the next rebuild without further wiring.
Members::Filter IdolHeaderContainer::filter() const { return SavedChoice(FilterKeyName, Members::Filter::COUNT); }
void IdolHeaderContainer::SetSortKey(Members::SortKey key) {
    Framework::PlayerPrefsEx::SetInt(SortKeyName, static_cast<int>(key));
}
void IdolHeaderContainer::SetFilter(Members::Filter f) {
    Framework::PlayerPrefsEx::SetInt(FilterKeyName, static_cast<int>(f));
}

// Rebuilds the whole header from the manager's state. The slots are loaded before the grid,
// because _CreateAllItemFrame reads each slot's itemId to mark the equipped cards. The scroll
// reset comes once the new frames exist, and the slot selection is dropped at the end, so after
// any rebuild a tap on a card zooms it until a slot is chosen again.
void IdolHeaderContainer::Initialize(engine::SceneObject* root) {
    auto* manager = EquipmentManager::Instance();
    for (int i = 0; i < static_cast<int>(_equipmentList.size()); ++i) {
        auto* slot = _equipmentList[static_cast<size_t>(i)].get();
        if (!slot) continue;
        // A slot beyond the end of positions gets an empty string instead of an out-of-range read.
        slot->Initialize(i, i < static_cast<int>(positions.size()) ? positions[static_cast<size_t>(i)] : std::string());
        slot->Set(manager->GetCurrentEquipment(i));
        slot->UpdateParam();
        // The callback holds a handle, not this, so a click that arrives after the header is gone
        // does nothing.
        auto self = handleAs<IdolHeaderContainer>();
        slot->onClick = [self](int index) {
            if (auto* h = self.get()) h->_OnClickDetail(index);
        };
    }
    _RemoveAllItemFrame();
    _CreateAllItemFrame(root);
    UpdateHeaderParam();
    setScrollPos(0);
    currentSelectIndex = -1;
}

// Hides the frames and empties the list of shown ones, but destroys nothing: pool_ still holds
// them for the next build.
void IdolHeaderContainer::_RemoveAllItemFrame() {
    for (auto* frame : itemFrameList)
        if (frame) frame->sceneObject()->SetActive(false);
    itemFrameList.clear();
}

// Fills the grid with the cards that pass the saved filter, in the saved sort order. pool_ holds
// every frame built so far and itemFrameList just the ones in use, so entry i of both is the frame
// of card i. With 30 pooled frames and 12 matching cards, frames 0 to 11 are set up again and 12
// to 29 stay hidden; with 35 cards, five more are made.
void IdolHeaderContainer::_CreateAllItemFrame(engine::SceneObject* root) {
    root_ = root;
    if (!root) return;
    auto* manager = EquipmentManager::Instance();
    const auto order = Members::GetOrders();
    const int seen = Members::SeenOrder();
    // A card with no entry in the order map sorts as 0 rather than being left out.
    auto cards = Members::SortAndFilter(manager->GetEquipmentModelServiceList(), sortKey(), filter(), [&order](int id) {
        auto at = order.find(id);
        return at == order.end() ? 0 : at->second;
    });
    // Frames are kept between rebuilds and handed out again in grid order.
    std::shared_ptr<const engine::Template> tmpl;
    for (size_t i = 0; i < cards.size(); ++i) {
        EquipmentItemFrameContainer* frame = i < pool_.size() ? pool_[i].get() : nullptr;
        if (!frame) {
            // The template is loaded at the first missing frame and then reused for the rest of
            // this call, so a rebuild that the pool can cover loads nothing.
            if (!tmpl) tmpl = engine::Resources::LoadTemplate(ItemFrameContainer);
            if (!tmpl) {
                engine::Log::Error(std::string("[IdolHeaderContainer] no grid frame template ") + ItemFrameContainer);
                break;
            }
            frame = frames_.Add<EquipmentItemFrameContainer>(*tmpl, root);
            if (!frame) {
                engine::Log::Error("[IdolHeaderContainer] the grid frame template has no EquipmentItemFrameContainer");
                break;
            }
            // A pooled handle can be empty because its frame is gone. The replacement goes into
            // the same place, which keeps pool index and card index in step.
            if (i < pool_.size())
                pool_[i] = frame->handleAs<EquipmentItemFrameContainer>();
            else
                pool_.push_back(frame->handleAs<EquipmentItemFrameContainer>());
        }
        auto* obj = frame->sceneObject();
        obj->setName("Card" + std::to_string(cards[i]->ItemId()));
        obj->SetActive(true);
        frame->Initialize(cards[i]);
        auto at = order.find(cards[i]->ItemId());
        // A card is new when it is opened and its order number lies above the last one marked as
        // seen. With seen at 12, an opened card of order 13 gets the mark and one of order 12 does
        // not; a card without an order never gets it.
        frame->SetNew(cards[i]->opened && at != order.end() && at->second > seen);
        auto self = handleAs<IdolHeaderContainer>();
        frame->onClick = [self](int itemId) {
            if (auto* h = self.get()) h->_OnClickFrameItem(itemId);
        };
        itemFrameList.push_back(frame);
    }
    for (size_t i = itemFrameList.size(); i < pool_.size(); ++i)
        if (auto* frame = pool_[i].get()) frame->sceneObject()->SetActive(false);
    // Marks are set after all frames exist, since FrameOf finds a card by searching the finished
    // list. An equipped card that the filter hides has no frame and is passed over.
    for (auto& slot : _equipmentList)
        if (auto* s = slot.get())
            if (s->itemId > 0) _setEquipmentFrame(s->itemId, true);
    if (auto* t = emptyText.get()) {
        t->sceneObject()->SetActive(itemFrameList.empty());
        t->text = "没有符合「" + std::string(Members::FilterLabel(filter())) + "」的偶像。";
    }
}

// Raises the seen mark to the highest order number of all, including cards the filter hides. It
// never lowers the mark, and with no orders at all newest stays 0. The marks already drawn do not
// change until the grid is built again.
void IdolHeaderContainer::MarkAllSeen() {
    int newest = 0;
    for (const auto& [id, order] : Members::GetOrders()) newest = std::max(newest, order);
    if (newest > Members::SeenOrder()) Members::SetSeenOrder(newest);
}

// Linear search over the shown frames. Null is a normal answer, since the filter may hide the
// card, so callers must check it. The pointer should not be kept across a rebuild: frames are
// reused for other cards.
EquipmentItemFrameContainer* IdolHeaderContainer::FrameOf(int itemId) {
    for (auto* frame : itemFrameList)
        if (frame && frame->itemId == itemId) return frame;
    return nullptr;
}

// Both totals come from the manager, not from the slot views, so this has to run after a change
// has been stored there. A card that is merely previewed in a slot does not count.
void IdolHeaderContainer::UpdateHeaderParam() {
    auto* manager = EquipmentManager::Instance();
    if (auto* t = _totalParamText.get()) t->text = "组合综合能力：" + manager->GetEffectValuePerString();
    if (auto* t = rankingScoreText.get())
        t->text = std::string(RankingScoreLabel) + " " + std::to_string(manager->GetEffectValue());
}

void IdolHeaderContainer::UpdateItemFrame(int itemId) {
    if (auto* frame = FrameOf(itemId)) frame->UpdateParam();
    for (auto& slot : _equipmentList)
        if (auto* s = slot.get())
            if (s->itemId == itemId) {
                s->UpdateParam();
                break;
            }
}

// Id 0 stands for an empty slot. The manager is cleared completely first, so that each slot view
// then reloads from the finished state.
void IdolHeaderContainer::RemoveAllEquipment() {
    auto* manager = EquipmentManager::Instance();
    for (int i = 0; i < EquipmentManager::EquipmentCount; ++i) manager->SetCurrentEquipment(i, 0);
    for (int i = 0; i < static_cast<int>(_equipmentList.size()); ++i)
        if (auto* s = _equipmentList[static_cast<size_t>(i)].get()) {
            s->Set(manager->GetCurrentEquipment(i));
            s->UpdateParam();
        }
    UpdateHeaderParam();
}

// Stores the first cards of the list in slots 0, 1, 2 and so on, up to the slot count. Fewer cards
// than slots leave the remaining slots as they were, which is why the caller empties them
// beforehand. The views are not touched; Initialize has to follow to show the result.
void IdolHeaderContainer::SetIdol(const std::vector<IdolModelService*>& modelServices) {
    auto* manager = EquipmentManager::Instance();
    const size_t n = std::min(modelServices.size(), static_cast<size_t>(EquipmentManager::EquipmentCount));
    for (size_t i = 0; i < n; ++i) manager->SetCurrentEquipment(static_cast<int>(i), modelServices[i]->ItemId());
}

// A tap on the selected slot undoes the selection; a tap on another slot moves it there. With slot
// 2 selected, tapping 2 restores its stored card and sets the index to -1, while tapping 4
// restores all slots and selects 4. The -1 passed on as item id means that no card has been picked
// yet.
void IdolHeaderContainer::_OnClickDetail(int index) {
    engine::Log::Info("Click:" + std::to_string(index));
    if (index < 0 || index >= static_cast<int>(_equipmentList.size())) return;
    if (index == currentSelectIndex) {
        OnClickCancelButton(index);
        currentSelectIndex = -1;
        return;
    }
    currentSelectIndex = index;
    _OnClickItem(-1, index);
}

// Shows a card in a slot as a preview, without storing anything in the manager. All slots are
// first put back to their stored cards, so at most one preview is open at a time.
// OnClickDecideButton turns the preview into the stored choice and OnClickCancelButton drops it.
void IdolHeaderContainer::_OnClickItem(int itemId, int frameIndex) {
    engine::Log::Info("ItemID:" + std::to_string(itemId));
    for (int i = 0; i < static_cast<int>(_equipmentList.size()); ++i) OnClickCancelButton(i);
    if (frameIndex < 0 || frameIndex >= static_cast<int>(_equipmentList.size())) return;
    auto* slot = _equipmentList[static_cast<size_t>(frameIndex)].get();
    if (!slot) return;
    slot->SetSelect(true);
    _setItemSelectFrame(itemId, true);
    slot->Set(EquipmentManager::Instance()->GetEquipmentModelService(itemId));
    slot->SetPreviewParam(frameIndex);
}

void IdolHeaderContainer::OnClickCancelButton(int index) {
    if (index < 0 || index >= static_cast<int>(_equipmentList.size())) return;
    auto* slot = _equipmentList[static_cast<size_t>(index)].get();
    if (!slot) return;
    // The grid mark must go before Set runs, while the slot's itemId still names the previewed
    // card.
    _setItemSelectFrame(slot->itemId, false);
    slot->Set(EquipmentManager::Instance()->GetCurrentEquipment(index));
    slot->UpdateParam();
}

// Stores the card the slot is showing. The order matters: the old id is read and its grid mark
// removed before SetCurrentEquipment overwrites it. If slot 1 changes from card 12 to card 15,
// card 12 loses its mark unless another slot holds it too, and card 15 gains one. If old and new
// are the same card, the mark is taken off and set again by the last line.
void IdolHeaderContainer::OnClickDecideButton(int index) {
    if (index < 0 || index >= static_cast<int>(_equipmentList.size())) return;
    auto* slot = _equipmentList[static_cast<size_t>(index)].get();
    if (!slot) return;
    auto* manager = EquipmentManager::Instance();
    // A slot without a card may carry a negative id; the manager is given 0 for that, its value
    // for an empty slot.
    const int shown = std::max(slot->itemId, 0);
    _setItemSelectFrame(shown, false);
    const int before = manager->GetCurrentEquipmentItemId(index);
    // The old card keeps its mark while another slot still holds it.
    bool elsewhere = false;
    for (int i = 0; i < EquipmentManager::EquipmentCount; ++i)
        if (i != index && manager->GetCurrentEquipmentItemId(i) == before) elsewhere = true;
    if (before > 0 && !elsewhere) _setEquipmentFrame(before, false);
    manager->SetCurrentEquipment(index, shown);
    slot->Set(manager->GetCurrentEquipment(index));
    slot->UpdateParam();
    UpdateHeaderParam();
    if (shown > 0) _setEquipmentFrame(shown, true);
}

// Unknown and unopened cards are ignored in both modes, so neither can be zoomed or equipped.
void IdolHeaderContainer::_OnClickFrameItem(int itemId) {
    engine::Log::Info("ItemID:" + std::to_string(itemId));
    auto* card = EquipmentManager::Instance()->GetEquipmentModelService(itemId);
    if (!card || !card->opened) return;
    if (currentSelectIndex < 0) {
        zoomModelService = card;
        if (auto* zoom = zoomObject.get()) zoom->SetActive(true);
        if (auto* large = _itemFrameContainer.get()) {
            large->Initialize(card);
            large->SetFraverText(card->itemModel ? card->itemModel->comment : std::string());
            auto self = handleAs<IdolHeaderContainer>();
            large->onClickDetail = [self](int id) {
                if (auto* h = self.get()) h->_OnClickZoomFrameDetail(id);
            };
        }
        RefreshZoomTexts();
        return;
    }
    const int slot = currentSelectIndex;
    // The order is fixed: the preview puts the card into the slot, Decide reads the id back from
    // the slot and stores it, and Cancel then clears the selection mark and reloads the slot from
    // the manager. Running Cancel before Decide would lose the picked card.
    _OnClickItem(itemId, slot);
    OnClickDecideButton(slot);
    OnClickCancelButton(slot);
    currentSelectIndex = -1;
}

void IdolHeaderContainer::RefreshZoomTexts() {
    auto* card = zoomModelService;
    if (!card) return;
    if (auto* t = zoomNameText.get()) t->text = "名字：" + card->GetName();
    if (auto* t = zoomInfoText.get())
        t->text = "稀有度 " + std::to_string(card->Rarity()) + "　Lv" + std::to_string(card->currentLevel) + "\n能力 " +
                  EquipmentManager::GetEffectValuePerString(card->GetEffectEquipValue()) + "%　收藏值 " +
                  EquipmentManager::GetEffectValuePerString(card->GetEffectHaveValue());
}

// Refreshes each place that shows the card's name: its grid frame, if the filter lets it show, and
// any slot that holds it.
void IdolHeaderContainer::ShowNamesOf(int itemId) {
    if (auto* frame = FrameOf(itemId)) frame->ShowName();
    for (auto& slot : _equipmentList)
        if (auto* s = slot.get())
            if (s->itemId == itemId) s->UpdateParam();
}

void IdolHeaderContainer::_setItemSelectFrame(int itemId, bool active) {
    if (auto* frame = FrameOf(itemId)) frame->SetSelect(active);
}

void IdolHeaderContainer::_setEquipmentFrame(int itemId, bool active) {
    if (auto* frame = FrameOf(itemId)) frame->SetEquipment(active);
}

// Opens the gallery on all rarity variants of one card. list holds an id for each owned variant
// and -1 for each one not owned, and captions and variantIds are filled in step with it, so index
// i means the same variant in all three.
void IdolHeaderContainer::_OnClickZoomFrameDetail(int itemId) {
    auto* card = EquipmentManager::Instance()->GetEquipmentModelService(itemId);
    if (!card) return;
    auto* items = ItemPossession::Instance();
    auto list =
        Members::IdolVariantList(itemId, card->Rarity(), [items](int id) { return items->GetItemCount(id) > 0; });
    // Each picture says whose it is, its rarity and where it stands; a card not yet owned shows as its
    // silhouette, so the show never opens on a bare card back.
    // A card's name is the idol's name, then "·" and the variant's own title.
    const std::string named = card->itemModel ? card->itemModel->name : std::string();
    // Without a "·" in the name, find returns npos and substr keeps the whole name. This short
    // name serves as the caption for variants that are not owned or have no item data.
    const std::string idol = named.substr(0, named.find("·"));
    auto* equipment = EquipmentManager::Instance();
    std::vector<std::string> captions;
    std::vector<int> variantIds;  // every variant's id, owned or not: the ones not owned show dark
    for (size_t i = 0; i < list.size(); ++i) {
        // Variant ids run on from one another by rarity, starting at 1. For card 1003 of rarity 3
        // the first id is 1003 - 3 + 1 = 1001, so i = 0, 1, 2 gives 1001, 1002, 1003.
        variantIds.push_back(itemId - card->Rarity() + 1 + static_cast<int>(i));
        auto* variant = list[i] == -1 ? nullptr : equipment->GetEquipmentModelService(list[i]);
        std::string name = variant && variant->itemModel ? variant->itemModel->name : idol;
        std::string place = std::to_string(i + 1) + "/" + std::to_string(list.size());
        captions.push_back(name + "  ★" + std::to_string(i + 1) + (list[i] == -1 ? "  未获得" : "") + "  " + place);
    }
    GalleryManager::Instance()->Show(list, std::move(captions), variantIds);
}

void IdolHeaderContainer::OnClickZoomSlideShow() {
    ShortVibration();
    if (auto* large = _itemFrameContainer.get()) large->OnClickDetail();
}

bool IdolHeaderContainer::ZoomOpen() const {
    auto* zoom = zoomObject.get();
    return zoom && zoom->activeSelf();
}

void IdolHeaderContainer::OnClickZoomScreen() {
    ShortVibration();
    if (auto* zoom = zoomObject.get()) zoom->SetActive(false);
    zoomModelService = nullptr;
}

void IdolHeaderContainer::OnClickChangeName() {
    ShortVibration();
    if (!zoomModelService) return;
    GameContext::Of(*engine()).Run(Rename(engine(), handleAs<IdolHeaderContainer>()));
}

// Asks for a name until one is accepted, the input is cancelled or the zoom closes. It is static
// and works through a handle because the header can disappear during each co_await; self has to be
// checked again after every wait. The card is kept as an id and looked up again after the input,
// so no card pointer is carried across the wait.
engine::Routine IdolHeaderContainer::Rename(engine::Engine* host, engine::Handle<IdolHeaderContainer> self) {
    auto& dialogs = GameContext::Of(*host).dialogs();
    for (;;) {
        auto* card = self.get() ? self->zoomModelService : nullptr;
        if (!card) co_return;
        const int itemId = card->ItemId();
        auto asked = dialogs.Input("名字更改", card->GetName());
        const InputAnswer typed = co_await std::move(asked);
        // Only result 1 goes on to the name check; any other answer ends the routine with the name
        // unchanged.
        if (!self.get() || typed.result != 1) co_return;
        std::string cleaned;
        bool stripped = false;
        // An empty problem means the name is accepted, and cleaned is what gets stored, not the
        // typed text. If characters were removed on the way, the player is told afterwards what
        // the name has become.
        const std::string problem = Members::NameProblem(typed.text, cleaned, &stripped);
        if (problem.empty()) {
            if (auto* c = EquipmentManager::Instance()->GetEquipmentModelService(itemId)) c->SetName(cleaned);
            engine::Log::Info("[IdolHeaderContainer] card " + std::to_string(itemId) + " renamed " + cleaned);
            self->RefreshZoomTexts();
            self->ShowNamesOf(itemId);
            if (stripped) dialogs.ShowOkDialog("名字更改", "名字里的控制字符已删除：\n" + cleaned, {});
            co_return;
        }
        // Refused: said why, then asked again while the card is still zoomed.
        engine::Log::Info("[IdolHeaderContainer] rename refused: " + problem);
        auto told = dialogs.Ok("名字更改", problem);
        co_await std::move(told);
        if (!self.get() || !self->zoomModelService) co_return;
        ShortVibration();
    }
}

// ---- Dialog

void EquipmentDialog::Show(std::function<void()> closed) {
    AnimationDialog::Show(std::move(closed));
    if (auto* b = slideShowButton.get()) b->SetActive(true);
    if (auto* s = _scrollView.get()) s->Initialize();
    OnClickType(0);
    if (auto* icon = _levelUpIcon.get()) icon->SetActive(false);
    _SetLevelUpButton();
}

// The cards count as seen on closing, not on opening, so the new marks survive every sort and
// filter change during one visit.
void EquipmentDialog::Hide(std::function<void()> closed) {
    if (auto* h = _idolHeaderContainer.get()) {
        h->MarkAllSeen();
        if (h->zoomObject.get()) h->zoomObject->SetActive(false);
        h->zoomModelService = nullptr;
    }
    AnimationDialog::Hide(std::move(closed));
}

// Installs the hooks and rebuilds everything below the header. The hooks must be in place before
// Initialize, because that ends by calling setScrollPos(0), which also unfolds the panel. Sorting
// and filtering come through here too, so they drop a selected slot and scroll back to the top.
void EquipmentDialog::OnClickType(int index) {
    currentIndex = index;
    auto* header = _idolHeaderContainer.get();
    auto* scroll = _scrollView.get();
    if (header) {
        if (scroll) {
            auto handle = scroll->handleAs<EquipmentScrollViewContainer>();
            auto fold = panelFold;
            header->setScrollPos = [handle, fold](int i) {
                // The grid's top row shows under the open group panel.
                if (auto* f = fold.get(); f && i == 0) f->Unfold();
                if (auto* s = handle.get()) s->SetScrollPosIndex(i);
            };
        }
        // While a slot is selected, holdOpen answers true, so the panel can tell that the player
        // is still choosing a card for it. The answer is worked out at each call, not fixed here.
        if (auto* fold = panelFold.get()) {
            auto self = header->handleAs<IdolHeaderContainer>();
            fold->holdOpen = [self] {
                auto* h = self.get();
                return h && h->currentSelectIndex >= 0;
            };
        }
        header->Initialize(scroll ? scroll->ScrollContainerRoot() : nullptr);
    }
    ShowChoices();
    _SetLevelUpButton();
}

void EquipmentDialog::_SetLevelUpButton() {
    auto* header = _idolHeaderContainer.get();
    if (!header) return;
    // Every card counts, also those the filter hides.
    for (auto* card : EquipmentManager::Instance()->GetEquipmentModelServiceList())
        if (card && card->IsLevelUp()) {
            if (auto* icon = _levelUpIcon.get()) icon->SetActive(true);
            canLevelUp = true;
            return;
        }
}

void EquipmentDialog::OnClickReset() {
    ShortVibration();
    if (auto* h = _idolHeaderContainer.get()) h->RemoveAllEquipment();
}

// The slots are emptied first, so that a list shorter than the group leaves no old card behind.
// Initialize then redraws slots, marks and totals together, since SetIdol writes to the manager
// alone.
void EquipmentDialog::OnClickAutoSelect() {
    ShortVibration();
    auto* header = _idolHeaderContainer.get();
    auto* manager = EquipmentManager::Instance();
    auto cards = manager->GetEquipmentModelServiceList();
    if (!header || cards.empty()) return;
    auto ordered = Members::AutoSelectOrder(cards);
    header->RemoveAllEquipment();
    header->SetIdol(ordered);
    auto* scroll = _scrollView.get();
    header->Initialize(scroll ? scroll->ScrollContainerRoot() : nullptr);
}

// Levels up every card that can be, rarest first; the stable sort keeps the manager's order among
// equal rarities. IsLevelUp is asked when a card's turn comes, so it sees the state left by the
// cards before it. Only cards for which LevelUp returns more than 0 enter the result list, but
// each card tried has its views refreshed.
void EquipmentDialog::OnClickLevelup() {
    ShortVibration();
    if (!canLevelUp) {
        engine::Log::Info("[EquipmentDialog] no card can level up");
        return;
    }
    auto* manager = EquipmentManager::Instance();
    auto* header = _idolHeaderContainer.get();
    auto cards = manager->GetEquipmentModelServiceList();
    std::stable_sort(cards.begin(), cards.end(),
                     [](IdolModelService* a, IdolModelService* b) { return a->Rarity() > b->Rarity(); });
    std::vector<std::pair<int, int>> levels;
    for (auto* card : cards) {
        if (!card || !card->IsLevelUp()) continue;
        const int n = manager->LevelUp(card->ItemId());
        if (n > 0) levels.emplace_back(card->ItemId(), n);
        if (header) header->UpdateItemFrame(card->ItemId());
    }
    engine::Log::Info("[EquipmentDialog] levelled up " + std::to_string(levels.size()) + " cards");
    // The result goes to the container if one is attached, otherwise to a plain dialog list.
    if (auto* result = resultDialogContainer.get()) {
        auto self = handleAs<EquipmentDialog>();
        result->onClickSlideShow = [self] {
            if (auto* d = self.get()) d->OnClickGroupSlideShow();
        };
        result->SetLvUpResult(levels, itemFrameTemplate, "升级");
    } else {
        Members::ShowLevelUpList(GameContext::Of(*engine()).dialogs(), levels, "升级");
    }
    if (auto* icon = _levelUpIcon.get()) icon->SetActive(false);
    canLevelUp = false;
    // The totals are redrawn once after the loop, when all new levels are in.
    if (header) header->UpdateHeaderParam();
}

// Shows the equipped cards in slot order. A -1 in the list, or a card without item data, gets just
// its position as caption, such as "2/5"; the others read like "name  ★3  2/5". An empty list
// means there is nothing to play, and the gallery stays closed.
void EquipmentDialog::OnClickGroupSlideShow() {
    ShortVibration();
    auto* manager = EquipmentManager::Instance();
    std::vector<int> ids;
    for (int i = 0; i < EquipmentManager::EquipmentCount; ++i) ids.push_back(manager->GetCurrentEquipmentItemId(i));
    auto list = Members::GroupSlideShowList(ids);
    if (list.empty()) {
        engine::Log::Info("[EquipmentDialog] the group slideshow needs two cards in the group");
        return;
    }
    std::vector<std::string> captions;
    for (size_t i = 0; i < list.size(); ++i) {
        auto* member = list[i] == -1 ? nullptr : manager->GetEquipmentModelService(list[i]);
        std::string place = std::to_string(i + 1) + "/" + std::to_string(list.size());
        if (!member || !member->itemModel)
            captions.push_back(place);
        else
            captions.push_back(member->itemModel->name + "  ★" + std::to_string(member->Rarity()) + "  " + place);
    }
    GalleryManager::Instance()->Show(list, std::move(captions));
}

// Steps to the next sort key and wraps at COUNT: with 4 keys, 3 is followed by (3 + 1) % 4 = 0.
// The key is saved before the rebuild, which reads it back from the preferences.
void EquipmentDialog::OnClickSort() {
    ShortVibration();
    auto* header = _idolHeaderContainer.get();
    if (!header) return;
    header->SetSortKey(static_cast<Members::SortKey>((static_cast<int>(header->sortKey()) + 1) %
                                                     static_cast<int>(Members::SortKey::COUNT)));
    OnClickType(currentIndex);
}

void EquipmentDialog::OnClickFilter() {
    ShortVibration();
    auto* header = _idolHeaderContainer.get();
    if (!header) return;
    header->SetFilter(static_cast<Members::Filter>((static_cast<int>(header->filter()) + 1) %
                                                   static_cast<int>(Members::Filter::COUNT)));
    OnClickType(currentIndex);
}

void EquipmentDialog::ShowChoices() {
    auto* header = _idolHeaderContainer.get();
    if (!header) return;
    if (auto* t = sortText.get()) t->text = std::string("排序：") + Members::SortLabel(header->sortKey());
    if (auto* t = filterText.get()) t->text = std::string("筛选：") + Members::FilterLabel(header->filter());
}

// Each press closes one layer, from the top down: slideshow, result view, zoom, then the slot
// selection. With none of them open the press does nothing here; the dialog itself is not closed.
// Dropping the selection also restores the slot's stored card, so an undecided preview is lost.
void EquipmentDialog::OnBackKey() {
    // The slideshow plays over the tab, so the back key ends it first.
    if (GalleryManager::HasInstance() && GalleryManager::Instance()->IsShowing()) {
        GalleryManager::Instance()->OnClickClose();
        return;
    }
    if (auto* result = resultDialogContainer.get(); result && result->OnBackKey()) return;
    auto* header = _idolHeaderContainer.get();
    if (header && header->ZoomOpen()) {
        header->OnClickZoomScreen();
        return;
    }
    if (header && header->currentSelectIndex >= 0) {
        header->OnClickCancelButton(header->currentSelectIndex);
        header->currentSelectIndex = -1;
    }
}

// Registers the handles and click handlers by name. Run-time state such as currentSelectIndex,
// zoomModelService and the frame pool is left out, as the code above sets it. The strings are
// separate from the C++ names, so renaming a member does not change the registered name.
LUMIROSE_COMPONENT(IdolHeaderContainer, "IdolHeaderContainer") {
    t.field("_equipmentList", &IdolHeaderContainer::_equipmentList);
    t.field("_totalParamText", &IdolHeaderContainer::_totalParamText);
    t.field("rankingScoreText", &IdolHeaderContainer::rankingScoreText);
    t.field("zoomObject", &IdolHeaderContainer::zoomObject);
    t.field("_itemFrameContainer", &IdolHeaderContainer::_itemFrameContainer);
    t.field("zoomNameText", &IdolHeaderContainer::zoomNameText);
    t.field("zoomInfoText", &IdolHeaderContainer::zoomInfoText);
    t.field("emptyText", &IdolHeaderContainer::emptyText);
    t.op("OnClickZoomScreen", &IdolHeaderContainer::OnClickZoomScreen);
    t.op("OnClickChangeName", &IdolHeaderContainer::OnClickChangeName);
    t.op("OnClickZoomSlideShow", &IdolHeaderContainer::OnClickZoomSlideShow);
    t.op("OnClickDecideButton", &IdolHeaderContainer::OnClickDecideButton);
    t.op("OnClickCancelButton", &IdolHeaderContainer::OnClickCancelButton);
}

// The base is registered along with the dialog's own fields. currentIndex and canLevelUp are not
// listed, since Show and the click handlers work them out.
LUMIROSE_COMPONENT(EquipmentDialog, "EquipmentDialog") {
    t.base<Framework::AnimationDialog>();
    t.field("_idolHeaderContainer", &EquipmentDialog::_idolHeaderContainer);
    t.field("_scrollView", &EquipmentDialog::_scrollView);
    t.field("panelFold", &EquipmentDialog::panelFold);
    t.field("_levelUpIcon", &EquipmentDialog::_levelUpIcon);
    t.field("slideShowButton", &EquipmentDialog::slideShowButton);
    t.field("sortText", &EquipmentDialog::sortText);
    t.field("filterText", &EquipmentDialog::filterText);
    t.field("resultDialogContainer", &EquipmentDialog::resultDialogContainer);
    t.field("itemFrameTemplate", &EquipmentDialog::itemFrameTemplate);
    t.op("OnClickType", &EquipmentDialog::OnClickType);
    t.op("OnClickReset", &EquipmentDialog::OnClickReset);
    t.op("OnClickAutoSelect", &EquipmentDialog::OnClickAutoSelect);
    t.op("OnClickLevelup", &EquipmentDialog::OnClickLevelup);
    t.op("OnClickGroupSlideShow", &EquipmentDialog::OnClickGroupSlideShow);
    t.op("OnClickSort", &EquipmentDialog::OnClickSort);
    t.op("OnClickFilter", &EquipmentDialog::OnClickFilter);
}

}  // namespace Client::Game
