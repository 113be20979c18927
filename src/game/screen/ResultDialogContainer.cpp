/*
 * Runs the reveal of a card batch from one clock. Both kinds of result go through Begin, which
 * clears the last batch, then create their cards at scale zero, each with its own reveal time.
 * Update, Hurry and Skip land the cards, and _CompletionStep leads through the review or advert
 * hook to _CompleteFunction, which turns the buttons on. generation_ grows at each Begin and
 * OnClose, so callbacks that captured an older value do nothing. busy_ is held from Begin until
 * completion starts or the view closes.
 */
#include "game/screen/ResultDialogContainer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "framework/core/ObjectPool.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/sound/SoundManager.h"
#include "game/context/GameContext.h"
#include "game/context/ResultHooks.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/model/IdolModelService.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/ItemMaster.h"
#include "game/screen/ItemFrameContainer.h"
#include "game/screen/RarityBadge.h"

namespace Client::Game {
namespace {
using VibrationType = Framework::NativeManager::VibrationType;
constexpr const char* kPopSound = "gacha_get";
constexpr const char* kTopCardSound = "kansei";

// The search goes on behind the inserted value, so a value that itself holds {0} is not filled
// again and cannot loop forever.
std::string Fill(std::string text, const std::string& value) {
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}
}  // namespace

// Level 2 lowers the bar to rarity 2 and levels 3 to 5 lower it to 3; any other value, the -1 for
// no rise included, gives 4.
int ResultDialogContainer::EnlargeRarity(int stepUpLevel) {
    if (stepUpLevel == 2) return 2;
    if (stepUpLevel >= 3 && stepUpLevel <= 5) return 3;
    return 4;
}

// SetGachaResult marks a rarity of 5 or more as 2, any other new card as 1 and the rest as 0. For
// {1,0, 1,0, 2,0} the first pair is Middle and sets interval to 0, the next two stay Short with
// interval at 1 and 2, and the third also waits 0.4 s.
std::vector<ResultDialogContainer::VibrationStep> ResultDialogContainer::VibrationPlan(const std::vector<int>& marks) {
    std::vector<VibrationStep> plan;
    // Starts at 5 so that the very first pair can be strong; after that, five pairs must pass
    // before a pair's first card can make it strong again.
    int interval = 5;
    for (size_t i = 0; i < marks.size(); i += 2) {
        bool hasNext = i + 1 < marks.size();
        VibrationStep step;
        if (marks[i] == 2 || (hasNext && marks[i + 1] == 2)) step.pauseBefore = 0.4f;
        bool strong = false;
        if (marks[i] >= 1 && interval >= 5) {
            strong = true;
            interval = 0;
        } else {
            interval += 1;
        }
        // The second card makes its pair strong whatever interval says, and does not reset it.
        if (hasNext && marks[i + 1] >= 1) strong = true;
        step.type = strong ? VibrationType::Middle : VibrationType::Short;
        plan.push_back(step);
    }
    return plan;
}

bool ResultDialogContainer::AlwaysSkip() { return Framework::PlayerPrefsEx::GetInt(AlwaysSkipKey, 0) == 1; }

void ResultDialogContainer::SetAlwaysSkip(bool on) { Framework::PlayerPrefsEx::SetInt(AlwaysSkipKey, on ? 1 : 0); }

int ResultDialogContainer::landedCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.landed; }));
}

