/*
 * Fades the screen through a transition component and asks the world for the next scene once the
 * screen is covered. Load keeps the target name and starts a fade-out; Update drives the current
 * transition each frame, requests the scene when the fade-out ends, and puts the transition away
 * when a fade-in ends. The target name and the current transition outlive the fade-out, so the
 * cover stays up until somebody calls FadeIn.
 */
#include "framework/scene/SceneManager.h"

#include "engine/core/Registry.h"

namespace Client::Framework {

void SceneManager::Awake() {
    // A manager placed in a scene that is not the process's one removes itself.
    if (HasInstance() && instance().get() != this) {
        cachedSceneObject()->Destroy();
        return;
    }
    instance() = handleAs<SceneManager>();
    cachedSceneObject()->DontDestroyOnLoad();
}

void SceneManager::Initialize() {
    GameSingleton<SceneManager>::Initialize();
    if (currentTransition_.get()) return;
    auto* self = cachedSceneObject();
    if (!self) return;
    // An existing child of that name is kept. Otherwise one is built detached and switched off
    // before it gets its parent.
    if (self->Find(DefaultTransitionName)) return;
    auto child = engine::SceneObject::NewDetached(DefaultTransitionName);
    child->AddComponent<ColorFadeTransition>();
    child->SetActive(false);
    child->SetParent(self);
}

SceneTransition* SceneManager::GetTransition(const std::string& transitionName) {
    // A cached handle whose component is gone gives null here, so the child is searched for again.
    if (auto it = transitions_.find(transitionName); it != transitions_.end() && it->second.get())
        return it->second.get();
    auto* self = cachedSceneObject();
    engine::SceneObject* child = self ? self->Find(transitionName) : nullptr;
    // Only a direct child counts; a match deeper in the tree is refused.
    if (!child || child->parent() != self) {
        engine::Log::Warning("[" + transitionName + "]がありません");
        return nullptr;
    }
    child->DontDestroyOnLoad();
    auto* tr = child->GetComponent<SceneTransition>();
    if (!tr) return nullptr;
    transitions_[transitionName] = tr->handleAs<SceneTransition>();
    return tr;
}

void SceneManager::Load(const std::string& targetScene, float fade_time, const std::string& transitionName) {
    targetSceneName_ = targetScene;
    // A second Load during a fade-out starts no new fade: it swaps the target and requests it at
    // once.
    if (steped_ == Step::FadeOut) {
        if (auto* w = world()) w->RequestLoadScene(targetSceneName_);
        return;
    }
    FadeOut(fade_time, transitionName);
}

void SceneManager::StartFade(Step direction, float fade_time, const std::string& transitionName) {
    auto* current = currentTransition_.get();
    auto* next = GetTransition(transitionName);
    if (current && current != next) {
        current->SetActive(false);
        currentTransition_.reset();
    }
    // Without a transition no fade starts and step_ keeps its value.
    if (!next) return;
    currentTransition_ = next->handleAs<SceneTransition>();
    next->SetActive(true);
    if (direction == Step::FadeOut)
        next->StartFadeOut(fade_time);
    else
        next->StartFadeIn(fade_time);
    step_ = steped_ = direction;
}

void SceneManager::FadeOut(float fade_time, const std::string& transitionName) {
    StartFade(Step::FadeOut, fade_time, transitionName);
}

void SceneManager::FadeIn(float fade_time, const std::string& transitionName) {
    if (auto* current = currentTransition_.get()) {
        auto* obj = current->cachedSceneObject();
        engine::Log::Info(std::string("FadeIn:") + (obj && obj->activeSelf() ? "True" : "False"));
    }
    StartFade(Step::FadeIn, fade_time, transitionName);
}

bool SceneManager::IsFading() const {
    auto* t = currentTransition_.get();
    return t && t->IsFading();
}

void SceneManager::Update() {
    auto* t = currentTransition_.get();
    if (step_ == Step::FadeOut && t) {
        t->OnFadeOut();
        if (t->IsFading()) return;
        // The name is empty for a fade-out that no Load began, and then no scene is requested.
        if (!targetSceneName_.empty())
            if (auto* w = world()) w->RequestLoadScene(targetSceneName_);
        step_ = steped_ = Step::Idle;
    } else if (step_ == Step::FadeIn && t) {
        t->OnFadeIn();
        if (t->IsFading()) return;
        t->SetActive(false);
        step_ = steped_ = Step::Idle;
        currentTransition_.reset();
        targetSceneName_.clear();
    }
}

LUMIROSE_COMPONENT(SceneManager, "SceneManager") {
    t.base<SystemBehaviour>();
    t.op("Load", &SceneManager::LoadWithFade);
}

}  // namespace Client::Framework
