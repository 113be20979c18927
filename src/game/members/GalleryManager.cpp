/*
 * Plays a scripted show by walking an index through a list of effects. Show fills the sprite list,
 * builds the effect list and runs entry 0. Each effect changes the two image layers and ends in
 * _OnComplete, which advances animationIndex and raises a flag that Update turns into the next
 * effect. Timed effects run a tween, then Hold, both kept in transition_ so that pause, step and
 * close reach whichever is running. Callbacks compare the generation_ they captured with the
 * current one, so those of a replaced run do nothing to the new one. A negative animationIndex
 * means that no sequence is running, even if the screen is still up.
 */
#include "game/members/GalleryManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/ResourceManager.h"
#include "game/controller/ItemThumbnailController.h"

namespace Client::Game {

// ---- Sequences

void GalleryManager::AnimationTypeData::Set(AnimationType type, float hold) {
    // Build only appends, so the list must be emptied first or a second call would leave twenty
    // entries instead of ten.
    effectList.clear();
    if (type == AnimationType::CrossFade)
        CrossFade(hold);
    else
        Default(hold);
}

namespace {
// Makes ten entries: SetSprite, FadeIn, then four pairs of IncrementSprite and CrossFade. Picture
// p is therefore brought in by entry 2p + 1 (picture 0 by entry 1, picture 4 by entry 9), and Step
// relies on this layout.
void Build(std::vector<GalleryManager::AnimationEffectData>& list, float hold, float lastHold) {
    using E = GalleryManager::EffectType;
    list.push_back({E::SetSprite, {0, 4}});
    list.push_back({E::FadeIn, {2, hold}});
    for (int i = 0; i < 4; ++i) {
        list.push_back({E::IncrementSprite, {}});
        // The first number is the fade time, the second the hold after it. Only the last picture's
        // hold can differ from the others.
        list.push_back({E::CrossFade, {2, i == 3 ? lastHold : hold}});
    }
}
}  // namespace

void GalleryManager::AnimationTypeData::Default(float hold) { Build(effectList, hold, hold); }
// A last hold of 0 lets the fifth picture go on to the end of the pass as soon as its fade is
// done.
void GalleryManager::AnimationTypeData::CrossFade(float hold) { Build(effectList, hold, 0); }

const char* GalleryManager::EffectName(EffectType type) {
    switch (type) {
        case EffectType::SetSprite:
            return "SetSprite";
        case EffectType::IncrementSprite:
            return "IncrementSprite";
        case EffectType::FadeIn:
            return "FadeIn";
        case EffectType::CrossFade:
            return "CrossFade";
        case EffectType::SlideInFromLeft:
            return "SlideInFromLeft";
        case EffectType::SlideOutToLeft:
            return "SlideOutToLeft";
        default:
            return "FadeOut";
    }
}

float GalleryManager::HoldSeconds() {
    const double v = engine::Settings::GetDouble("slideshowInterval", 2.0);
    // Written as a negated range test so that NaN, which fails both comparisons, also falls back
    // to 2 seconds.
    if (!(v >= 0.5 && v <= 30)) {
        struct Told {
            bool once = false;
        };
        // HoldSeconds is static and called for every show, step and type change, so the flag is
        // kept outside the manager and the warning is not repeated each time.
        bool& told = engine::Process().value_or<Told>().once;
        if (!told)
            engine::Log::Warning("[GalleryManager] slideshowInterval " + std::to_string(v) +
                                 " is outside 0.5 to 30 s; holding 2 s");
        told = true;
        return 2.0f;
    }
    return static_cast<float>(v);
}

// ---- Show and controls

void GalleryManager::Initialize() {
    SceneSingleton<GalleryManager>::Initialize();
    // Remembers the resting place before any slide moves the layer. The effects put the incoming
    // layer back here.
    if (auto* in = fadeInImage.get()) home_ = in->sceneObject()->rect().anchoredPosition;
    if (!_UnopenedTexture)
        _UnopenedTexture =
            Framework::ResourceManager::Instance()->GetSprite(ItemThumbnailController::nullSheetPath, "unopened");
    if (auto* bg = bgObject.get()) bg->SetActive(false);
    if (auto* bar = buttonObject.get()) bar->SetActive(false);
}

bool GalleryManager::IsShowing() const {
    auto* bg = bgObject.get();
    return bg && bg->activeSelf();
}

// Darkens a layer when its sprite is one of those listed in silhouettes_, compared by pointer. The
// colour goes into tint and not color, because the fades write color and would overwrite it.
void GalleryManager::ShowSilhouettes() {
    for (auto* layer : {fadeInImage.get(), fadeOutImage.get()}) {
        if (!layer) continue;
        bool dark =
            layer->sprite && std::find(silhouettes_.begin(), silhouettes_.end(), layer->sprite) != silhouettes_.end();
        layer->tint = dark ? silhouetteTint : engine::Color::White();
    }
}

void GalleryManager::Show(const std::vector<int>& itemIdList) { Show(itemIdList, {}, {}); }

void GalleryManager::Show(const std::vector<int>& itemIdList, std::vector<std::string> pictureCaptions,
                          const std::vector<int>& notOwnedIds) {
    captions = std::move(pictureCaptions);
    silhouettes_.clear();
    // Has to come before the background is switched on, since Initialize switches both objects
    // off. A loaded placeholder serves as the sign that Initialize has already run.
    if (!_UnopenedTexture) Initialize();
    if (auto* bg = bgObject.get()) bg->SetActive(true);
    if (auto* bar = buttonObject.get()) bar->SetActive(true);
    _spriteList.clear();
    shownIds = itemIdList;
    auto* thumbs = ItemThumbnailController::Instance();
    for (size_t i = 0; i < itemIdList.size(); ++i) {
        int id = itemIdList[i];
        // notOwnedIds runs parallel to itemIdList and may be shorter. With ids {12, -1} and
        // notOwnedIds {0, 40}, the second picture is card 40 drawn dark; without the 40 it would
        // be the placeholder.
        int known = id == -1 && i < notOwnedIds.size() ? notOwnedIds[i] : -1;
        auto picture = id != -1 ? thumbs->GetItemThumbnail(id) : known > 0 ? thumbs->GetItemThumbnail(known) : nullptr;
        // The placeholder is not listed as a silhouette, so it keeps its normal colours.
        if (id == -1 && picture) silhouettes_.push_back(picture);
        _spriteList.push_back(picture ? picture : _UnopenedTexture);
    }
    transition_.Kill(false);
    // Callbacks still held by the previous run's tweens now see a different number and return
    // early.
    ++generation_;
    pendingExecute_ = false;
    paused_ = false;
    ShowLoopState();
    if (auto* t = _galleryTypeText.get()) t->text = "类型" + std::to_string(static_cast<int>(currentAnimationType) + 1);
    spriteIndex = 0;
    animationIndex = 0;
    // Rebuilt for every show, so a changed interval setting takes effect the next time the
    // slideshow opens.
    fadeAnimation.Set(currentAnimationType, HoldSeconds());
    _ExecuteMethod(0);
    // Tints the layers at once instead of leaving them with the last show's tint until the next
    // Update.
    ShowSilhouettes();
}

void GalleryManager::ShowLoopState() {
    if (auto* button = _loopButton.get()) {
        const auto& kids = button->children();
        // The button's first child is visible while looping and the second while not; a button
        // with fewer children is tolerated.
        if (!kids.empty()) kids[0]->SetActive(loop);
        if (kids.size() > 1) kids[1]->SetActive(!loop);
    }
    // The label names what a press will do, not the present state.
    if (auto* t = pauseText.get()) t->text = paused_ ? "继续" : "暂停";
}

void GalleryManager::OnClickLoop(bool type) {
    loop = type;
    engine::Log::Info(std::string("SetActionveLoopButton") + (type ? "True" : "False"));
    ShowLoopState();
    // A show that ended without looping keeps its last picture up with animationIndex at -1.
    // Toggling the loop then starts it again from the first picture; during a running show only
    // the flag changes, and _OnComplete reads it at the end of the pass.
    if (animationIndex < 0 && IsShowing()) {
        spriteIndex = 0;
        animationIndex = 0;
        paused_ = false;
        ShowLoopState();
        _ExecuteMethod(0);
    }
}

void GalleryManager::OnClickType() {
    currentAnimationType = static_cast<AnimationType>((static_cast<int>(currentAnimationType) + 1) %
                                                      static_cast<int>(AnimationType::TYPE_MAX));
    // Swapping the list in mid-show is possible because both types have ten entries in the same
    // order, so animationIndex still points at the matching effect. A fade or hold already under
    // way keeps the times it started with.
    fadeAnimation.Set(currentAnimationType, HoldSeconds());
    if (auto* t = _galleryTypeText.get()) t->text = "类型" + std::to_string(static_cast<int>(currentAnimationType) + 1);
}

void GalleryManager::OnClickClose() {
    // Must precede the Kill below: if an ending callback runs there, it finds a negative index and
    // neither starts a hold nor advances the sequence.
    animationIndex = -1;
    pendingExecute_ = false;
    paused_ = false;
    transition_.Kill(true);
    if (auto* bg = bgObject.get()) bg->SetActive(false);
    if (auto* bar = buttonObject.get()) bar->SetActive(false);
}

void GalleryManager::OnClickPause() {
    if (!IsShowing()) return;
    // Pausing covers both ways the show moves on: the running tween is paused here, and Update
    // leaves a pending effect waiting while paused_ is set.
    paused_ = !paused_;
    if (paused_)
        transition_.Pause();
    else
        transition_.Play();
    engine::Log::Info(std::string("[GalleryManager] ") + (paused_ ? "paused" : "playing"));
    ShowLoopState();
}

// One pass shows at most RairtyCount pictures, so stepping wraps there even if the list is longer.
// With three sprites it wraps after three.
int GalleryManager::PassLength() const { return std::min(static_cast<int>(_spriteList.size()), RairtyCount); }

// Replaces whatever is running with the chosen picture, fully visible, and resumes the sequence
// from there. It also revives a show that had ended, because animationIndex becomes valid again.
void GalleryManager::Step(int direction) {
    if (!IsShowing() || _spriteList.empty()) return;
    transition_.Kill(false);
    ++generation_;
    pendingExecute_ = false;
    const int n = std::max(PassLength(), 1);
    // The remainder of a negative number is negative in C++, hence the added n: from picture 0
    // with direction -1 and n = 5, -1 % 5 is -1, plus 5 gives 4.
    spriteIndex = ((spriteIndex + direction) % n + n) % n;
    auto* in = fadeInImage.get();
    auto* out = fadeOutImage.get();
    // The interrupted effect may have left this layer half transparent on the screen, and the
    // incoming one faded or displaced, so both are reset.
    if (out) out->sceneObject()->SetActive(false);
    if (in) {
        in->sprite = SpriteAt(spriteIndex);
        in->color = engine::Color::White();
        in->sceneObject()->rect().anchoredPosition = home_;
        in->sceneObject()->SetActive(true);
    }
    // Go on as if the sequence had just shown this picture.
    animationIndex = 2 * spriteIndex + 1;
    engine::Log::Info("[GalleryManager] picture " + std::to_string(spriteIndex));
    const auto& list = fadeAnimation.effectList;
    float wait = HoldSeconds();
    // The hold is taken from the effect that would have brought this picture in. For picture 2
    // that is entry 5; when the hold ends, entry 6 moves on to picture 3.
    if (animationIndex < static_cast<int>(list.size()) && list[static_cast<size_t>(animationIndex)].objects.size() > 1)
        wait = list[static_cast<size_t>(animationIndex)].objects[1];
    Hold(wait);
    // Stepping while paused shows the new picture but freezes its hold until play is pressed.
    if (paused_) transition_.Pause();
}

// Gives the placeholder for an index outside the list, which happens in a short show: SetSprite
// asks for picture 4 even when there are only three.
std::shared_ptr<engine::Sprite> GalleryManager::SpriteAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_spriteList.size()) || !_spriteList[static_cast<size_t>(index)])
        return _UnopenedTexture;
    return _spriteList[static_cast<size_t>(index)];
}