// Has to run before any card is created, because _CreateItemFrame reads the template, grid
// position and dilayCounter set here. If the template fails to load, no entries are made and the
// caller goes straight to completion.
void ResultDialogContainer::Begin(const std::string& frameTemplate, const std::string& title, bool gachaMode) {
    ++generation_;
    gachaMode_ = gachaMode;
    SetActive(true);
    if (auto* zoom = zoomPanel.get()) zoom->SetActive(false);
    if (auto* g = gachaResultButton.get()) g->SetActive(gachaMode);
    if (auto* e = equipmentResultButton.get()) e->SetActive(!gachaMode);
    if (auto* s = slideShowButton.get()) s->SetActive(!gachaMode);
    activeButton = gachaMode ? gachaResultButton : equipmentResultButton;
    _SetActiveButton(activeButton.get(), false);
    if (auto* t = titleText.get()) t->SetText(title);
    _AllItemDestroy();
    itemPosX = 0;
    itemPosY = 0;
    dilayCounter = 0.01f;
    clock_ = 0;
    shown_ = true;
    completed_ = false;
    completionStarted_ = false;
    marks_.clear();
    frameTemplate_ = engine::Resources::LoadTemplate(frameTemplate);
    if (!frameTemplate_) engine::Log::Error("ResultDialogContainer: no card frame template " + frameTemplate);
    int count = Framework::PlayerPrefsEx::GetInt(ShowResultDialogCountKey, 0) + 1;
    Framework::PlayerPrefsEx::SetInt(ShowResultDialogCountKey, count);
    resultCount_ = count;
    busy_ = ResultHooks::HoldBusy(engine(), "draw result");
    ShowSkipControls(true);
    UpdateAlwaysSkipLook();
}

void ResultDialogContainer::SetGachaResult(const std::vector<int>& itemIdList, const std::string& frameTemplate,
                                           const std::string& title, const std::vector<int>& newList, int stepUpLevel) {
    Begin(frameTemplate, title, true);
    stepUpLevel_ = stepUpLevel;
    int enlargeFrom = EnlargeRarity(stepUpLevel);
    auto* cards = EquipmentManager::Instance();
    bool shake = false;
    for (int id : itemIdList) {
        auto* card = cards->GetEquipmentModelService(id);
        int rarity = card ? card->Rarity() : 0;
        bool isNew = std::find(newList.begin(), newList.end(), id) != newList.end();
        // A card of rarity 5 or more comes 0.5 s after the one before it, others 0.05 s. An id
        // without a card counts as rarity 0.
        _CreateItemFrame(card, "", rarity >= 5 ? 0.5f : 0.05f, isNew, rarity >= enlargeFrom);
        marks_.push_back(rarity >= 5 ? 2 : (isNew ? 1 : 0));
        shake = shake || rarity >= 4;
    }
    if (shake) _ShakeFrame();
    // Started before Skip can run, since Skip stops this routine; the other way round the
    // vibrations would go on after all cards had landed.
    vibration_ = StartRoutine(VibrationLoop(VibrationPlan(marks_)));
    if (entries_.empty())
        _CompletionStep();
    else if (AlwaysSkip())
        Skip();
}

void ResultDialogContainer::SetLvUpResult(const std::vector<std::pair<int, int>>& itemIdList,
                                          const std::string& frameTemplate, const std::string& title) {
    Begin(frameTemplate, title, false);
    stepUpLevel_ = -1;
    auto* cards = EquipmentManager::Instance();
    size_t shown = std::min<size_t>(itemIdList.size(), MaxLvUpFrames);
    for (size_t i = 0; i < shown; ++i) {
        auto [id, gained] = itemIdList[i];
        auto* card = cards->GetEquipmentModelService(id);
        int now = card ? card->currentLevel : 0;
        // The level read is the one after the gain: at level 7 with 2 gained the caption is 5▶7.
        std::string caption = std::to_string(now - gained) + "▶" + std::to_string(now);
        _CreateItemFrame(card, caption, 0.05f, false, false);
        marks_.push_back(0);
    }
    vibration_ = StartRoutine(VibrationLoop(VibrationPlan(marks_)));
    if (entries_.empty()) _CompletionStep();
}

