#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/ui/UiBehaviours.h"

namespace Client::Framework {

// One frame-by-frame animation: sprite names in order, seconds per frame, and how it ends.
struct SpriteAnimationModel {
    enum class PlayType { Once = 0, Loop = 1, Return = 2 };
    std::string key;
    float interval = 0.1f;
    PlayType playType = PlayType::Loop;
    std::vector<std::string> spriteNameList;
    std::vector<bool> flipXList, flipYList;

    SpriteAnimationModel() = default;
    SpriteAnimationModel(std::string key, float interval, PlayType type, std::vector<std::string> names,
                         std::vector<bool> flipX, std::vector<bool> flipY);
    SpriteAnimationModel(std::string key, float interval, PlayType type, bool flipX, bool flipY,
                         std::vector<std::string> names);
    [[nodiscard]] int frames() const { return static_cast<int>(spriteNameList.size()); }
};

// Plays registered animations from a sprite sheet on its object's image. The animation registry and
// the sprite-name index are shared by every player until ClearSpriteCache.
class SpriteAnimation : public SpriteBehaviour {
public:
    static void SetAnimation(const std::string& key, const SpriteAnimationModel& motion);
    static void ClearSpriteCache();
    [[nodiscard]] static bool HasAnimation(const std::string& key);

    std::function<void()> onFinished;

    void SetSpriteSheet(const std::string& file);
    void SetScale(float scale) override;
    void SetSprite(const std::string& spriteName);
    void Play(const std::string& key, float speed = 1.0f, bool blend = false);
    void Stop() { playing = false; }
    void SetAnimationSpeed(float speed) { speedScale = speed == 0 ? 0 : 1 / speed; }
    void OnUpdate(float spf);
    void SetFlip(bool flipX, bool flipY);

    [[nodiscard]] int frame() const { return frame_; }
    [[nodiscard]] bool isPlaying() const { return playing; }
    [[nodiscard]] const std::string& currentKey() const { return key_; }
    [[nodiscard]] const std::string& shownSprite() const { return shown_; }

    bool playing = false;
    float speedScale = 1;

private:
    void ShowFrame();
    std::string sheet_;
    std::vector<std::shared_ptr<engine::Sprite>> cashedSprites;
    engine::Vec3 baseScale{1, 1, 1};
    std::string key_, shown_;
    int frame_ = 0, increment_ = 1;
    float time_ = 0;
};

// Plays its own animations on an image, one frame per interval without catching up.
class ImageAnimation : public ImageBehaviour {
public:
    void SetSpriteSheetFile(const std::string& file);
    void SetAnimation(const std::string& key, const SpriteAnimationModel& motion);
    void Play(const std::string& key);
    // The actions are accepted and never called.
    void Play(const std::string& key, std::function<void()>) { Play(key); }
    void Play(const std::string& key, std::function<void(const std::string&)>, std::function<void()>) { Play(key); }
    void OnUpdate(float spf);
    [[nodiscard]] int frame() const { return frame_; }
    [[nodiscard]] bool isPlaying() const { return playing_; }

private:
    void ShowFrame();
    std::shared_ptr<engine::SpriteSheet> sheet_;
    std::map<std::string, SpriteAnimationModel> animations_;
    std::string key_;
    int frame_ = 0, increment_ = 1;
    float time_ = 0;
    bool playing_ = false;
};

// A self-running flip-book of sprites on an image.
class ImageAnimationLight : public SystemBehaviour {
public:
    engine::Handle<engine::Image> targetImage;
    std::vector<std::shared_ptr<engine::Sprite>> spriteList;
    float interval = 0.1f;
    bool loop = true;
    bool autoAnimation = true;
    bool playing = false;
    int currentFrame = 0;

    void Start() override;
    void Update() override;
    void Play() { playing = true; }
    void Stop() { playing = false; }

private:
    float time_ = 0;
};

// A sprite effect that plays one animation per direction ("<key>U", "<key>R", "<key>D", "<key>L").
class EffectObserver : public SystemBehaviour {
public:
    void SetAnimation(const std::string& key, const std::string& spriteSheetName);
    void SetColor(engine::Color color);
    void Play(int dir = 4, std::function<void()> onFinished = {});
    void Update() override { OnUpdate(); }
    void OnUpdate();
    [[nodiscard]] static std::string KeyFor(const std::string& key, int dir);

private:
    [[nodiscard]] SpriteAnimation* player();
    std::string key_;
};

}  // namespace Client::Framework
