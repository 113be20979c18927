#include "game/members/MemberFrames.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/members/MembersRules.h"
#include "game/model/IdolModelService.h"
#include "game/model/master/ItemMaster.h"
#include "game/screen/RarityBadge.h"

namespace Client::Game {
namespace {

engine::Text* FindText(engine::SceneObject* root, const char* path) {
    auto* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

engine::Image* FindImage(engine::SceneObject* root, const char* path) {
    auto* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<engine::Image>() : nullptr;
}

// The card picture and the rarity frame; the frame also carries the rarity as a number beside a star.
void ShowPicture(engine::SceneObject* root, IdolModelService* card) {
    auto* thumbs = ItemThumbnailController::Instance();
    const int id = card ? card->ItemId() : 0;
    const int rarity = card ? card->Rarity() : 0;
    if (auto* img = FindImage(root, "Image")) {
        img->sprite = id > 0 ? thumbs->GetItemThumbnail(id) : nullptr;
        if (!img->sprite) img->sprite = ItemThumbnailController::Instance()->GetItemThumbnail(3);
    }
    if (auto* frame = FindImage(root, "RareFrame")) frame->sprite = thumbs->GetGachaFrameSprite(std::max(rarity, 1));
    ShowRarityBadge(root, rarity);
}

// "星野 樱·金色星光" breaks after the idol's name, so a long variant name keeps to the frame.
std::string TwoLineName(const std::string& name) {
    static const std::string dot = "\xC2\xB7";  // ·
    auto at = name.find(dot);
    if (at == std::string::npos) return name;
    return name.substr(0, at) + "\n" + name.substr(at + dot.size());
}

// The master name, and with it the name the player gave the card (a "StoredName" text in the layout).
// Beside a given name the master name keeps to one line, a size smaller, so that the two share the
// lines the master name alone would take. `baseSize` remembers the layout's size of the master name.
void ShowNames(engine::SceneObject* root, IdolModelService* card, bool split, int& baseSize) {
    auto* nameText = FindText(root, "NameText");
    auto* given = FindText(root, "StoredName");
    const std::string master = card && card->itemModel ? card->itemModel->name : std::string();
    std::string shown;
    if (given) {
        // About one character per font size of the line's width.
        const int fits = std::max(1, static_cast<int>(given->sceneObject()->size().x) / std::max(given->fontSize, 1));
        shown = Members::GivenName(card, fits);
        given->text = shown;
        given->sceneObject()->SetActive(!shown.empty());
    }
    if (!nameText) return;
    if (baseSize <= 0) baseSize = nameText->fontSize;
    if (shown.empty()) {
        nameText->fontSize = baseSize;
        nameText->text = split ? TwoLineName(master) : master;
    } else {
        nameText->fontSize = std::min(baseSize, given->fontSize - 1);
        nameText->text = master;
    }
}

}  // namespace

// ---- Grid card

void EquipmentItemFrameContainer::Awake() {
    if (auto* b = sceneObject()->GetComponent<engine::Button>()) {
        auto self = handleAs<EquipmentItemFrameContainer>();
        clickConnection_ = b->onClick.AddListener([self] {
            if (auto* f = self.get()) f->OnClick();
        });
    }
}

engine::Text* EquipmentItemFrameContainer::TextAt(const char* path) const { return FindText(sceneObject(), path); }
engine::Image* EquipmentItemFrameContainer::ImageAt(const char* path) const { return FindImage(sceneObject(), path); }
void EquipmentItemFrameContainer::SetChildActive(const char* path, bool active) const {
    if (auto* o = sceneObject()->Find(path)) o->SetActive(active);
}

void EquipmentItemFrameContainer::Initialize(IdolModelService* card) {
    idolModelService = card;
    itemId = card ? card->ItemId() : 0;
    ShowPicture(sceneObject(), card);
    ShowName();
    SetEquipment(false);
    SetSelect(false);
    UpdateParam();
}

void EquipmentItemFrameContainer::ShowName() { ShowNames(sceneObject(), idolModelService, splitName, nameFontSize_); }

void EquipmentItemFrameContainer::UpdateParam() {
    auto* card = idolModelService;
    if (!card) return;
    if (auto* t = TextAt("LevelText")) t->text = "Lv" + std::to_string(card->currentLevel);
    if (auto* fill = ImageAt("Gauge/Fill"))
        fill->fillAmount =
            card->maxCount > 0
                ? std::clamp(static_cast<float>(card->count) / static_cast<float>(card->maxCount), 0.0f, 1.0f)
                : 0.0f;
    if (auto* t = TextAt("CountText")) t->text = std::to_string(card->count) + "/" + std::to_string(card->maxCount);
    SetChildActive("NewIcon", card->IsLevelUp());
    SetChildActive("LockFrame", card->currentLevel == 0);
}

void EquipmentItemFrameContainer::SetFraverText(const std::string& text) {
    if (auto* t = TextAt("CountText")) t->text = text;
}
void EquipmentItemFrameContainer::SetEquipment(bool active) { SetChildActive("EquipmentFrame", active); }
void EquipmentItemFrameContainer::SetSelect(bool active) { SetChildActive("SelectFrame", active); }
void EquipmentItemFrameContainer::SetNew(bool active) { SetChildActive("NewMark", active); }

void EquipmentItemFrameContainer::OnClick() {
    if (onClick) onClick(itemId);
}

void EquipmentItemFrameContainer::OnClickDetail() {
    if (onClickDetail) onClickDetail(itemId);
}

// ---- Role slot

engine::Text* EquipmentDetailFrameContainer::TextAt(const char* path) const { return FindText(sceneObject(), path); }

void EquipmentDetailFrameContainer::Initialize(int slotIndex, const std::string& itemType) {
    index = slotIndex;
    if (auto* t = TextAt("TypeText")) t->text = itemType;
    if (auto* b = sceneObject()->GetComponent<engine::Button>()) {
        auto self = handleAs<EquipmentDetailFrameContainer>();
        clickConnection_ = b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->OnClick(s->itemId);
        });
    }
}

