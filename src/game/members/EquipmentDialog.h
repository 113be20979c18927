#pragma once

// The members tab: the group of five role slots, the group power, the card grid with its order and
// filter, the zoom view of one card, and the level-up and slideshow buttons.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/core/Dialogs.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/RowList.h"
#include "game/members/MemberFrames.h"
#include "game/members/MembersRules.h"

namespace engine {
class Text;
}

namespace Client::Game {

class IdolModelService;
class ResultDialogContainer;

// The header part of a members-like screen: the grid frames and what to refresh.
class EquipmentHeaderContainer : public engine::Component {
public:
    std::vector<EquipmentItemFrameContainer*> itemFrameList;
    std::function<void(int)> setScrollPos = [](int) {};

    virtual void Initialize(engine::SceneObject* scrollContainerRoot) {}
    virtual void UpdateHeaderParam() {}
    virtual void UpdateItemFrame(int itemId) {}
};

class IdolHeaderContainer : public EquipmentHeaderContainer {
public:
    static constexpr const char* ItemFrameContainer = "Prefabs/UGUI/Equipment/EquipmentItemFrame";
    // Saved choices of the grid.
    static constexpr const char* SortKeyName = "MemberGridSort";
    static constexpr const char* FilterKeyName = "MemberGridFilter";
    // The ranking's word for the undivided group power.
    static constexpr const char* RankingScoreLabel = "排行战力";

    std::vector<engine::Handle<EquipmentDetailFrameContainer>> _equipmentList;
    engine::Handle<engine::Text> _totalParamText;
    // The same power as the ranking counts it (not divided), so the two screens' numbers can be told apart.
    engine::Handle<engine::Text> rankingScoreText;
    engine::Handle<engine::SceneObject> zoomObject;
    engine::Handle<EquipmentItemFrameContainer> _itemFrameContainer;
    engine::Handle<engine::Text> zoomNameText;  // the stored name in the zoom view
    engine::Handle<engine::Text> zoomInfoText;  // rarity, level and values in the zoom view
    engine::Handle<engine::Text> emptyText;     // shown when the filter leaves no card
    std::vector<std::string> positions = Members::RoleLabels();
    IdolModelService* zoomModelService = nullptr;
    int currentSelectIndex = -1;

    void Initialize(engine::SceneObject* scrollContainerRoot) override;
    void UpdateHeaderParam() override;
    void UpdateItemFrame(int itemId) override;
    void RemoveAllEquipment();
    void SetIdol(const std::vector<IdolModelService*>& modelServices);

    void OnClickDecideButton(int index);
    void OnClickCancelButton(int index);
    void OnClickZoomScreen();
    void OnClickChangeName();
    void OnClickZoomSlideShow();

    void _OnClickDetail(int index);
    void _OnClickItem(int itemId, int frameIndex);
    void _OnClickFrameItem(int itemId);
    void _setItemSelectFrame(int itemId, bool active);
    void _setEquipmentFrame(int itemId, bool active);
    void _OnClickZoomFrameDetail(int itemId);

    [[nodiscard]] Members::SortKey sortKey() const;
    [[nodiscard]] Members::Filter filter() const;
    void SetSortKey(Members::SortKey key);
    void SetFilter(Members::Filter filter);
    // Marks every card obtained so far as seen (the "new" marks go when the tab closes).
    void MarkAllSeen();
    [[nodiscard]] bool ZoomOpen() const;

private:
    void _CreateAllItemFrame(engine::SceneObject* root);
    void _RemoveAllItemFrame();
    EquipmentItemFrameContainer* FrameOf(int itemId);
    // The zoomed card's new name: asked, checked, and asked again after saying why it was refused.
    static engine::Routine Rename(engine::Engine* host, engine::Handle<IdolHeaderContainer> self);
    void RefreshZoomTexts();
    // After a rename: the grid card and every slot showing the card.
    void ShowNamesOf(int itemId);

    engine::SceneObject* root_ = nullptr;
    std::vector<engine::Handle<EquipmentItemFrameContainer>> pool_;
    Framework::RowList frames_;  // every grid frame made, kept between rebuilds
};

class EquipmentDialog : public Framework::AnimationDialog {
public:
    engine::Handle<IdolHeaderContainer> _idolHeaderContainer;
    engine::Handle<EquipmentScrollViewContainer> _scrollView;
    engine::Handle<GroupPanelFold> panelFold;
    engine::Handle<engine::SceneObject> _levelUpIcon;
    engine::Handle<engine::SceneObject> slideShowButton;
    engine::Handle<engine::Text> sortText;
    engine::Handle<engine::Text> filterText;
    engine::Handle<ResultDialogContainer> resultDialogContainer;
    // The card frame the result view shows a level-up batch with.
    std::string itemFrameTemplate = "Prefabs/UGUI/Gacha/GachaItemFrame";
    int currentIndex = 0;
    bool canLevelUp = false;

    using AnimationDialog::Show;
    void Show(std::function<void()> onClosed) override;
    void Hide(std::function<void()> onClosed) override;
    void OnClickType(int index);
    void _SetLevelUpButton();
    void OnClickReset();
    void OnClickAutoSelect();
    void OnClickLevelup();
    void OnClickGroupSlideShow();
    void OnClickSort();
    void OnClickFilter();
    void OnBackKey() override;

private:
    void ShowChoices();
};

}  // namespace Client::Game