// ---- Running the sequence

void GalleryManager::_ExecuteMethod(int index) {
    if (animationIndex < 0) return;
    const auto& list = fadeAnimation.effectList;
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    // A copy, so the arguments stay valid whatever happens to effectList while the effect runs.
    const auto effect = list[static_cast<size_t>(index)];
    engine::Log::Info(std::string("Execute Method[") + EffectName(effect.effectType) + "]");
    // Arguments that an entry does not carry read as 0.
    auto arg = [&effect](size_t i) { return i < effect.objects.size() ? effect.objects[i] : 0.0f; };
    switch (effect.effectType) {
        case EffectType::SetSprite:
            SetSprite(static_cast<int>(arg(0)), static_cast<int>(arg(1)));
            break;
        case EffectType::IncrementSprite:
            IncrementSprite();
            break;
        case EffectType::FadeIn:
            FadeIn(arg(0), arg(1));
            break;
        case EffectType::CrossFade:
            CrossFade(arg(0), arg(1));
            break;
        case EffectType::SlideInFromLeft:
            SlideInFromLeft(arg(0), arg(1));
            break;
        case EffectType::SlideOutToLeft:
            SlideOutToLeft(arg(0), arg(1));
            break;
        default:
            // An effect without a handler here, such as FadeOut, is skipped so that the sequence
            // does not stall on it.
            _OnComplete();
            break;
    }
}

