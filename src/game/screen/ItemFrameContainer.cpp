/*
 * Fills an item frame from a card and runs its effects, and pulses the badge for new items.
 * Initialize sets the pictures and the still look by rarity; StartAnimation or ShowRevealed then
 * starts the loops, with or without a fading cover. Both read the rarity that Initialize stored,
 * so it has to come first. The level text and the new badge are set through their own calls.
 */
#include "game/screen/ItemFrameContainer.h"

#include "engine/core/Registry.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/model/IdolModelService.h"
#include "game/screen/RarityBadge.h"

namespace Client::Game {

engine::SceneObject* NewIconContainer::badge() {
    if (auto* t = _transform.get()) return t;
    return cachedSceneObject();
}

// The running pulse is killed before the scale is put back to 1, so it cannot overwrite the reset.
// When active, the badge then grows to _maxScale and shrinks to _minScale in an endless loop, each
// way taking _animationDuration.
void NewIconContainer::SetActive(bool active) {
    auto* b = badge();
    if (!b) return;
    _sequence.Kill();
    b->SetActive(active);
    b->rect().localScale = {1, 1, 1};
    if (!active) return;
    engine::Sequence loop;
    loop.Append(engine::Tween::ScaleTo(b, _maxScale, _animationDuration).SetEase(engine::Ease::Linear));
    loop.Append(engine::Tween::ScaleTo(b, _minScale, _animationDuration).SetEase(engine::Ease::Linear));
    loop.SetLoops(-1);
    loop.SetTarget(b);
    _sequence = std::move(loop).Play();
}

// A null card gives item 0 and rarity 0: no thumbnail, no glow and no light. Rarity 3 shows a
// tinted glow, 4 adds the tinted light. Scale and rotation are reset because a frame used before
// may have been stopped in the middle of a loop.
void GachaItemFrameContainer::Initialize(IdolModelService* card) {
    StopEffects();
    if (auto* f = _fadeImage.get()) f->sceneObject()->SetActive(false);
    itemId = card ? card->ItemId() : 0;
    rarity = card ? card->Rarity() : 0;
    auto* thumbs = ItemThumbnailController::Instance();
    if (auto* img = _itemImage.get()) img->sprite = itemId > 0 ? thumbs->GetItemThumbnail(itemId) : nullptr;
    // The frame sprite has to be set before CentreColour() is called below, which samples it.
    if (auto* frame = _rareFrameImage.get()) frame->sprite = thumbs->GetGachaFrameSprite(rarity);
    ShowRarityBadge(sceneObject(), rarity);
    if (auto* f = _fadeImage.get()) f->color = engine::Color::White();
    if (auto* glow = _rareEffectImage.get()) {
        glow->sceneObject()->SetActive(rarity > 2);
        glow->sceneObject()->rect().localScale = {1, 1, 1};
    }
    if (auto* light = _circleLight.get()) {
        light->SetActive(rarity > 3);
        light->rect().localRotation = 0;
    }
    if (rarity >= 3) {
        engine::Color c = CentreColour();
        c.a = 0.7f;
        if (auto* glow = _rareEffectImage.get()) glow->color = c;
        if (rarity >= 4)
            if (auto* light = _circleLight.get())
                if (auto* img = light->GetComponent<engine::Image>()) img->color = c;
    }
}

engine::Color GachaItemFrameContainer::CentreColour() const {
    auto* frame = _rareFrameImage.get();
    const auto& sprite = frame ? frame->sprite : nullptr;
    if (!sprite || !sprite->texture) return engine::Color::White();
    // The frame's own centre is the card window; the glow takes the colour at x = y = width / 2.
    int half = sprite->w / 2;
    // Half the width serves for both axes, offset by the sprite's place in its texture: a sprite
    // at (100, 40) with width 120 is sampled at (160, 100).
    return sprite->texture->GetPixel(sprite->x + half, sprite->y + half);
}

void GachaItemFrameContainer::SetNewItem(bool active) {
    auto* badge = _newObject.get();
    if (!badge) return;
    // A badge with its own NewIconContainer is switched through it, so that the pulse starts and
    // stops too.
    if (auto* icon = badge->GetComponent<NewIconContainer>())
        icon->SetActive(active);
    else
        badge->SetActive(active);
}

void GachaItemFrameContainer::SetText(const std::string& text) {
    if (auto* t = _levelText.get()) {
        t->SetText(text);
        t->sceneObject()->SetActive(!text.empty());
    }
}

// The cover starts opaque, waits for startTime and fades out over 0.5. The loops begin at once
// beneath it.
void GachaItemFrameContainer::StartAnimation(float startTime) {
    StopEffects();
    if (auto* f = _fadeImage.get()) {
        f->sceneObject()->SetActive(true);
        f->color.a = 1;
        fadeTweener = engine::Tween::FadeTo(f, 0, 0.5f).SetDelay(startTime).Play();
    }
    StartLoops();
}

// Goes straight to the state after the fade. The fade is killed first, so it cannot write the
// alpha again.
void GachaItemFrameContainer::ShowRevealed() {
    StopEffects();
    if (auto* f = _fadeImage.get()) {
        f->color.a = 0;
        f->sceneObject()->SetActive(false);
    }
    StartLoops();
}

// Both callers run StopEffects first, so loops do not pile up on one object. From rarity 4 the
// glow swings between scale 0.9 and 1; from 5 the light also turns, each round adding another -360
// degrees at even speed.
void GachaItemFrameContainer::StartLoops() {
    if (rarity >= 4)
        if (auto* glow = _rareEffectImage.get()) {
            auto* o = glow->sceneObject();
            o->rect().localScale = {0.9f, 0.9f, 1};
            effectTweener = engine::Tween::ScaleTo(o, 1.0f, 0.1f).SetLoops(-1, engine::LoopType::Yoyo).Play();
        }
    if (rarity >= 5)
        if (auto* light = _circleLight.get())
            circleTweener = engine::Tween::RotateBy(light, -360, 1.0f)
                                .SetEase(engine::Ease::Linear)
                                .SetLoops(-1, engine::LoopType::Incremental)
                                .Play();
}

// Only ends the tweens; restoring scale, rotation and cover is left to the callers.
void GachaItemFrameContainer::StopEffects() {
    effectTweener.Kill();
    circleTweener.Kill();
    fadeTweener.Kill();
}

void GachaItemFrameContainer::OnClick() {
    // Passes 0 when the frame was filled without a card.
    if (onClick) onClick(itemId);
}

LUMIROSE_COMPONENT(ItemFrameContainer, "ItemFrameContainer") { t.base<Framework::SystemBehaviour>(); }

LUMIROSE_COMPONENT(NewIconContainer, "NewIconContainer") {
    t.base<Framework::SystemBehaviour>();
    t.field("_transform", &NewIconContainer::_transform);
    t.field("_animationDuration", &NewIconContainer::_animationDuration);
    t.field("_maxScale", &NewIconContainer::_maxScale);
    t.field("_minScale", &NewIconContainer::_minScale);
}

LUMIROSE_COMPONENT(GachaItemFrameContainer, "GachaItemFrameContainer") {
    t.base<ItemFrameContainer>();
    t.field("_circleLight", &GachaItemFrameContainer::_circleLight);
    t.field("_fadeImage", &GachaItemFrameContainer::_fadeImage);
    t.field("_itemImage", &GachaItemFrameContainer::_itemImage);
    t.field("_rareFrameImage", &GachaItemFrameContainer::_rareFrameImage);
    t.field("_rareEffectImage", &GachaItemFrameContainer::_rareEffectImage);
    t.field("_levelText", &GachaItemFrameContainer::_levelText);
    t.field("_newObject", &GachaItemFrameContainer::_newObject);
    t.op("OnClick", &GachaItemFrameContainer::OnClick);
}

}  // namespace Client::Game
