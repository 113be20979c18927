#pragma once

// The pieces of the members screen: one card of the grid, one role slot, and the grid's scroll area.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Signal.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
class Image;
class Text;
class SceneObject;
class ScrollRect;
class GridLayoutGroup;
}  // namespace engine

namespace Client::Game {

class IdolModelService;

// One card of the grid (also the large card of the zoom view). Its parts are found by name; any of
// them may be missing from a layout and is then left alone.
class EquipmentItemFrameContainer : public engine::Component {
public:
    std::function<void(int itemId)> onClick;
    std::function<void(int itemId)> onClickDetail;
    int itemId = 0;
    IdolModelService* idolModelService = nullptr;
    bool splitName = true;  // a long name breaks after the idol's name

    void Initialize(IdolModelService* card);
    void UpdateParam();
    // The master name, and the name the player gave the card where the layout has room for it.
    void ShowName();
    void SetFraverText(const std::string& text);
    void SetEquipment(bool active);
    void SetSelect(bool active);
    // The "new" mark: a card obtained since the members screen was last looked at.
    void SetNew(bool active);
    void OnClick();
    void OnClickDetail();

    void Awake() override;

private:
    engine::Text* TextAt(const char* path) const;
    engine::Image* ImageAt(const char* path) const;
    void SetChildActive(const char* path, bool active) const;
    engine::Connection clickConnection_;
    int nameFontSize_ = 0;
};

// One role slot: the card, its level, the role, the name and the slot value (or a preview of them).
class EquipmentDetailFrameContainer : public engine::Component {
public:
    std::function<void(int index)> onClick;
    int itemId = 0;
    int index = 0;
    IdolModelService* _idolModelService = nullptr;

    void Initialize(int slotIndex, const std::string& itemType);
    void Set(IdolModelService* card) { _idolModelService = card; }
    void UpdateParam();
    void SetPreviewParam(int slotIndex);
    void SetSelect(bool active);
    void OnClick(int clickedItemId);

private:
    void ShowCard(IdolModelService* card);
    engine::Text* TextAt(const char* path) const;
    engine::Connection clickConnection_;
    int nameFontSize_ = 0;
};

// The grid's scroll area: the column count follows its width, and a frame's row can be brought to the top.
class EquipmentScrollViewContainer : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _scrollContainerRoot;
    engine::Handle<engine::GridLayoutGroup> _layoutGroup;
    engine::Handle<engine::ScrollRect> scrollRect;

    void Initialize();
    void SetScrollPosIndex(int index);
    [[nodiscard]] engine::SceneObject* ScrollContainerRoot() const { return _scrollContainerRoot.get(); }

    // floor((width − horizontal padding + spacing + 0.001) ÷ (spacing + cell width)), at least 1.
    [[nodiscard]] static int ColumnsFor(float width, float padding, float spacing, float cellWidth);
    [[nodiscard]] int columns() const { return columns_; }

private:
    int columns_ = 1;
};

// Folds the group panel away as the card grid scrolls down and opens it again as the grid comes back
// to its top, so the grid gains the panel's height while the player looks through the cards. The
// objects in `panels` move up by the folded height and the grid's view grows by as much; the cards
// stay under the finger all the while. What moves out of the body is clipped by the body's mask.
class GroupPanelFold : public engine::Component {
public:
    engine::Handle<engine::ScrollRect> scrollRect;
    std::vector<engine::Handle<engine::SceneObject>> panels;
    float foldHeight = 156;
    float settleDelay = 0.25f;  // seconds at rest before a half-folded panel settles
    float settleSpeed = 900;    // canvas units per second while it settles
    // While this says so the panel stays as it is and the grid alone scrolls (a chosen slot waits
    // in view for its card).
    std::function<bool()> holdOpen;

    void LateUpdate() override;
    // Opens the panel at once (a rebuilt grid starts at its top, under the open panel).
    void Unfold();
    [[nodiscard]] float folded() const { return folded_; }

private:
    void Remember();
    void Apply(float folded, bool keepCards);
    bool remembered_ = false;
    float folded_ = 0;
    float idle_ = 0;
    std::vector<float> panelY_;
    float viewY_ = 0, viewHeight_ = 0;
};

}  // namespace Client::Game