void GalleryManager::_OnComplete() {
    if (animationIndex < 0) return;
    ++animationIndex;
    if (animationIndex >= static_cast<int>(fadeAnimation.effectList.size())) {
        if (!loop) {
            // The background stays up and the last picture remains visible; only the sequence
            // stops.
            animationIndex = -1;
            return;
        }
        spriteIndex = 0;
        animationIndex = 0;
    }
    // The next effect is left to Update and not called from here. SetSprite and IncrementSprite
    // finish inside _ExecuteMethod, and with the image layers missing the fades do too, so a
    // looping show would otherwise recurse without end.
    pendingExecute_ = true;
}

void GalleryManager::Update() {
    // The arrow keys (and a controller's d-pad) step the pictures; once Tab or the stick has put the
    // focus on a control, the keys move and press that instead.
    auto* events = engine::EventSystem::Current();
    if (IsShowing() && events) events->KeepArrowKeys();
    // Without an event system there can be no focused control, so the keys act on the show.
    if (IsShowing() && !(events && events->focused())) {
        using engine::Input;
        using engine::Key;
        if (Input::GetKeyDown(Key::Right))
            Step(1);
        else if (Input::GetKeyDown(Key::Left))
            Step(-1);
        if (Input::GetKeyDown(Key::Space)) OnClickPause();
    }
    ShowSilhouettes();
    if (auto* caption = captionText.get()) {
        auto at = static_cast<size_t>(spriteIndex);
        // Captions may be fewer than the pictures, and a closed show has none; both cases give an
        // empty text.
        std::string want = IsShowing() && spriteIndex >= 0 && at < captions.size() ? captions[at] : std::string();
        if (caption->text != want) caption->SetText(want);
    }
    if (pendingExecute_ && !paused_) {
        // Cleared before the call because an effect that completes at once sets it again for the
        // next one; clearing it afterwards would stop the show.
        pendingExecute_ = false;
        _ExecuteMethod(animationIndex);
    }
}