// Makes one card and its entry, then moves the grid position on. When it returns null no entry was
// added and the position and dilayCounter are unchanged, so the next card takes this cell.
ItemFrameContainer* ResultDialogContainer::_CreateItemFrame(IdolModelService* card, const std::string& caption,
                                                            float delay, bool isNew, bool enlarged) {
    auto* origin = leftUpPoint.get();
    if (!frameTemplate_ || !origin) return nullptr;
    auto* obj = Framework::ObjectPool::Instance()->CreateObject(*frameTemplate_);
    auto* frame = obj ? obj->GetComponent<ItemFrameContainer>() : nullptr;
    if (!frame) {
        engine::Log::Error("ResultDialogContainer: the card frame template has no item frame");
        return nullptr;
    }
    frame->Initialize(card);
    frame->SetText(caption);
    frame->SetNewItem(isNew);
    obj->SetParent(origin);
    obj->rect().anchorMin = obj->rect().anchorMax = {0.5f, 0.5f};
    engine::Vec2 cell{static_cast<float>(itemPosX), static_cast<float>(itemPosY)};
    obj->rect().anchoredPosition = cell;
    frame->onClick = [this, gen = generation_](int itemId) {
        if (gen == generation_) _OnClickItemFrame(itemId);
    };
    obj->rect().localScale = {0, 0, 1};
    if (itemPosY == 0) {
        obj->rect().anchoredPosition = cell + engine::Vec2{600, 0};
        engine::Tween::AnchorMoveTo(obj, cell, 0.1f).Play();
    }
    // A running sum, so each reveal time includes all the waits before it: from 0.01, delays of
    // 0.05, 0.5 and 0.05 give 0.06, 0.56 and 0.61.
    dilayCounter += delay;
    Entry entry;
    entry.frame = frame->handleAs<ItemFrameContainer>();
    entry.revealAt = dilayCounter;
    entry.enlarged = enlarged;
    entry.rarity = card ? card->Rarity() : 0;
    entry.cell = cell;
    entries_.push_back(entry);
    _itemFrameContainerList.push_back(entry.frame);
    // x runs 0, 125, 250, 375, 500 and at 625 wraps to 0 one row lower, so the eighth card rests
    // at (250, -125).
    itemPosX += static_cast<int>(CellPitch);
    if (itemPosX >= static_cast<int>(CellPitch) * Columns) {
        itemPosX = 0;
        itemPosY -= static_cast<int>(CellPitch);
    }
    return frame;
}

// Unscaled time keeps the reveal going when the game's time scale is zero. A long frame can land
// several cards in one pass.
void ResultDialogContainer::Update() {
    if (!shown_ || completionStarted_) return;
    clock_ += engine::Time::unscaledDeltaTime();
    for (auto& e : entries_)
        if (!e.landed && e.revealAt <= clock_) Land(e, true);
}

// With animate, completion starts when the last card's pop ends; without it, Skip starts
// completion itself. If the last card's frame is gone there is no pop to wait for, so completion
// starts here.
void ResultDialogContainer::Land(Entry& entry, bool animate) {
    entry.landed = true;
    auto* frame = entry.frame.get();
    auto* obj = frame ? frame->sceneObject() : nullptr;
    // Compares addresses, so entry must be a reference into entries_ and not a copy.
    bool last = &entry == &entries_.back();
    if (!obj) {
        if (last) _CompletionStep();
        return;
    }
    if (!animate) {
        // Its slide-in goes with the other tweens, so the card is put in its cell here.
        if (auto* e = engine()) e->tweens().Kill(obj);
        obj->rect().localScale = {1, 1, 1};
        obj->rect().anchoredPosition = entry.cell;
        if (auto* gacha = dynamic_cast<GachaItemFrameContainer*>(frame))
            gacha->ShowRevealed();
        else
            frame->StartAnimation(0);
        return;
    }
    auto* sound = Framework::SoundManager::Instance();
    sound->PlaySE(entry.rarity >= 5 ? kTopCardSound : kPopSound);
    frame->StartAnimation(0);
    engine::Tween pop;
    if (entry.enlarged) {
        engine::Sequence seq;
        seq.Append(engine::Tween::ScaleTo(obj, 2.0f, 0.2f));
        seq.Append(engine::Tween::ScaleTo(obj, 1.0f, 0.2f));
        pop = seq;
    } else {
        pop = engine::Tween::ScaleTo(obj, 1.0f, 0.1f);
    }
    if (entry.enlarged) obj->SetAsLastSibling();  // an enlarged card shows over its neighbours
    if (last)
        pop.OnComplete([this, gen = generation_] {
            if (gen == generation_) _CompletionStep();
        });
    // Ties the pop to the card, so that killing the card's tweens in _AllItemDestroy ends it too.
    pop.SetTarget(obj);
    std::move(pop).Play();
}

