/*
 * Plays animator states or sets triggers, and passes ends and key frames on to stored callbacks.
 * AnimationObserver learns of an end only through AnimationEnd, which is registered as an op;
 * LegacyAnimationObserver also polls its animator in Update. Both hold a single completion
 * callback and move it out before running it, so a later play replaces a waiting one and each
 * stored callback runs at most once.
 */
#include "framework/ui/AnimationObserver.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/sound/SoundManager.h"

namespace Client::Framework {

// While the handle is empty the component is looked up again on each call, so an animator added
// later is still found. Callers must handle null.
engine::Animator* AnimationObserver::cachedAnimator() {
    if (!animator)
        if (auto* a = GetComponent<engine::Animator>()) animator = a->handleAs<engine::Animator>();
    return animator.get();
}

bool AnimationObserver::HasState(const std::string& stateName) {
    auto* a = cachedAnimator();
    return a && a->HasState(stateName);
}

bool AnimationObserver::IsState(const std::string& stateName) {
    auto* a = cachedAnimator();
    return a && a->IsInState(stateName);
}

void AnimationObserver::Play(const std::string& key, std::function<void()> onCompleted) {
    Play(key, nullptr, std::move(onCompleted));
}

void AnimationObserver::Play(const std::string& key, std::function<void(const std::string&)> keyFrameFunction,
                             std::function<void()> onCompleted) {
    // A null function leaves the earlier one in place, so a play without key frame handling still
    // reports to the function of an earlier play.
    if (keyFrameFunction) keyFrame_ = std::move(keyFrameFunction);
    // Replaced even by null: the callback of an interrupted play is dropped without running.
    onCompleted_ = std::move(onCompleted);
    currentKey = key;
    auto* a = cachedAnimator();
    if (!a || !a->HasState(key)) {
        auto* o = cachedSceneObject();
        engine::Log::Warning("AnimationObserver: " + (o ? o->path() : std::string("?")) + " has no animation state \"" +
                             key + "\"; it counts as ended");
        // The callback runs here, before Play returns, so a caller must have its own state ready
        // before it calls Play.
        AnimationEnd();
        return;
    }
    a->Play(key);
}

// AnimationEnd does not clear currentKey, so repeating the same transition after it has ended
// needs force.
void AnimationObserver::PlayTransition(const std::string& key, bool force) {
    if (!force && key == currentKey) return;
    auto* a = cachedAnimator();
    if (!a) return;
    // Clears the previous trigger, so that one not yet consumed cannot fire after the new one.
    if (!currentKey.empty()) a->ResetTrigger(currentKey);
    currentKey = key;
    a->SetTrigger(key);
}

void AnimationObserver::PlayTransition(const std::string& key, std::function<void()> onCompleted, bool force) {
    // Stored before the key is compared: if the key is already current and force is off, no
    // trigger is set, yet the new callback takes over and waits for the next AnimationEnd.
    onCompleted_ = std::move(onCompleted);
    PlayTransition(key, force);
}

void AnimationObserver::AnimationEnd() {
    // Taken out first: the action may start the next animation, which stores its own.
    auto done = std::move(onCompleted_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    onCompleted_ = nullptr;
    if (done) done();
}

void AnimationObserver::KeyFrame(const std::string& key) {
    if (keyFrame_) keyFrame_(key);
}

void AnimationObserver::PlaySE(const std::string& key) { SoundManager::Instance()->PlaySE(key); }

void AnimationObserver::ActiveFalse() { SetActive(false); }
void AnimationObserver::ActiveTrue() { SetActive(true); }

engine::Animator* LegacyAnimationObserver::cachedAnimator() {
    if (!animator)
        if (auto* a = GetComponent<engine::Animator>()) animator = a->handleAs<engine::Animator>();
    return animator.get();
}

// A real change drops the waiting callback; an ignored repeat leaves it. A state the animator
// lacks still becomes currentKey, so the next Update takes it as ended.
void LegacyAnimationObserver::PlayTransition(const std::string& key, bool force) {
    if (!force && key == currentKey) return;
    onCompleted_ = nullptr;
    currentKey = key;
    if (auto* a = cachedAnimator(); a && a->HasState(key)) a->Play(key);
}

void LegacyAnimationObserver::PlayTransition(const std::string& key, std::function<void()> onCompleted, bool force) {
    // Must come before the callback is stored, because this call clears onCompleted_.
    PlayTransition(key, force);
    onCompleted_ = std::move(onCompleted);
}

void LegacyAnimationObserver::PlayTransition(const std::string& key, std::function<void(const std::string&)> keyFrame,
                                             std::function<void()> onCompleted, bool force) {
    PlayTransition(key, force);
    // Assigned even when null, which removes the earlier key frame function, unlike
    // AnimationObserver::Play.
    keyFrame_ = std::move(keyFrame);
    onCompleted_ = std::move(onCompleted);
}

void LegacyAnimationObserver::Update() {
    if (!onCompleted_ || currentKey.empty()) return;
    auto* a = cachedAnimator();
    // Leaving the state counts as an end just as stopping does, and so does having no animator.
    if (a && a->IsInState(currentKey) && a->IsPlaying()) return;
    engine::Log::Info("AnimationEnd");
    auto done = std::move(onCompleted_);
    onCompleted_ = nullptr;
    // Cleared before the callback runs, so it can start the same key again without force and the
    // key it sets is not wiped afterwards.
    currentKey.clear();
    done();
}

// Unlike the end found by Update, this one keeps currentKey, so repeating the key is still ignored
// without force.
void LegacyAnimationObserver::AnimationEnd() {
    auto done = std::move(onCompleted_);
    onCompleted_ = nullptr;
    if (done) done();
}

void LegacyAnimationObserver::KeyFrame(const std::string& key) {
    if (keyFrame_) keyFrame_(key);
}

LUMIROSE_COMPONENT(LegacyAnimationObserver, "LegacyAnimationObserver") {
    t.base<SystemBehaviour>();
    t.field("animator", &LegacyAnimationObserver::animator);
    t.op("AnimationEnd", &LegacyAnimationObserver::AnimationEnd);
    t.op("KeyFrame", &LegacyAnimationObserver::KeyFrame);
    t.op("ActiveFalse", &LegacyAnimationObserver::ActiveFalse);
    t.op("ActiveTrue", &LegacyAnimationObserver::ActiveTrue);
}

LUMIROSE_COMPONENT(AnimationObserver, "AnimationObserver") {
    t.base<SystemBehaviour>();
    t.field("animator", &AnimationObserver::animator);
    t.op("AnimationEnd", &AnimationObserver::AnimationEnd);
    t.op("KeyFrame", &AnimationObserver::KeyFrame);
    t.op("PlaySE", &AnimationObserver::PlaySE);
    t.op("ActiveFalse", &AnimationObserver::ActiveFalse);
    t.op("ActiveTrue", &AnimationObserver::ActiveTrue);
}

}  // namespace Client::Framework
