/*
 * Steps through named sprite frames over time and puts them on images. SpriteAnimation draws on a
 * registry and name index shared by all its players, so animations must be registered and a sheet
 * loaded before Play can show anything. ImageAnimation keeps its own set, and ImageAnimationLight
 * simply walks a list of sprites. EffectObserver picks a directional key and drives a
 * SpriteAnimation on its own object. The first two share WrapFrame, which decides what happens
 * when a step leaves the frame range.
 */
#include "framework/ui/SpriteAnimation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiFields.h"

namespace Client::Framework {
namespace {
// The index holds shared pointers, so an indexed sheet stays loaded until ClearSpriteCache, even
// after the player that loaded it is gone.
struct SharedCache {
    std::map<std::string, SpriteAnimationModel> animations;
    std::map<std::string, std::pair<std::shared_ptr<engine::SpriteSheet>, int>> nameIndex;  // name → sheet, position
};
SharedCache& cache() {
    static SharedCache c;
    return c;
}
bool flipAt(const std::vector<bool>& list, int i) {
    // A flip list may be shorter than the frame list; frames without an entry are not flipped.
    return i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<size_t>(i)];
}

// After a step from `previous` has left the frames: turn back (Return), start over (Loop) or stay on the
// last frame (Once). True when a Once animation has just ended.
bool WrapFrame(const SpriteAnimationModel& m, int previous, int& frame, int& increment) {
    if (frame >= 0 && frame < m.frames()) return false;
    // Needs at least one frame, which both Play methods ensure by refusing empty animations.
    switch (m.playType) {
        case SpriteAnimationModel::PlayType::Return:
            increment = -increment;
            // The end frame is shown twice on turning: three frames run 0, 1, 2, 2, 1, 0, 0, 1.
            // The clamp matters after several steps at once, when previous may itself be outside,
            // as with 3 becoming 2.
            frame = std::clamp(previous, 0, m.frames() - 1);
            return false;
        case SpriteAnimationModel::PlayType::Loop:
            frame = 0;
            return false;
        case SpriteAnimationModel::PlayType::Once:
            frame = m.frames() - 1;
            return true;
    }
    return false;
}
}  // namespace

SpriteAnimationModel::SpriteAnimationModel(std::string k, float iv, PlayType type, std::vector<std::string> names,
                                           std::vector<bool> flipX, std::vector<bool> flipY)
    : key(std::move(k)),
      interval(iv),
      playType(type),
      spriteNameList(std::move(names)),
      flipXList(std::move(flipX)),
      flipYList(std::move(flipY)) {}

SpriteAnimationModel::SpriteAnimationModel(std::string k, float iv, PlayType type, bool flipX, bool flipY,
                                           std::vector<std::string> names)
    : key(std::move(k)), interval(iv), playType(type), spriteNameList(std::move(names)) {
    // Sized from the member, because the names parameter has already been moved from. Each frame
    // gets the same flip.
    flipXList.assign(spriteNameList.size(), flipX);
    flipYList.assign(spriteNameList.size(), flipY);
}

void SpriteAnimation::SetAnimation(const std::string& key, const SpriteAnimationModel& motion) {
    // The first registration under a key stays; a later one is ignored until the cache is cleared.
    cache().animations.emplace(key, motion);
}

void SpriteAnimation::ClearSpriteCache() {
    cache().animations.clear();
    cache().nameIndex.clear();
}

bool SpriteAnimation::HasAnimation(const std::string& key) { return cache().animations.count(key) > 0; }

void SpriteAnimation::SetSpriteSheet(const std::string& file) {
    // Asking for the current sheet again changes nothing, so the scale is kept as well.
    if (file == sheet_) return;
    sheet_ = file;
    auto sheet = engine::Resources::LoadSpriteSheet(file);
    // A failed load empties the list, so SetSprite cannot pick from the previous sheet.
    cashedSprites = sheet ? sheet->sprites : std::vector<std::shared_ptr<engine::Sprite>>{};
    if (!sheet) engine::Log::Warning("SpriteSheet[" + file + "]もしくはその中の[]がありません");
    for (size_t i = 0; sheet && i < sheet->sprites.size(); ++i) {
        // Indexing stops at the first name already known, as happens when another player has
        // loaded the same sheet. Existing entries are not overwritten.
        if (cache().nameIndex.count(sheet->sprites[i]->name)) break;
        cache().nameIndex[sheet->sprites[i]->name] = {sheet, static_cast<int>(i)};
    }
    SetScale(1);
}