void EquipmentDetailFrameContainer::ShowCard(IdolModelService* card) {
    ShowPicture(sceneObject()->Find("Card"), card);
    ShowNames(sceneObject(), card, true, nameFontSize_);
}

void EquipmentDetailFrameContainer::UpdateParam() {
    auto* card = _idolModelService;
    if (!card) return;
    ShowCard(card);
    if (auto* t = TextAt("LevelText")) t->text = "Lv" + std::to_string(card->currentLevel);
    if (auto* t = TextAt("ValueText")) t->text = EquipmentManager::GetEffectValuePerString(card->GetEffectEquipValue());
    itemId = card->ItemId();
    SetSelect(false);
}

void EquipmentDetailFrameContainer::SetPreviewParam(int slotIndex) {
    auto* card = _idolModelService;
    if (!card) return;
    ShowCard(card);
    auto* manager = EquipmentManager::Instance();
    if (auto* t = TextAt("ValueText")) t->text = Members::PreviewText(card, manager->GetCurrentEquipment(slotIndex));
    itemId = card->ItemId();
}

void EquipmentDetailFrameContainer::SetSelect(bool active) {
    if (auto* o = sceneObject()->Find("SelectFrame")) o->SetActive(active);
}

void EquipmentDetailFrameContainer::OnClick(int) {
    if (onClick) onClick(index);
}

// ---- Scroll area

int EquipmentScrollViewContainer::ColumnsFor(float width, float padding, float spacing, float cellWidth) {
    const float per = spacing + cellWidth;
    if (!(per > 0)) return 1;
    return std::max(1, static_cast<int>(std::floor((width - padding + spacing + 0.001f) / per)));
}

void EquipmentScrollViewContainer::Initialize() {
    auto* grid = _layoutGroup.get();
    auto* root = _scrollContainerRoot.get();
    if (!grid || !root) return;
    if (!scrollRect)
        if (auto* own = sceneObject()->GetComponent<engine::ScrollRect>())
            scrollRect = own->handleAs<engine::ScrollRect>();
    float width = root->rect().sizeDelta.x;
    if (auto* scroll = scrollRect.get())
        if (scroll->viewBounds().w >= 1) width = scroll->viewBounds().w;
    columns_ = ColumnsFor(width, grid->padding.horizontal(), grid->spacing.x, grid->cellSize.x);
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns_;
}

void EquipmentScrollViewContainer::SetScrollPosIndex(int index) {
    auto* grid = _layoutGroup.get();
    auto* root = _scrollContainerRoot.get();
    if (!grid || !root || index < 0) return;
    const float y =
        std::floor(static_cast<float>(index / std::max(columns_, 1))) * (grid->cellSize.y + grid->spacing.y);
    if (auto* scroll = scrollRect.get()) scroll->StopMovement();
    root->rect().anchoredPosition.y = y;
}

// ---- Folding group panel

