#pragma once

// The card frames of the draw result grid and the pulsing badge they carry.

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

class IdolModelService;

// A frame on a card grid. The base shows nothing; its kinds fill in the four steps.
class ItemFrameContainer : public Framework::SystemBehaviour {
public:
    std::function<void(int itemId)> onClick;

    virtual void Initialize(IdolModelService* card) { (void)card; }
    virtual void SetNewItem(bool active) { (void)active; }
    virtual void SetText(const std::string& text) { (void)text; }
    virtual void StartAnimation(float startTime) { (void)startTime; }
    using SystemBehaviour::Initialize;
};

// The "new" and level-up badge: while shown it breathes between its small and large scale.
class NewIconContainer : public Framework::SystemBehaviour {
public:
    engine::Handle<engine::SceneObject> _transform;  // the badge (this object when not set)
    float _animationDuration = 0.5f;
    float _maxScale = 1.25f;
    float _minScale = 0.75f;

    void SetActive(bool active) override;
    [[nodiscard]] bool looping() const { return _sequence.IsActive(); }
    void OnDisable() override { _sequence.Kill(); }

private:
    [[nodiscard]] engine::SceneObject* badge();
    engine::TweenHandle _sequence;
};

// A card of the draw result: picture, rarity frame, a glow for rare cards and a turning light behind
// the rarest, a white cover that fades to reveal it, a caption and the new-card badge.
class GachaItemFrameContainer : public ItemFrameContainer {
public:
    engine::Handle<engine::SceneObject> _circleLight;
    engine::Handle<engine::Image> _fadeImage;
    engine::Handle<engine::Image> _itemImage;
    engine::Handle<engine::Image> _rareFrameImage;
    engine::Handle<engine::Image> _rareEffectImage;
    engine::Handle<engine::Text> _levelText;
    engine::Handle<engine::SceneObject> _newObject;
    int itemId = 0;
    int rarity = 0;

    void Initialize(IdolModelService* card) override;
    void SetNewItem(bool active) override;
    void SetText(const std::string& text) override;
    void StartAnimation(float startTime) override;
    // Lands the card at once: cover gone, loops running (a skipped reveal).
    void ShowRevealed();
    void OnClick();
    void OnDisable() override { StopEffects(); }

    // The colour the glow takes: the frame picture's centre.
    [[nodiscard]] engine::Color CentreColour() const;

private:
    void StopEffects();
    void StartLoops();
    engine::TweenHandle effectTweener, circleTweener, fadeTweener;
};

}  // namespace Client::Game