void SpriteAnimation::SetScale(float scale) {
    // The scale without flipping is kept apart, so SetFlip can work from it. Setting it also drops
    // the current flip until the next frame is shown.
    baseScale = {scale, scale, 1};
    if (auto* rt = cachedTransform()) rt->localScale = baseScale;
}

void SpriteAnimation::SetSprite(const std::string& spriteName) {
    // Searches this player's own sheet, unlike ShowFrame, which uses the shared index. An unknown
    // name leaves the picture as it is.
    for (auto& s : cashedSprites)
        if (s->name == spriteName) {
            UpdateSprite(s);
            shown_ = spriteName;
            return;
        }
}

void SpriteAnimation::Play(const std::string& key, float speed, bool blend) {
    auto it = cache().animations.find(key);
    // An unknown or empty animation is refused before any state changes, so the current one
    // carries on.
    if (it == cache().animations.end() || it->second.spriteNameList.empty()) return;
    key_ = key;
    increment_ = 1;
    playing = true;
    // Stored as a factor on the frame interval: speed 2 gives 0.5, turning 0.1 seconds into 0.05.
    // Speed 0 gives 0, which OnUpdate treats as standing still.
    speedScale = speed == 0 ? 0 : 1 / speed;
    // With blend the frame number carries over, provided the new animation is long enough to have
    // it.
    if (!blend || frame_ >= it->second.frames()) frame_ = 0;
    time_ = 0;
    ShowFrame();
}

void SpriteAnimation::OnUpdate(float spf) {
    if (!playing || key_.empty() || speedScale == 0) return;
    auto it = cache().animations.find(key_);
    if (it == cache().animations.end()) return;
    const auto& m = it->second;
    time_ += spf;
    float d = m.interval * speedScale;
    // A non-positive step would keep the loop below from ending.
    if (d <= 0 || time_ < d) return;
    int previous = frame_;
    // Several frames at once when the game is slow.
    do {
        // The remainder is kept for the next call: with a step of 0.1, a time of 0.25 advances two
        // frames and leaves 0.05.
        time_ -= d;
        previous = frame_;
        frame_ += increment_;
    } while (time_ >= d);
    if (WrapFrame(m, previous, frame_, increment_)) {
        // Stopped before the callback so that it can start another animation. Returning right
        // after it leaves that animation's state untouched.
        playing = false;
        if (onFinished) onFinished();
        return;
    }
    ShowFrame();
}

void SpriteAnimation::ShowFrame() {
    auto it = cache().animations.find(key_);
    if (it == cache().animations.end()) return;
    const auto& m = it->second;
    if (frame_ < 0 || frame_ >= m.frames()) return;
    const auto& name = m.spriteNameList[static_cast<size_t>(frame_)];
    auto found = cache().nameIndex.find(name);
    // A name missing from the index keeps the previous sprite, but the flip below is still
    // applied.
    if (found != cache().nameIndex.end()) {
        auto& [sheet, index] = found->second;
        UpdateSprite(sheet->sprites[static_cast<size_t>(index)]);
        shown_ = name;
    }
    SetFlip(flipAt(m.flipXList, frame_), flipAt(m.flipYList, frame_));
}

void SpriteAnimation::SetFlip(bool flipX, bool flipY) {
    auto* rt = cachedTransform();
    if (!rt) return;
    // Built from baseScale and not from the current scale, so repeating the same flip does not
    // turn the image back.
    rt->localScale = {flipX ? -baseScale.x : baseScale.x, flipY ? -baseScale.y : baseScale.y, rt->localScale.z};
}

void ImageAnimation::SetSpriteSheetFile(const std::string& file) {
    sheet_ = engine::Resources::LoadSpriteSheet(file);
    if (!sheet_) engine::Log::Warning("SpriteSheet[" + file + "]もしくはその中の[]がありません");
}

void ImageAnimation::SetAnimation(const std::string& key, const SpriteAnimationModel& motion) {
    // As in the shared registry, the first animation under a key stays, but here it belongs to
    // this player alone.
    animations_.emplace(key, motion);
}

void ImageAnimation::Play(const std::string& key) {
    auto it = animations_.find(key);
    if (it == animations_.end() || it->second.spriteNameList.empty()) return;
    key_ = key;
    frame_ = 0;
    increment_ = 1;
    time_ = 0;
    playing_ = true;
    ShowFrame();
}