void GroupPanelFold::Remember() {
    auto* scroll = scrollRect.get();
    if (remembered_ || !scroll) return;
    panelY_.clear();
    for (auto& p : panels) panelY_.push_back(p.get() ? p->rect().anchoredPosition.y : 0.0f);
    viewY_ = scroll->sceneObject()->rect().anchoredPosition.y;
    viewHeight_ = scroll->sceneObject()->rect().sizeDelta.y;
    remembered_ = true;
}

void GroupPanelFold::Apply(float folded, bool keepCards) {
    auto* scroll = scrollRect.get();
    if (!scroll || !remembered_) return;
    const float change = folded - folded_;
    folded_ = folded;
    for (size_t i = 0; i < panels.size() && i < panelY_.size(); ++i)
        if (auto* p = panels[i].get()) p->rect().anchoredPosition.y = panelY_[i] + folded;
    // The view's top edge rises with the panel; its bottom stays where it is.
    auto& view = scroll->sceneObject()->rect();
    view.sizeDelta.y = viewHeight_ + folded;
    view.anchoredPosition.y = viewY_ + folded * (1 - view.pivot.y);
    // While the player scrolls, the content keeps its place on the screen, so the cards do not jump
    // under the finger; when the panel settles by itself, the grid's top row goes with the view.
    if (keepCards)
        if (auto* content = scroll->content.get()) content->rect().anchoredPosition.y -= change;
}

void GroupPanelFold::LateUpdate() {
    Remember();
    auto* scroll = scrollRect.get();
    auto* content = scroll ? scroll->content.get() : nullptr;
    if (!content) return;
    // How far the grid is scrolled past its top (below zero while it is pulled down at the top).
    const float scrolled = content->rect().anchoredPosition.y;
    // A grid that fits the open view has nothing to fold for.
    const float openView = scroll->sceneObject()->size().y - folded_;
    if (content->size().y <= openView + 1 && folded_ == 0) return;
    if (holdOpen && holdOpen()) return;
    // Scrolling down first folds the panel, scrolling back at the top first opens it; the rest
    // scrolls the grid.
    const float before = folded_;
    if (scrolled > 0 && folded_ < foldHeight)
        Apply(folded_ + std::min(scrolled, foldHeight - folded_), true);
    else if (scrolled < 0 && folded_ > 0)
        Apply(folded_ - std::min(-scrolled, folded_), true);
    // A panel left half folded, with the grid at rest at its top, settles open or folded, whichever
    // is nearer, rather than staying cut at the body's edge.
    const bool still =
        !scroll->dragging() && scroll->velocity().y == 0 && folded_ == before && std::fabs(scrolled) < 0.5f;
    idle_ = still ? idle_ + engine::Time::unscaledDeltaTime() : 0;
    if (idle_ >= settleDelay && folded_ > 0 && folded_ < foldHeight) {
        const float target = folded_ * 2 >= foldHeight ? foldHeight : 0;
        const float step = settleSpeed * engine::Time::unscaledDeltaTime();
        Apply(target > folded_ ? std::min(target, folded_ + step) : std::max(target, folded_ - step), false);
    }
}

void GroupPanelFold::Unfold() {
    Remember();
    idle_ = 0;
    if (folded_ != 0) Apply(0, true);
}

LUMIROSE_COMPONENT(EquipmentItemFrameContainer, "EquipmentItemFrameContainer") {
    t.field("splitName", &EquipmentItemFrameContainer::splitName);
    t.op("OnClick", &EquipmentItemFrameContainer::OnClick);
    t.op("OnClickDetail", &EquipmentItemFrameContainer::OnClickDetail);
}

LUMIROSE_COMPONENT(EquipmentDetailFrameContainer, "EquipmentDetailFrameContainer") {}

LUMIROSE_COMPONENT(GroupPanelFold, "GroupPanelFold") {
    t.field("scrollRect", &GroupPanelFold::scrollRect);
    t.field("panels", &GroupPanelFold::panels);
    t.field("foldHeight", &GroupPanelFold::foldHeight);
}

LUMIROSE_COMPONENT(EquipmentScrollViewContainer, "EquipmentScrollViewContainer") {
    t.field("_scrollContainerRoot", &EquipmentScrollViewContainer::_scrollContainerRoot);
    t.field("_layoutGroup", &EquipmentScrollViewContainer::_layoutGroup);
    t.field("scrollRect", &EquipmentScrollViewContainer::scrollRect);
}

}  // namespace Client::Game
