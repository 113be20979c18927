#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

// Whether the player asked for less motion (setting "reduceMotion"): dialogs open without their
// animation, and the tap effect and the flying coins are left out. Every callback still runs.
[[nodiscard]] bool ReduceMotion();

// Caches the object's rectangle and mirrors it on x when flipped.
class RectTransformBehaviour : public SystemBehaviour {
public:
    float _flip = 1;
    engine::Vec3 _scale{1, 1, 1};

    [[nodiscard]] engine::RectTransform* cachedRectTransform() { return cachedTransform(); }
    [[nodiscard]] engine::Vec2 position();
    void setPosition(engine::Vec2 p);
    [[nodiscard]] engine::Vec2 size();
    void setSize(engine::Vec2 s);
    [[nodiscard]] engine::Vec3 scale() const { return _scale; }
    void setScale(engine::Vec3 s);
    [[nodiscard]] bool flip() const { return _flip < 0; }
    void setFlip(bool on);

private:
    void ApplyScale();
};

// The same flip and scale on a plain object's transform.
class TransformBehaviour : public RectTransformBehaviour {};

// Caches the object's image and looks sprites up through the resource manager.
class ImageBehaviour : public RectTransformBehaviour {
public:
    [[nodiscard]] engine::Image* cachedImage();
    void SetImage(std::shared_ptr<engine::Sprite> sprite);
    // Loads the sheet when needed; a missing sheet or sprite is logged and leaves the picture as it is.
    void CreateImage(const std::string& sprite_sheet, const std::string& sprite_name);

private:
    engine::Handle<engine::Image> _image;
};

// A picture shown through the object's image, with its own colour and position helpers.
class SpriteBehaviour : public SystemBehaviour {
public:
    engine::Color color = engine::Color::White();

    virtual void CreateSprite(const std::string& sprite_sheet, const std::string& sprite_name);
    virtual void UpdateSprite(std::shared_ptr<engine::Sprite> sprite);
    virtual void SetColor(engine::Color col);
    [[nodiscard]] virtual engine::Color GetColor() const { return color; }
    virtual void SelfDestroy();
    [[nodiscard]] virtual engine::Vec2 GetPosition();
    virtual void SetPosition(float x, float y, float z = 0);
    virtual void SetPosition(engine::Vec2 pos) { SetPosition(pos.x, pos.y); }
    virtual void SetScale(float scale) { SetScale(scale, scale); }
    virtual void SetScale(float x, float y);
    void SetActive(bool sw) override;

protected:
    [[nodiscard]] engine::Image* renderer();
    bool logMissing_ = true;

private:
    engine::Handle<engine::Image> _rendrer;
};

// As SpriteBehaviour for models: scales all three axes and says nothing about missing sprites.
class ModelBehaviour : public SpriteBehaviour {
public:
    ModelBehaviour() { logMissing_ = false; }
    void SetScale(float scale) override;
};

// Keeps its on-screen scale whatever its parents do.
class DisDependScale : public SystemBehaviour {
public:
    engine::Vec3 defaultScale{1, 1, 1};
    void Start() override;
    void LateUpdate() override;

private:
    [[nodiscard]] engine::Vec2 ParentScale() const;
};

// Stand-in for a skeletal animation: remembers what it was asked and draws nothing.
class SpineObserver : public SystemBehaviour {
public:
    std::function<void()> onAnimationCompleted;
    std::string currentSkinName;
    std::string currentAnimation;
    void SetSkin(const std::string& name) { currentSkinName = name; }
    void Play(const std::string& animationTag, bool loop, std::function<void()> onCompleted);
    void ReplaceSprite(const std::string& slot, std::shared_ptr<engine::Sprite> sprite);
    [[nodiscard]] std::shared_ptr<engine::Sprite> AttachedSprite(const std::string& slot) const;

private:
    std::vector<std::pair<std::string, std::shared_ptr<engine::Sprite>>> attachSpriteList;
};

}  // namespace Client::Framework