void ResultDialogContainer::Hurry() {
    if (!revealing() || completionStarted_) return;
    for (auto& e : entries_)
        if (!e.landed) {
            clock_ = std::max(clock_, e.revealAt);
            Land(e, true);
            return;
        }
}

void ResultDialogContainer::Skip() {
    if (!revealing() || completionStarted_) return;
    int left = 0;
    for (auto& e : entries_)
        if (!e.landed) {
            Land(e, false);
            ++left;
        }
    vibration_.Stop();
    // With every card already landed there is nothing to announce. Otherwise the sound is chosen
    // from the whole batch, so a rarity 5 card that landed earlier counts too.
    if (left > 0) {
        bool top = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.rarity >= 5; });
        Framework::SoundManager::Instance()->PlaySE(top ? kTopCardSound : kPopSound);
        _Vibration(top ? VibrationType::Middle : VibrationType::Short);
    }
    // The last card may still be growing; the completion runs once, now.
    _CompletionStep();
}

// The plan is taken by value because the routine outlives the call that started it; a reference to
// the temporary from VibrationPlan would dangle. One step lasts 0.1 s, the time two ordinary cards
// take at 0.05 s each.
engine::Routine ResultDialogContainer::VibrationLoop(std::vector<VibrationStep> plan) {
    for (const auto& step : plan) {
        if (step.pauseBefore > 0) co_await engine::WaitSecondsRealtime{step.pauseBefore};
        _Vibration(step.type);
        co_await engine::WaitSecondsRealtime{0.1f};
    }
}

// Reached from the last pop, from Skip and from an empty batch; completionStarted_ lets only the
// first through and also halts Update and Hurry. If the review hook returns true, no interstitial
// is asked for.
void ResultDialogContainer::_CompletionStep() {
    if (completionStarted_ || !shown_) return;
    completionStarted_ = true;
    ShowSkipControls(false);
    busy_.reset();
    int gen = generation_;
    auto done = [this, gen] {
        if (gen == generation_) _CompleteFunction(stepUpLevel_);
    };
    if (ResultHooks::ReviewExecute(engine(), resultCount_)) {
        done();
        return;
    }
    ResultHooks::ShowInterstitial(engine(), done);
}

// The buttons come on without waiting for the step-up notice. Only the all-cards check waits for
// that dialog's callback, so the two messages are not opened together.
void ResultDialogContainer::_CompleteFunction(int stepUpLevel) {
    if (stepUpLevel <= 0) {
        _CheckAllItemGet();
    } else {
        _Vibration(VibrationType::Middle);
        GameContext::Of(*engine()).dialogs().ShowOkDialog(
            "升级", Fill("卡牌等级上升到{0}了！", std::to_string(stepUpLevel)), [this, gen = generation_] {
                if (gen == generation_) _CheckAllItemGet();
            });
    }
    _SetActiveButton(activeButton.get(), true);
    completed_ = true;
}

// The flag is saved before the dialog opens, so the message is not repeated while the flag is
// kept, and later results return before the possession check.
void ResultDialogContainer::_CheckAllItemGet() {
    if (Framework::PlayerPrefsEx::GetInt(AllIdolGettedKey, 0) == 1) return;
    if (!ItemPossession::Instance()->IsAllIdolGetted()) return;
    Framework::PlayerPrefsEx::SetInt(AllIdolGettedKey, 1);
    GameContext::Of(*engine()).dialogs().ShowOkDialog("完成", Fill("恭喜你！{0}获得了所有偶像卡牌！", "\n"), {});
}

