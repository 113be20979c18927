#pragma once
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

// Drives the object's animator by state name and relays the events its clips carry ("AnimationEnd",
// "KeyFrame", "PlaySE", "ActiveFalse", "ActiveTrue") back to code. Only the latest caller hears of an
// end. A state the animator does not have is logged once per play and counts as ended at once, so a
// caller waiting for the end is never left hanging.
class AnimationObserver : public SystemBehaviour {
public:
    enum class Key { AnimationEnd = 0, PlaySE = 1 };

    engine::Handle<engine::Animator> animator;  // the object's own when not set
    std::string currentKey;

    void Play(const std::string& key, std::function<void()> onCompleted);
    void Play(const std::string& key, std::function<void(const std::string&)> keyFrameFunction,
              std::function<void()> onCompleted);
    virtual void PlayTransition(const std::string& key, bool force = false);
    virtual void PlayTransition(const std::string& key, std::function<void()> onCompleted, bool force = false);
    [[nodiscard]] bool IsState(const std::string& stateName);
    [[nodiscard]] bool HasState(const std::string& stateName);

    void AnimationEnd();
    void KeyFrame(const std::string& key);
    void PlaySE(const std::string& key);
    void ActiveFalse();
    void ActiveTrue();

    [[nodiscard]] engine::Animator* cachedAnimator();

private:
    std::function<void()> onCompleted_;
    std::function<void(const std::string&)> keyFrame_;
};

// The same role for animations switched by cross-fading to a clip: the end is noticed when the clip
// stops playing, and told once.
class LegacyAnimationObserver : public SystemBehaviour {
public:
    enum class Key { AnimationEnd = 0, PlaySE = 1 };

    engine::Handle<engine::Animator> animator;
    std::string currentKey;

    void PlayTransition(const std::string& key, bool force = false);
    void PlayTransition(const std::string& key, std::function<void()> onCompleted, bool force = false);
    void PlayTransition(const std::string& key, std::function<void(const std::string&)> keyFrame,
                        std::function<void()> onCompleted, bool force = false);
    void Update() override;
    void AnimationEnd();
    void KeyFrame(const std::string& key);
    void ActiveFalse() { SetActive(false); }
    void ActiveTrue() { SetActive(true); }

private:
    [[nodiscard]] engine::Animator* cachedAnimator();
    std::function<void()> onCompleted_;
    std::function<void(const std::string&)> keyFrame_;
};

}  // namespace Client::Framework
