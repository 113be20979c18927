/*
 * Declares the manager that hides a scene change behind a fade. Callers use Load to fade out and
 * request a scene, then FadeIn to show it; Update does the work frame by frame, so neither call
 * waits for its fade to finish.
 */
#pragma once
#include <map>
#include <string>

#include "engine/core/Handle.h"
#include "framework/core/Singleton.h"
#include "framework/scene/SceneTransition.h"

namespace Client::Framework {

// Switches scenes behind a fade.
class SceneManager : public GameSingleton<SceneManager> {
public:
    static constexpr const char* DefaultTransitionName = "ColorFadeTransition";
    static constexpr float DefaultFadeTime = 0.5f;
    enum class Step { Idle = 0, Fading = 1, FadeOut = 2, FadeIn = 3 };

    void Awake() override;
    void Initialize() override;
    void Update() override;

    void Load(const std::string& targetScene, float fade_time = DefaultFadeTime,
              const std::string& transitionName = DefaultTransitionName);
    // Load with the default fade (for automation scripts: `call SceneManager SceneManager.Load LabScene`).
    void LoadWithFade(std::string targetScene) { Load(targetScene); }
    void FadeOut(float fade_time = DefaultFadeTime, const std::string& transitionName = DefaultTransitionName);
    void FadeIn(float fade_time = DefaultFadeTime, const std::string& transitionName = DefaultTransitionName);
    [[nodiscard]] bool IsFading() const;
    SceneTransition* GetTransition(const std::string& transitionName);

    [[nodiscard]] Step step() const { return step_; }
    [[nodiscard]] Step steped() const { return steped_; }
    [[nodiscard]] const std::string& targetSceneName() const { return targetSceneName_; }
    [[nodiscard]] SceneTransition* currentTransition() const { return currentTransition_.get(); }

private:
    void StartFade(Step direction, float fade_time, const std::string& transitionName);
    // Stays set after a fade-out so that the following FadeIn can reuse it, and is reset when that
    // fade-in ends.
    engine::Handle<SceneTransition> currentTransition_;
    // Kept through the fade-out and cleared when a fade-in ends.
    std::string targetSceneName_;
    std::map<std::string, engine::Handle<SceneTransition>> transitions_;
    // Set together with steped_: Update reads this one and Load reads the other, so changing just
    // one would split their view of the running fade.
    Step step_ = Step::Idle;
    Step steped_ = Step::Idle;
};

}  // namespace Client::Framework