void GalleryManager::OnDestroy() {
    transition_.Kill(false);
    SceneSingleton<GalleryManager>::OnDestroy();
}

// Waits as a tween of its own, runs `after` to tidy the layers, then advances the sequence. If
// Show or Step has started a new run meanwhile, neither happens.
void GalleryManager::Hold(float wait, std::function<void()> after) {
    const int run = generation_;
    // The callbacks hold a handle and not `this`, and check it before use, since the manager may
    // be gone when they run.
    auto self = handleAs<GalleryManager>();
    transition_ = engine::Tween::Interval(std::max(wait, 0.0f))
                      .SetTarget(sceneObject())
                      .OnComplete([self, run, after = std::move(after)] {
                          auto* g = self.get();
                          if (!g || g->generation_ != run) return;
                          if (after) after();
                          g->_OnComplete();
                      })
                      .Play();
}

void GalleryManager::SetSprite(int inIndex, int outIndex) {
    if (auto* in = fadeInImage.get()) {
        in->sprite = SpriteAt(inIndex);
        in->sceneObject()->SetActive(false);
    }
    if (auto* out = fadeOutImage.get()) {
        out->sprite = SpriteAt(outIndex);
        out->color = engine::Color::White();
        out->sceneObject()->SetActive(true);
    }
    _OnComplete();
}

