#include "framework/scene/SceneBase.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/scene/Boot.h"

namespace Client::Framework {
namespace {
struct Hooks {
    std::vector<std::function<void()>> oneTime;
    std::vector<std::function<void()>> firstLaunch;
    std::function<void()> pauseAll, restartAll;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}
}  // namespace

bool SceneBase::initalized_ = false;

void SceneBase::AddOneTimeSetUp(std::function<void()> step) { hooks().oneTime.push_back(std::move(step)); }
void SceneBase::AddFirstLaunchDefault(std::function<void()> step) { hooks().firstLaunch.push_back(std::move(step)); }
void SceneBase::SetTweenControl(std::function<void()> pauseAll, std::function<void()> restartAll) {
    hooks().pauseAll = std::move(pauseAll);
    hooks().restartAll = std::move(restartAll);
}
void SceneBase::ResetForTests() { initalized_ = false; }

void SceneBase::Initialize() { engine::Log::Info("SceneBase.Initalize"); }

void SceneBase::Start() { StartScene(); }

void SceneBase::StartScene() {
    Boot::Instance()->Initialize(GameConfig::BundleId, [this] { OnReady(); });
}

void SceneBase::OnReady() {
    // First-launch defaults.
    int startUp = PlayerPrefsEx::GetInt(GameConfig::Key(GameConfig::SaveKey::StartUp), 0) + 1;
    PlayerPrefsEx::SetInt(GameConfig::Key(GameConfig::SaveKey::StartUp), startUp);
    if (startUp == 1) {
        for (auto& step : hooks().firstLaunch) step();
        PlayerPrefsEx::SetInt(GameConfig::Key(GameConfig::SaveKey::Vibration), 1);
        PlayerPrefsEx::SetString(SystemConfig::Key(SystemConfig::SaveKey::FirstInstallVersion), GameConfig::ApplicationVersion());
    }
    // One-time service set-up.
    if (!initalized_) {
        engine::Time::setTargetFrameRate(60);
        if (auto* e = engine::Engine::Current(); e && !engine::TweenManager::InstalledOn(*e)) engine::TweenManager::Install(*e);
        for (auto& step : hooks().oneTime) step();
        initalized_ = true;
    }
    engine::Log::Info("SceneBase [Initialized]");
    Initialize();
    started_ = true;
}

void SceneBase::Update() {
    if (initalized_ && started_) OnUpdate();
}

void SceneBase::LateUpdate() { OnLateUpdate(); }

void SceneBase::OnApplicationPause(bool paused) {
    if (paused) {
        if (hooks().pauseAll) hooks().pauseAll();
        else engine::TweenManager::Get().PauseAll();
        OnSuspend();
        return;
    }
    if (!started_) return;
    if (hooks().restartAll) hooks().restartAll();
    else engine::TweenManager::Get().RestartAll();
    if (!initalized_) {
        StartScene();
    } else {
        Boot::Instance()->Resume([this] { OnResume(); });
    }
}

LUMIROSE_COMPONENT(SceneBase, "SceneBase") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
