/*
 * Small components that put position, scale, colour and sprites onto an object's transform and
 * image. Image and sprite components share one sprite lookup and keep the picture they have when
 * it finds nothing. Most setters do nothing when the transform or image is absent, and getters
 * then return a default. DisDependScale works over time instead: it records a scale at Start and
 * restores it in every LateUpdate.
 */
#include "framework/ui/UiBehaviours.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/resources/Resources.h"
#include "framework/core/ResourceManager.h"

namespace Client::Framework {

bool ReduceMotion() { return engine::Settings::GetBool("reduceMotion", false); }

namespace {
// The message says that the sheet, or the named sprite in it, does not exist.
std::string missingSpriteText(const std::string& sheet, const std::string& name) {
    return "SpriteSheet[" + sheet + "]もしくはその中の[" + name + "]がありません";
}

// The sprite from the resource manager's cache, loading the sheet there first when it is not.
std::shared_ptr<engine::Sprite> findSprite(const std::string& sheet, const std::string& name) {
    auto* rm = ResourceManager::Instance();
    // For a sheet the manager does not hold, the single sprite is requested from Resources under a
    // joined path: sheet "UI/a" and name "b" give "UI/a#b".
    if (!rm->IsGet(sheet)) {
        if (auto s = engine::Resources::LoadSprite(sheet + "#" + name)) return s;
        return nullptr;
    }
    return rm->GetSprite(sheet, name);
}
}  // namespace

engine::Vec2 RectTransformBehaviour::position() {
    auto* rt = cachedTransform();
    return rt ? rt->anchoredPosition : engine::Vec2{};
}
void RectTransformBehaviour::setPosition(engine::Vec2 p) {
    if (auto* rt = cachedTransform()) rt->anchoredPosition = p;
}
engine::Vec2 RectTransformBehaviour::size() {
    auto* rt = cachedTransform();
    return rt ? rt->sizeDelta : engine::Vec2{};
}
void RectTransformBehaviour::setSize(engine::Vec2 s) {
    if (auto* rt = cachedTransform()) rt->sizeDelta = s;
}
// The scale is stored unmirrored, so scale() returns what was set here whether or not the object
// is flipped.
void RectTransformBehaviour::setScale(engine::Vec3 s) {
    _scale = s;
    ApplyScale();
}
void RectTransformBehaviour::setFlip(bool on) {
    _flip = on ? -1.0f : 1.0f;
    ApplyScale();
}
// Computed from the stored values each time, so flipping twice to the same side changes nothing.
// Scale (2, 3, 1) flipped becomes (-2, 3, 1).
void RectTransformBehaviour::ApplyScale() {
    if (auto* rt = cachedTransform()) rt->localScale = {_scale.x * _flip, _scale.y, _scale.z};
}

engine::Image* ImageBehaviour::cachedImage() {
    // The lookup runs again while the handle is empty, so an image added later or replacing a
    // destroyed one is still found.
    if (!_image)
        if (auto* img = GetComponent<engine::Image>()) _image = img->handleAs<engine::Image>();
    return _image.get();
}

void ImageBehaviour::SetImage(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* img = cachedImage()) img->sprite = std::move(sprite);
}

void ImageBehaviour::CreateImage(const std::string& sprite_sheet, const std::string& sprite_name) {
    auto sprite = findSprite(sprite_sheet, sprite_name);
    if (!sprite) {
        engine::Log::Warning(missingSpriteText(sprite_sheet, sprite_name));
        return;
    }
    SetImage(std::move(sprite));
}

engine::Image* SpriteBehaviour::renderer() {
    if (!_rendrer)
        if (auto* img = GetComponent<engine::Image>()) _rendrer = img->handleAs<engine::Image>();
    return _rendrer.get();
}

void SpriteBehaviour::CreateSprite(const std::string& sprite_sheet, const std::string& sprite_name) {
    auto sprite = findSprite(sprite_sheet, sprite_name);
    if (!sprite) {
        // Derived classes clear logMissing_ where a missing sprite is expected.
        if (logMissing_) engine::Log::Info(missingSpriteText(sprite_sheet, sprite_name));
        return;
    }
    UpdateSprite(std::move(sprite));
}

void SpriteBehaviour::UpdateSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* r = renderer()) r->sprite = std::move(sprite);
}

void SpriteBehaviour::SetColor(engine::Color col) {
    // Kept even without an image, because GetColor answers from this field.
    color = col;
    if (auto* r = renderer()) r->color = col;
}

