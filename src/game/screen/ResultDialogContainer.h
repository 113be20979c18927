#pragma once

// The result view of a batch of cards: a gacha draw (cards pop in one after another with their rarity's
// looks, sounds and vibrations) or a level-up batch of the members screen (old ▶ new level captions).
// After the last card it may show the review prompt or an interstitial, then the step-up notice, then
// once per install the all-cards congratulation. Tapping during the reveal hurries the current card;
// the skip control lands every remaining card at once, and the remembered "always skip" setting does so
// for every draw.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/platform/NativeManager.h"

namespace engine {
struct Template;
}

namespace Client::Game {

class ItemFrameContainer;
class IdolModelService;

class ResultDialogContainer : public Framework::SystemBehaviour {
public:
    // Saved values (plain keys). "GachaAlwaysSkip" is this view's own: 1 lands every draw at once.
    static constexpr const char* ShowResultDialogCountKey = "ShowResultDialogCount";
    static constexpr const char* AllIdolGettedKey = "AllIdolGetted";
    static constexpr const char* AlwaysSkipKey = "GachaAlwaysSkip";
    static constexpr int MaxLvUpFrames = 35;
    static constexpr float CellPitch = 125;
    static constexpr int Columns = 5;

    std::function<void(int index)> onClick;  // repeat buttons: a gacha banner button type
    std::function<void()> onClickMembers;    // the gacha result's "to the members" button
    std::function<void()> onClickSlideShow;  // the level-up result's slideshow button
    std::function<void()> onClosed;          // after OnClose

    engine::Handle<engine::Text> titleText;
    engine::Handle<engine::SceneObject> leftUpPoint;
    engine::Handle<engine::SceneObject> gachaResultButton;
    engine::Handle<engine::SceneObject> equipmentResultButton;
    engine::Handle<engine::SceneObject> slideShowButton;
    engine::Handle<engine::SceneObject> skipButton;
    engine::Handle<engine::SceneObject> alwaysSkipButton;
    engine::Handle<engine::Image> alwaysSkipCheck;
    engine::Handle<engine::SceneObject> zoomPanel;
    engine::Handle<engine::Image> zoomItemImage;
    engine::Handle<engine::Image> zoomFrameImage;
    engine::Handle<engine::Text> zoomNameText;
    engine::Handle<engine::Text> zoomCommentText;
    std::vector<engine::Handle<ItemFrameContainer>> _itemFrameContainerList;
    int itemPosX = 0;
    int itemPosY = 0;
    float dilayCounter = 0;
    engine::Handle<engine::SceneObject> activeButton;

    // A gacha batch: ids in draw order, the frame template, the title, the ids new to the player and the
    // gacha's new step-up level (-1 when it did not rise).
    void SetGachaResult(const std::vector<int>& itemIdList, const std::string& frameTemplate, const std::string& title,
                        const std::vector<int>& newList, int stepUpLevel = -1);
    // A level-up batch: (item id, levels gained) in the order the batch made them; at most 35 are shown.
    void SetLvUpResult(const std::vector<std::pair<int, int>>& itemIdList, const std::string& frameTemplate,
                       const std::string& title);

    void OnClick(int index);
    void OnClickMembers();
    void OnClickSlideShow();
    void OnClose();
    // A tap on the view while cards are still coming: the next card lands now.
    void Hurry();
    // Every remaining card at once, with one sound.
    void Skip();
    void OnClickBackground() { Hurry(); }
    void OnClickAlwaysSkip();
    void OnClickZoomClose();
    // The back key while the view is up: closes the zoom, else the view as its close button does once
    // that button takes touches (while the cards still come, the key waits). False when not shown.
    bool OnBackKey();

    [[nodiscard]] static bool AlwaysSkip();
    static void SetAlwaysSkip(bool on);

    // Cards still to land, or the steps after them still to run.
    [[nodiscard]] bool revealing() const { return shown_ && !completed_; }
    [[nodiscard]] bool completed() const { return completed_; }
    [[nodiscard]] int frameCount() const { return static_cast<int>(_itemFrameContainerList.size()); }
    [[nodiscard]] int landedCount() const;

    // Which cards pop in enlarged: rarity at or above this.
    [[nodiscard]] static int EnlargeRarity(int stepUpLevel);
    // The vibrations for a list of marks, one step per pair of cards.
    struct VibrationStep {
        float pauseBefore = 0;  // 0.4 s before a pair holding a top card
        Framework::NativeManager::VibrationType type = Framework::NativeManager::VibrationType::Short;
    };
    [[nodiscard]] static std::vector<VibrationStep> VibrationPlan(const std::vector<int>& marks);

    void Update() override;
    void OnDisable() override;

private:
    struct Entry {
        engine::Handle<ItemFrameContainer> frame;
        float revealAt = 0;
        bool enlarged = false;
        bool landed = false;
        int rarity = 0;
        engine::Vec2 cell;  // where the card rests on the grid (first-row cards slide in to it)
    };
    void Begin(const std::string& frameTemplate, const std::string& title, bool gachaMode);
    ItemFrameContainer* _CreateItemFrame(IdolModelService* card, const std::string& caption, float delay, bool isNew,
                                         bool enlarged);
    void Land(Entry& entry, bool animate);
    void _CompletionStep();
    void _CompleteFunction(int stepUpLevel);
    void _CheckAllItemGet();
    void _SetActiveButton(engine::SceneObject* group, bool active);
    void _ShakeFrame();
    void _OnClickItemFrame(int itemId);
    void _AllItemDestroy();
    void _Vibration(Framework::NativeManager::VibrationType type);
    void ShowSkipControls(bool revealing);
    void UpdateAlwaysSkipLook();
    engine::Routine VibrationLoop(std::vector<VibrationStep> plan);

    std::shared_ptr<const engine::Template> frameTemplate_;
    std::vector<Entry> entries_;
    std::vector<int> marks_;
    int stepUpLevel_ = -1;
    int resultCount_ = 0;
    float clock_ = 0;
    bool shown_ = false;
    bool completed_ = false;
    bool completionStarted_ = false;
    bool gachaMode_ = true;
    int generation_ = 0;  // a new result makes late callbacks of the last one do nothing
    engine::RoutineHandle vibration_;
    engine::TweenHandle shake_;
    std::shared_ptr<void> busy_;
};

}  // namespace Client::Game