void GalleryManager::IncrementSprite() {
    if (auto* out = fadeOutImage.get()) {
        // Must read spriteIndex before it is advanced below: the outgoing layer takes over the
        // picture now on view, fully opaque, so that the incoming layer can be hidden and given
        // the next one.
        out->sprite = SpriteAt(spriteIndex);
        out->color = engine::Color::White();
        out->sceneObject()->SetActive(true);
    }
    const int n = static_cast<int>(_spriteList.size());
    // Wraps over the whole list, so a show of three pictures goes 0, 1, 2, 0, 1 within one pass.
    spriteIndex = n > 0 ? (spriteIndex + 1) % n : 0;
    if (auto* in = fadeInImage.get()) {
        in->sprite = SpriteAt(spriteIndex);
        in->sceneObject()->SetActive(false);
    }
    _OnComplete();
}

void GalleryManager::FadeIn(float t, float wait) {
    auto* in = fadeInImage.get();
    if (auto* out = fadeOutImage.get()) out->sceneObject()->SetActive(false);
    if (!in) {
        _OnComplete();
        return;
    }
    // Starts fully transparent at the resting place, since an earlier effect may have left the
    // layer opaque or moved.
    in->color = engine::Color{1, 1, 1, 0};
    in->sceneObject()->rect().anchoredPosition = home_;
    in->sceneObject()->SetActive(true);
    const int run = generation_;
    auto self = handleAs<GalleryManager>();
    transition_ = engine::Tween::FadeTo(in, 1.0f, t)
                      .SetEase(engine::Ease::Linear)
                      .OnComplete([self, run, wait] {
                          auto* g = self.get();
                          // The generation test covers a newer show or step, the index test a
                          // close, which leaves generation_ unchanged.
                          if (g && g->generation_ == run && g->animationIndex >= 0) g->Hold(wait);
                      })
                      .Play();
}

void GalleryManager::CrossFade(float t, float wait) {
    auto* in = fadeInImage.get();
    auto* out = fadeOutImage.get();
    if (!in || !out) {
        _OnComplete();
        return;
    }
    out->color = engine::Color::White();
    out->sceneObject()->SetActive(true);
    in->color = engine::Color{1, 1, 1, 0};
    in->sceneObject()->rect().anchoredPosition = home_;
    in->sceneObject()->SetActive(true);
    auto inH = in->handleAs<engine::Image>();
    auto outH = out->handleAs<engine::Image>();
    // Shared by the getter and the setter, which outlive this call. One value drives both layers,
    // so their alphas add up to 1: at 0.25 the new picture has 0.25 and the old one 0.75.
    auto progress = std::make_shared<float>(0.0f);
    const int run = generation_;
    auto self = handleAs<GalleryManager>();
    transition_ = engine::Tween::To([progress] { return *progress; },
                                    [progress, inH, outH](float v) {
                                        *progress = v;
                                        if (auto* i = inH.get()) i->color.a = v;
                                        if (auto* o = outH.get()) o->color.a = 1.0f - v;
                                    },
                                    1.0f, t)
                      .SetEase(engine::Ease::Linear)
                      .SetTarget(sceneObject())
                      .OnComplete([self, run, wait, outH] {
                          auto* g = self.get();
                          if (!g || g->generation_ != run || g->animationIndex < 0) return;
                          // The outgoing layer goes once the hold is over.
                          g->Hold(wait, [outH] {
                              if (auto* o = outH.get()) {
                                  o->sceneObject()->SetActive(false);
                                  // The fade left the alpha at 0; it is restored while the layer
                                  // is hidden.
                                  o->color = engine::Color::White();
                              }
                          });
                      })
                      .Play();
}