void ResultDialogContainer::_SetActiveButton(engine::SceneObject* group, bool active) {
    if (!group) return;
    engine::Log::Info(std::string("SetActionveButton:") + (active ? "True" : "False"));
    for (size_t i = 0; i < group->childCount(); ++i) {
        auto* child = group->child(i);
        engine::Log::Info("NAme:" + child->name() + "  / parent:" + group->name());
        if (auto* img = child->GetComponent<engine::Image>()) {
            img->raycastTarget = active;
            img->color.a = active ? 1.0f : 0.55f;  // dimmed while the cards are still coming
        }
    }
}

// The cards are children of leftUpPoint, so moving it shakes the whole grid without touching each
// card's own slide-in.
void ResultDialogContainer::_ShakeFrame() {
    auto* origin = leftUpPoint.get();
    if (!origin) return;
    shake_.Kill(true);
    shake_ = engine::Tween::Shake(origin, 0.5f, 20.0f, 10, 0, true).Play();
}

void ResultDialogContainer::_OnClickItemFrame(int itemId) {
    if (revealing()) {
        Hurry();
        return;
    }
    auto* zoom = zoomPanel.get();
    if (!zoom) return;
    auto* card = EquipmentManager::Instance()->GetEquipmentModelService(itemId);
    const ItemModel* item = card ? card->itemModel : nullptr;
    auto* thumbs = ItemThumbnailController::Instance();
    if (auto* img = zoomItemImage.get()) img->sprite = thumbs->GetItemThumbnail(itemId);
    if (auto* frame = zoomFrameImage.get()) {
        // Without a card the frame falls back to rarity 1 while the badge gets 0, which hides it.
        frame->sprite = thumbs->GetGachaFrameSprite(card ? card->Rarity() : 1);
        ShowRarityBadge(frame->sceneObject()->parent(), card ? card->Rarity() : 0);
    }
    if (auto* name = zoomNameText.get()) name->SetText(item ? item->name : std::string());
    if (auto* comment = zoomCommentText.get()) comment->SetText(item ? item->comment : std::string());
    zoom->SetActive(true);
    zoom->SetAsLastSibling();
    Framework::SoundManager::Instance()->PlaySE("click");
}

void ResultDialogContainer::OnClickZoomClose() {
    if (auto* zoom = zoomPanel.get()) zoom->SetActive(false);
}

// Tweens are killed before the object goes to the pool, because one left running could move it
// after another card reuses it. onClick is cleared because its lambda holds this view.
void ResultDialogContainer::_AllItemDestroy() {
    auto* pool = Framework::ObjectPool::Instance();
    for (auto& h : _itemFrameContainerList)
        if (auto* frame = h.get()) {
            if (auto* e = engine()) e->tweens().Kill(frame->sceneObject());
            frame->onClick = nullptr;
            pool->DestroyPool(frame->sceneObject());
        }
    _itemFrameContainerList.clear();
    entries_.clear();
}

void ResultDialogContainer::_Vibration(VibrationType type) { Framework::NativeManager::Instance()->Vibration(type); }

// The always-skip box follows the mode and not the argument, so in a gacha result it stays up
// after the reveal.
void ResultDialogContainer::ShowSkipControls(bool revealing) {
    if (auto* s = skipButton.get()) s->SetActive(revealing);
    if (auto* a = alwaysSkipButton.get()) a->SetActive(gachaMode_);
}

void ResultDialogContainer::UpdateAlwaysSkipLook() {
    if (auto* check = alwaysSkipCheck.get())
        if (auto sprite = engine::Resources::LoadSprite(AlwaysSkip() ? "Sprites/UI/uiSheet#checkbox_on"
                                                                     : "Sprites/UI/uiSheet#checkbox_off"))
            check->sprite = sprite;
}

