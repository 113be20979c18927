#pragma once

// The full-screen slideshow of card pictures over the main screen: a scripted sequence of fades and
// cross-fades over five pictures, with a loop toggle, two sequence types, pause and stepping.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "framework/core/Singleton.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Client::Game {

class GalleryManager : public Framework::SceneSingleton<GalleryManager> {
public:
    struct AnimationEffectData {
        enum class EffectType {
            SetSprite = 0,
            IncrementSprite = 1,
            FadeIn = 2,
            CrossFade = 3,
            SlideInFromLeft = 4,
            SlideOutToLeft = 5,
            FadeOut = 6
        };
        EffectType effectType = EffectType::SetSprite;
        std::vector<float> objects;  // two indexes for SetSprite, two times in seconds for the timed effects
    };
    struct AnimationTypeData {
        enum class AnimationType { Default = 0, CrossFade = 1, TYPE_MAX = 2 };
        std::vector<AnimationEffectData> effectList;
        // hold: the seconds each picture stays before the next one comes.
        void Set(AnimationType type, float hold = 2.0f);
        void Default(float hold);
        void CrossFade(float hold);
    };
    using AnimationType = AnimationTypeData::AnimationType;
    using EffectType = AnimationEffectData::EffectType;

    engine::Handle<engine::SceneObject> bgObject;
    engine::Handle<engine::SceneObject> buttonObject;
    engine::Handle<engine::Image> fadeInImage;
    engine::Handle<engine::Image> fadeOutImage;
    engine::Handle<engine::SceneObject> _loopButton;
    engine::Handle<engine::Text> _galleryTypeText;
    engine::Handle<engine::Text> pauseText;
    engine::Handle<engine::Text> captionText;  // under the picture: what it shows
    std::shared_ptr<engine::Sprite> _UnopenedTexture;
    static constexpr int RairtyCount = 5;

    AnimationTypeData fadeAnimation;
    AnimationType currentAnimationType = AnimationType::Default;
    bool loop = true;
    std::vector<std::shared_ptr<engine::Sprite>> _spriteList;
    std::vector<int> shownIds;  // the ids of the show, -1 for not owned
    int spriteIndex = 0;
    int animationIndex = -1;

    void Initialize() override;
    void Show(const std::vector<int>& itemIdList);
    // The same with a caption for each picture (the idol, the rarity, n of the show). A card not owned
    // (-1) whose id is given in notOwnedIds shows as a dark silhouette of that card instead of the
    // placeholder, so the show never opens on a bare card back.
    void Show(const std::vector<int>& itemIdList, std::vector<std::string> pictureCaptions,
              const std::vector<int>& notOwnedIds = {});
    engine::Color silhouetteTint{0.16f, 0.13f, 0.2f, 1};
    std::vector<std::string> captions;
    void OnClickLoop(bool type);
    void OnClickLoopToggle() { OnClickLoop(!loop); }
    void OnClickType();
    void OnClickClose();
    void OnClickPause();
    void OnClickNext() { Step(1); }
    void OnClickPrevious() { Step(-1); }
    // Shows the next (1) or previous (-1) picture at once and holds it.
    void Step(int direction);
    [[nodiscard]] bool IsShowing() const;
    [[nodiscard]] bool paused() const { return paused_; }

    void SetSprite(int inIndex, int outIndex);
    void IncrementSprite();
    void FadeIn(float t, float wait);
    void CrossFade(float t, float wait);
    void SlideInFromLeft(float t, float wait);
    void SlideOutToLeft(float t, float wait);

    void _ExecuteMethod(int index);
    void _OnComplete();

    // Seconds each picture holds (setting "slideshowInterval", 2 by default, 0.5 to 30).
    [[nodiscard]] static float HoldSeconds();
    [[nodiscard]] static const char* EffectName(EffectType type);

    void Update() override;
    void OnDestroy() override;

private:
    [[nodiscard]] std::shared_ptr<engine::Sprite> SpriteAt(int index) const;
    [[nodiscard]] int PassLength() const;
    void Hold(float wait, std::function<void()> after = {});
    void ShowLoopState();
    void ShowSilhouettes();
    std::vector<std::shared_ptr<engine::Sprite>> silhouettes_;  // pictures drawn dark: cards not owned
    engine::TweenHandle transition_;
    engine::Vec2 home_{0, 0};  // where the picture layers rest
    bool pendingExecute_ = false;
    bool paused_ = false;
    int generation_ = 0;  // a transition of an earlier run ignores its ending
};

}  // namespace Client::Game
