/*
 * Runs the life cycle of a scene: it waits for the process-wide boot, applies first-launch and
 * one-time set-up, then lets the scene initialise and update. One flag is shared by all scenes in
 * the process and another belongs to the scene; frame updates need both. Pausing and resuming also
 * stop and restart tweens, or use the hooks in the scene context.
 */
#include "framework/scene/SceneBase.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/scene/Boot.h"

namespace Client::Framework {
// Returns a reference into process-wide storage, so set-up done by one scene counts for the next.
bool& SceneBase::initalized_() {
    struct OneTimeSetUp {
        bool ran = false;
    };
    return engine::Process().value_or<OneTimeSetUp>().ran;
}

void SceneBase::ResetForTests() { initalized_() = false; }

void SceneBase::Initialize() { engine::Log::Info("SceneBase.Initalize"); }

void SceneBase::Start() { StartScene(); }

SceneContext& SceneBase::context() const {
    // The engine the scene runs in; a scene object outside any world falls back on the running one.
    auto* e = engine();
    if (!e) e = engine::Engine::Current();
    return SceneContext::Of(*e);
}

void SceneBase::StartScene() {
    // The boot may answer after this scene has gone (a scene load, the game quitting).
    auto& ctx = context();
    // Once the boot has been initialised, it calls back inside this call. Otherwise the answer
    // comes later, and the handle gives null if the scene is gone.
    Boot::Instance()->Initialize(GameConfig::BundleId, ctx.analytics.get(), [self = handleAs<SceneBase>()] {
        if (auto* scene = self.get()) scene->OnReady();
    });
}

void SceneBase::OnReady() {
    // First-launch defaults.
    int startUp = PlayerPrefsEx::GetInt(GameConfig::Key(GameConfig::SaveKey::StartUp), 0) + 1;
    // The count rises with each scene that becomes ready, not once per process. Only the very
    // first, 0 + 1 = 1, applies the defaults below.
    PlayerPrefsEx::SetInt(GameConfig::Key(GameConfig::SaveKey::StartUp), startUp);
    if (startUp == 1) {
        for (auto& step : context().firstLaunchDefaults) step();
        PlayerPrefsEx::SetInt(GameConfig::Key(GameConfig::SaveKey::Vibration), 1);
        PlayerPrefsEx::SetString(SystemConfig::Key(SystemConfig::SaveKey::FirstInstallVersion),
                                 GameConfig::ApplicationVersion());
    }
    // One-time service set-up.
    if (!initalized_()) {
        engine::Time::setTargetFrameRate(60);
        for (auto& step : context().oneTimeSetUp) step();
        // Set after the steps, so a step that throws leaves the set-up to be run again.
        initalized_() = true;
    }
    engine::Log::Info("SceneBase [Initialized]");
    Initialize();
    // Comes last, so OnUpdate does not run before Initialize has finished.
    started_ = true;
}

void SceneBase::Update() {
    if (initalized_() && started_) OnUpdate();
}

// Unlike Update this is not gated, so OnLateUpdate can run before the scene is ready.
void SceneBase::LateUpdate() { OnLateUpdate(); }

void SceneBase::OnApplicationPause(bool paused) {
    if (paused) {
        // A hook replaces the tween pause instead of adding to it, so it has to pause the tweens
        // itself if they should stop.
        if (auto& pauseAll = context().pauseAll)
            pauseAll();
        else if (auto* e = engine())
            e->tweens().PauseAll();
        OnSuspend();
        return;
    }
    // Pausing is handled at any time, but a resume before the scene is ready is ignored; OnReady
    // will still start it.
    if (!started_) return;
    if (auto& restartAll = context().restartAll)
        restartAll();
    else if (auto* e = engine())
        e->tweens().RestartAll();
    if (!initalized_()) {
        StartScene();
    } else {
        Boot::Instance()->Resume([self = handleAs<SceneBase>()] {
            if (auto* scene = self.get()) scene->OnResume();
        });
    }
}

LUMIROSE_COMPONENT(SceneBase, "SceneBase") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
