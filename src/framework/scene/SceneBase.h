#pragma once
#include <functional>

#include "framework/core/SystemBehaviour.h"
#include "framework/scene/SceneContext.h"

namespace Client::Framework {

// Root component of every scene: starts the boot sequence on its first frame, then hands the scene
// its own Initialize and per-frame calls; pauses and restarts the tweens around the background.
class SceneBase : public SystemBehaviour {
public:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void Initialize() override;

    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnSuspend() {}
    virtual void OnResume() {}

    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] static bool initalized() { return initalized_(); }
    // The one-time set-up starts again (the context that ran it is gone, or a test starts afresh).
    static void ResetForTests();

    // What the game handed the scenes (see SceneContext): the engine's context.
    [[nodiscard]] SceneContext& context() const;

protected:
    void StartScene();
    void OnReady();
    // Whether the one-time set-up ran in this process.
    [[nodiscard]] static bool& initalized_();
    bool started_ = false;
};

}  // namespace Client::Framework