void SpriteBehaviour::SelfDestroy() {
    if (auto* o = cachedSceneObject()) o->Destroy();
}

engine::Vec2 SpriteBehaviour::GetPosition() {
    auto* o = cachedSceneObject();
    return o ? o->localPosition() : engine::Vec2{};
}

// The third coordinate is accepted but ignored; the position is two-dimensional.
void SpriteBehaviour::SetPosition(float x, float y, float) {
    if (auto* o = cachedSceneObject()) o->setLocalPosition({x, y});
}

void SpriteBehaviour::SetScale(float x, float y) {
    if (auto* rt = cachedTransform()) rt->localScale = {x, y, 1};
}

void SpriteBehaviour::SetActive(bool sw) { SystemBehaviour::SetActive(sw); }

// Scales z as well, which the two-argument form in SpriteBehaviour fixes at 1.
void ModelBehaviour::SetScale(float scale) {
    if (auto* rt = cachedTransform()) rt->localScale = {scale, scale, scale};
}

// Multiplies the local scales of all ancestors and leaves out the object's own: parents at 2 and
// 0.5 give 1.
engine::Vec2 DisDependScale::ParentScale() const {
    engine::Vec2 s{1, 1};
    auto* o = sceneObject();
    for (auto* p = o ? o->parent() : nullptr; p; p = p->parent()) {
        s.x *= p->rect().localScale.x;
        s.y *= p->rect().localScale.y;
    }
    return s;
}

void DisDependScale::Start() {
    auto* o = sceneObject();
    if (!o) return;
    auto parent = ParentScale();
    // Replaces the field's earlier value with the scale as seen from the root at this moment. Only
    // x and y take the parents into account; z stays local.
    defaultScale = {o->rect().localScale.x * parent.x, o->rect().localScale.y * parent.y, o->rect().localScale.z};
}

void DisDependScale::LateUpdate() {
    auto* o = sceneObject();
    if (!o) return;
    auto parent = ParentScale();
    // A parent squashed to nothing cannot be undone; keep the last scale then.
    if (parent.x == 0 || parent.y == 0) return;
    // Dividing by the parents' product cancels it. A local scale of 1 under a parent at 2 is
    // recorded as 2; when the parent grows to 4, the local scale becomes 0.5 and the result is
    // still 2.
    o->rect().localScale = {defaultScale.x / parent.x, defaultScale.y / parent.y, defaultScale.z};
}

// Only records the request: the loop flag is dropped, and the callback is stored without being
// run, replacing the one from an earlier call.
void SpineObserver::Play(const std::string& animationTag, bool, std::function<void()> onCompleted) {
    currentAnimation = animationTag;
    onAnimationCompleted = std::move(onCompleted);
}

// Keeps one entry per slot, so a second sprite for the same slot replaces the first.
void SpineObserver::ReplaceSprite(const std::string& slot, std::shared_ptr<engine::Sprite> sprite) {
    for (auto& [name, s] : attachSpriteList)
        if (name == slot) {
            s = std::move(sprite);
            return;
        }
    attachSpriteList.emplace_back(slot, std::move(sprite));
}

std::shared_ptr<engine::Sprite> SpineObserver::AttachedSprite(const std::string& slot) const {
    for (auto& [name, s] : attachSpriteList)
        if (name == slot) return s;
    // A null result means either an unknown slot or one whose stored sprite is null.
    return nullptr;
}

LUMIROSE_COMPONENT(RectTransformBehaviour, "RectTransformBehaviour") { t.base<SystemBehaviour>(); }
LUMIROSE_COMPONENT(TransformBehaviour, "TransformBehaviour") { t.base<RectTransformBehaviour>(); }
LUMIROSE_COMPONENT(ImageBehaviour, "ImageBehaviour") { t.base<RectTransformBehaviour>(); }
LUMIROSE_COMPONENT(SpriteBehaviour, "SpriteBehaviour") {
    t.base<SystemBehaviour>();
    t.field("color", &SpriteBehaviour::color);
    t.op("SelfDestroy", &SpriteBehaviour::SelfDestroy);
}
LUMIROSE_COMPONENT(ModelBehaviour, "ModelBehaviour") { t.base<SpriteBehaviour>(); }
LUMIROSE_COMPONENT(DisDependScale, "DisDependScale") { t.base<SystemBehaviour>(); }
LUMIROSE_COMPONENT(SpineObserver, "SpineObserver") {
    t.base<SystemBehaviour>();
    t.op("SetSkin", &SpineObserver::SetSkin);
}

}  // namespace Client::Framework