void ImageAnimation::OnUpdate(float spf) {
    if (!playing_) return;
    auto it = animations_.find(key_);
    if (it == animations_.end()) return;
    const auto& m = it->second;
    time_ += spf;
    if (time_ < m.interval) return;
    time_ = 0;
    int previous = frame_;
    frame_ += increment_;
    // When a Once animation ends, WrapFrame has put the frame back on the last one, so ShowFrame
    // still has a valid frame to draw.
    if (WrapFrame(m, previous, frame_, increment_)) playing_ = false;
    ShowFrame();
}

void ImageAnimation::ShowFrame() {
    auto it = animations_.find(key_);
    if (!sheet_ || it == animations_.end() || frame_ < 0 || frame_ >= it->second.frames()) return;
    // A sprite the sheet does not have leaves the image unchanged.
    if (auto s = sheet_->Find(it->second.spriteNameList[static_cast<size_t>(frame_)])) SetImage(s);
}

void ImageAnimationLight::Start() {
    // A target assigned beforehand wins over the image on the same object.
    if (!targetImage)
        if (auto* img = GetComponent<engine::Image>()) targetImage = img->handleAs<engine::Image>();
    if (autoAnimation) playing = true;
}

void ImageAnimationLight::Update() {
    if (!playing || spriteList.empty()) return;
    time_ += engine::Time::deltaTime();
    if (time_ < interval) return;
    time_ = 0;
    // Advances before drawing, so with several sprites the first one set is at index 1, one
    // interval after starting from 0.
    int next = currentFrame + 1;
    if (next >= static_cast<int>(spriteList.size())) {
        if (loop)
            next = 0;
        else {
            // Without looping, the run stops and stays on the last sprite: with three sprites,
            // next becomes 3 and is put back to 2.
            playing = false;
            next = static_cast<int>(spriteList.size()) - 1;
        }
    }
    currentFrame = next;
    if (auto* img = targetImage.get()) img->sprite = spriteList[static_cast<size_t>(currentFrame)];
}

SpriteAnimation* EffectObserver::player() {
    // The player is added on first need, so an effect object does not have to carry one
    // beforehand.
    auto* p = GetComponent<SpriteAnimation>();
    if (!p)
        if (auto* o = cachedSceneObject()) p = o->AddComponent<SpriteAnimation>();
    return p;
}

void EffectObserver::SetAnimation(const std::string& key, const std::string& spriteSheetName) {
    // Only the base key is kept here. The animations themselves must be registered through
    // SpriteAnimation::SetAnimation under the keys that KeyFor builds.
    key_ = key;
    if (auto* p = player()) p->SetSpriteSheet(spriteSheetName);
}

void EffectObserver::SetColor(engine::Color color) {
    if (auto* p = player()) p->SetColor(color);
}

std::string EffectObserver::KeyFor(const std::string& key, int dir) {
    static const char* suffix[] = {"U", "R", "D", "L"};
    // Direction 1 turns "hit" into "hitR". A value outside 0 to 3, such as Play's default 4, uses
    // the key without a suffix.
    return dir >= 0 && dir < 4 ? key + suffix[dir] : key;
}

void EffectObserver::Play(int dir, std::function<void()> onFinished) {
    auto* p = player();
    if (!p) return;
    auto self = handleAs<EffectObserver>();
    // Without a callback the effect hides its object when it ends; a caller that passes one takes
    // over that job. Only a Once animation gets here, since the other types never report an end.
    p->onFinished = onFinished ? std::move(onFinished) : std::function<void()>([self] {
        if (auto* e = self.get()) e->SetActive(false);
    });
    p->Play(KeyFor(key_, dir), 1.0f, false);
}

void EffectObserver::OnUpdate() {
    // Looks the component up without player(), so an update never adds one to an effect that has
    // not been set up.
    if (auto* p = GetComponent<SpriteAnimation>()) p->OnUpdate(engine::Time::deltaTime());
}

LUMIROSE_COMPONENT(SpriteAnimation, "SpriteAnimation") { t.base<SpriteBehaviour>(); }
LUMIROSE_COMPONENT(ImageAnimation, "ImageAnimation") { t.base<ImageBehaviour>(); }
LUMIROSE_COMPONENT(ImageAnimationLight, "ImageAnimationLight") {
    t.base<SystemBehaviour>();
    t.field("targetImage", &ImageAnimationLight::targetImage);
    t.field("spriteList", &ImageAnimationLight::spriteList);
    t.field("interval", &ImageAnimationLight::interval);
    t.field("loop", &ImageAnimationLight::loop);
    t.field("autoAnimation", &ImageAnimationLight::autoAnimation);
    t.op("Play", &ImageAnimationLight::Play);
    t.op("Stop", &ImageAnimationLight::Stop);
}
LUMIROSE_COMPONENT(EffectObserver, "EffectObserver") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