// Switching it on also lands the draw on screen; Skip returns by itself when nothing is being
// revealed.
void ResultDialogContainer::OnClickAlwaysSkip() {
    SetAlwaysSkip(!AlwaysSkip());
    UpdateAlwaysSkipLook();
    Framework::SoundManager::Instance()->PlaySE("click");
    if (AlwaysSkip()) Skip();
}

void ResultDialogContainer::OnClick(int index) {
    if (!completed_) return;
    _Vibration(VibrationType::Short);
    if (onClick) onClick(index);
}

// Closes first, so onClosed runs before onClickMembers.
void ResultDialogContainer::OnClickMembers() {
    if (!completed_) return;
    OnClose();
    if (onClickMembers) onClickMembers();
}

void ResultDialogContainer::OnClickSlideShow() {
    if (!completed_) return;
    _Vibration(VibrationType::Short);
    if (onClickSlideShow) onClickSlideShow();
}

// generation_ is raised first, so callbacks set off by the teardown are already stale. There is no
// completed_ check, so this can end a reveal midway, and busy_ is reset for that case. onClosed
// comes last, when the state is settled and a handler may start a new result.
void ResultDialogContainer::OnClose() {
    ++generation_;
    vibration_.Stop();
    shake_.Kill(true);
    _AllItemDestroy();
    busy_.reset();
    _Vibration(VibrationType::Short);
    shown_ = false;
    completed_ = false;
    SetActive(false);
    if (onClosed) onClosed();
}

// Returns true during the reveal as well, so the key is used up without closing the view.
bool ResultDialogContainer::OnBackKey() {
    auto* o = sceneObject();
    if (!o || !o->activeInHierarchy()) return false;
    if (auto* zoom = zoomPanel.get(); zoom && zoom->activeSelf()) {
        OnClickZoomClose();
        return true;
    }
    if (completed_) OnClose();
    return true;
}

void ResultDialogContainer::OnDisable() {
    // Hidden with its dialog in the middle of a reveal: the cards are all granted already, so the
    // view simply lands them when it is shown again (Update runs on).
}

// The strings are separate from the members they register, so renaming a member leaves its
// registered name as it was.
LUMIROSE_COMPONENT(ResultDialogContainer, "ResultDialogContainer") {
    t.base<Framework::SystemBehaviour>();
    t.field("titleText", &ResultDialogContainer::titleText);
    t.field("leftUpPoint", &ResultDialogContainer::leftUpPoint);
    t.field("gachaResultButton", &ResultDialogContainer::gachaResultButton);
    t.field("equipmentResultButton", &ResultDialogContainer::equipmentResultButton);
    t.field("slideShowButton", &ResultDialogContainer::slideShowButton);
    t.field("skipButton", &ResultDialogContainer::skipButton);
    t.field("alwaysSkipButton", &ResultDialogContainer::alwaysSkipButton);
    t.field("alwaysSkipCheck", &ResultDialogContainer::alwaysSkipCheck);
    t.field("zoomPanel", &ResultDialogContainer::zoomPanel);
    t.field("zoomItemImage", &ResultDialogContainer::zoomItemImage);
    t.field("zoomFrameImage", &ResultDialogContainer::zoomFrameImage);
    t.field("zoomNameText", &ResultDialogContainer::zoomNameText);
    t.field("zoomCommentText", &ResultDialogContainer::zoomCommentText);
    t.op("OnClick", &ResultDialogContainer::OnClick);
    t.op("OnClickMembers", &ResultDialogContainer::OnClickMembers);
    t.op("OnClickSlideShow", &ResultDialogContainer::OnClickSlideShow);
    t.op("OnClose", &ResultDialogContainer::OnClose);
    t.op("Skip", &ResultDialogContainer::Skip);
    t.op("Hurry", &ResultDialogContainer::Hurry);
    t.op("OnClickBackground", &ResultDialogContainer::OnClickBackground);
    t.op("OnClickAlwaysSkip", &ResultDialogContainer::OnClickAlwaysSkip);
    t.op("OnClickZoomClose", &ResultDialogContainer::OnClickZoomClose);
}

}  // namespace Client::Game
