#pragma once
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

// A fade between scenes. TargetTime is the fade's length, CurrentTime how far it has gone.
class SceneTransition : public SystemBehaviour {
public:
    float TargetTime = 0.5f;
    float CurrentTime = 0.5f;

    virtual void StartFadeIn(float time = -1);
    virtual void StartFadeOut(float time = -1);
    virtual void OnFadeIn() {}
    virtual void OnFadeOut() {}
    [[nodiscard]] bool IsFading() const { return TargetTime != CurrentTime; }
};

// Covers the whole screen in FadeColor at fadeAlpha.
class ColorFadeTransition : public SceneTransition {
public:
    float fadeAlpha = 0;
    engine::Color FadeColor{0, 0, 0, 1};

    void Awake() override;
    void OnFadeIn() override;
    void OnFadeOut() override;
    void OnGUI() override;

private:
    float Step();
    std::shared_ptr<engine::Texture> colorTexture;
};

}  // namespace Client::Framework
