#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Texture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/Singleton.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

// A small burst of sprites flying out from its object and fading; alive while any of them is.
class ParticleBurst : public SystemBehaviour {
public:
    std::shared_ptr<engine::Sprite> sprite;
    int count = 12;
    float lifetime = 0.6f;
    float speed = 260;  // canvas pixels per second
    float size = 28;
    bool playOnEnable = true;

    void Play();
    [[nodiscard]] bool IsAlive() const { return alive_; }
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        engine::Handle<engine::SceneObject> obj;
        engine::Vec2 velocity;
    };
    std::vector<Particle> particles_;
    float age_ = 0;
    bool alive_ = false;
};

// Tells once when every particle burst on its object and below has died out.
class ParticleObserver : public SystemBehaviour {
public:
    void Completed(std::function<void()> onCompleted);
    void Start() override { Collect(); }
    void Update() override;

private:
    void Collect();
    std::vector<engine::Handle<ParticleBurst>> systems_;
    std::function<void()> onCompleted_;
    bool active_ = false;
};

// Writes its label out one character at a time, then raises onCompleted.
class TextAnimator : public SystemBehaviour {
public:
    float charactersPerSecond = 24;
    std::function<void()> onCompleted;

    void Play();
    void Skip();
    void Update() override;
    [[nodiscard]] bool playing() const { return playing_; }
    // The first n characters of a text, rich-text tags kept whole.
    [[nodiscard]] static std::string Prefix(const std::string& text, int characters, int* total = nullptr);

private:
    std::string full_;
    float time_ = 0;
    bool playing_ = false;
};

// Runs a per-character text animation and reports afterDelay seconds after it ends.
class TextEffectObserver : public SystemBehaviour {
public:
    engine::Handle<engine::Text> text;
    engine::Handle<TextAnimator> animator;
    float afterDelay = 2.0f;
    std::function<void()> onCompleted;

    void Play(std::function<void()> onCompleted, float afterDelay = 2.0f);
    void OnCompleted();
};

// A spotlight mask: the texture rectangle that puts the clear centre over a canvas rectangle.
class MaskObserver : public SystemBehaviour {
public:
    static constexpr float TextureAllSize = 30, TextureClearSize = 10, ScreenAllSize = 1200, ScreenClearSize = 400,
                           ScreenWidth = 640, ScreenHeight = 1136;
    engine::Rect uvRect{0, 0, 1, 1};
    void SetRect(const engine::Rect& rect);
};

// A loading indicator several loads can hold up at once: it stays until the last one lets go.
class LoadingContainer : public SceneSingleton<LoadingContainer> {
public:
    int count = 0;
    void SetActive(bool sw) override;
};

// Scrolls its list so that an item comes into view.
class ScrollContainer : public SystemBehaviour {
public:
    engine::Handle<engine::ScrollRect> scrollRect;
    engine::Handle<engine::SceneObject> rootContents;
    bool virtical = true;
    void SetItemPosition(int index);
    // The scroll position for an item (1 is the top), as SetItemPosition applies it.
    [[nodiscard]] float PositionFor(int index) const;
};

}  // namespace Client::Framework
