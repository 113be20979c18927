#pragma once
#include <functional>

#include "framework/core/SystemBehaviour.h"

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
    [[nodiscard]] static bool initalized() { return initalized_; }
    // Steps other layers add to the one-time set-up and the first launch (adverts, sound, owned items)
    // without this class naming them.
    static void AddOneTimeSetUp(std::function<void()> step);
    static void AddFirstLaunchDefault(std::function<void()> step);
    // Tests replace the tween library's pause-all and restart-all.
    static void SetTweenControl(std::function<void()> pauseAll, std::function<void()> restartAll);
    static void ResetForTests();

protected:
    void StartScene();
    void OnReady();
    static bool initalized_;
    bool started_ = false;
};

}  // namespace Client::Framework