void GalleryManager::SlideInFromLeft(float t, float wait) {
    auto* in = fadeInImage.get();
    if (auto* out = fadeOutImage.get()) out->sceneObject()->SetActive(false);
    if (!in) {
        _OnComplete();
        return;
    }
    auto* obj = in->sceneObject();
    in->color = engine::Color::White();
    obj->SetActive(true);
    const float w = obj->rect().sizeDelta.x;
    const float screenW = engine::kCanvasWidth;
    // Half the canvas plus half the picture to the left of centre. For a centred layer on a canvas
    // 1000 wide with a picture 400 wide, that is -700, which puts its right edge exactly on the
    // screen's left edge at -500.
    obj->rect().anchoredPosition = {-screenW / 2 - w / 2, home_.y};
    const int run = generation_;
    auto self = handleAs<GalleryManager>();
    transition_ = engine::Tween::AnchorMoveTo(obj, home_, t)
                      .SetEase(engine::Ease::Linear)
                      .OnComplete([self, run, wait] {
                          auto* g = self.get();
                          if (g && g->generation_ == run && g->animationIndex >= 0) g->Hold(wait);
                      })
                      .Play();
}

void GalleryManager::SlideOutToLeft(float t, float wait) {
    auto* out = fadeOutImage.get();
    auto* in = fadeInImage.get();
    if (in) in->sceneObject()->SetActive(false);
    if (!out) {
        _OnComplete();
        return;
    }
    auto* obj = out->sceneObject();
    out->color = engine::Color::White();
    obj->SetActive(true);
    const float w = in ? in->sceneObject()->rect().sizeDelta.x : obj->rect().sizeDelta.x;
    const float screenW = engine::kCanvasWidth;
    const int run = generation_;
    auto self = handleAs<GalleryManager>();
    auto outH = out->handleAs<engine::Image>();
    transition_ = engine::Tween::AnchorMoveTo(obj, {-screenW / 2 - w / 2, home_.y}, t)
                      .SetEase(engine::Ease::Linear)
                      .OnComplete([self, run, wait, outH, home = home_] {
                          auto* g = self.get();
                          if (!g || g->generation_ != run || g->animationIndex < 0) {
                              // The other effects set the position of the incoming layer only, so
                              // this one has to bring the outgoing layer back itself, also when
                              // the show was closed during the slide.
                              if (auto* o = outH.get()) o->sceneObject()->rect().anchoredPosition = home;
                              return;
                          }
                          g->Hold(wait, [outH, home] {
                              if (auto* o = outH.get()) {
                                  // Hidden before it is moved back, so the picture does not
                                  // reappear at its resting place.
                                  o->sceneObject()->SetActive(false);
                                  o->sceneObject()->rect().anchoredPosition = home;
                              }
                          });
                      })
                      .Play();
}

LUMIROSE_COMPONENT(GalleryManager, "GalleryManager") {
    t.field("bgObject", &GalleryManager::bgObject);
    t.field("buttonObject", &GalleryManager::buttonObject);
    t.field("fadeInImage", &GalleryManager::fadeInImage);
    t.field("fadeOutImage", &GalleryManager::fadeOutImage);
    t.field("_loopButton", &GalleryManager::_loopButton);
    t.field("_galleryTypeText", &GalleryManager::_galleryTypeText);
    t.field("pauseText", &GalleryManager::pauseText);
    t.field("captionText", &GalleryManager::captionText);
    t.field("loop", &GalleryManager::loop);
    // The operations registered here take no arguments, so the loop control goes through the
    // toggle and not through OnClickLoop, which needs the new state.
    t.op("OnClickLoopToggle", &GalleryManager::OnClickLoopToggle);
    t.op("OnClickType", &GalleryManager::OnClickType);
    t.op("OnClickClose", &GalleryManager::OnClickClose);
    t.op("OnClickPause", &GalleryManager::OnClickPause);
    t.op("OnClickNext", &GalleryManager::OnClickNext);
    t.op("OnClickPrevious", &GalleryManager::OnClickPrevious);
}

}  // namespace Client::Game
