#include "framework/scene/Boot.h"

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/World.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/ResourceManager.h"
#include "framework/data/LocalizeConfig.h"
#include "framework/data/MasterManager.h"
#include "framework/scene/SceneContext.h"
#include "framework/scene/SceneManager.h"
#include "framework/server/ForceUpdateManager.h"
#include "framework/server/UserIdManager.h"

namespace Client::Framework {
Boot* Boot::Instance() { return &engine::Process().value_or<Boot>(); }

void Boot::ResetForTests() { Instance()->isInitialized = false; }

void Boot::Initialize(const std::string& bundleId, IAnalyticsStage* analytics, std::function<void()> onReady) {
    if (isInitialized) {
        if (onReady) onReady();
        return;
    }
    isInitialized = true;
    // The start-up belongs to no scene: the one that began it may be gone before it ends.
    engine::World::Get().routines().Start(Flow(bundleId, analytics, std::move(onReady)), nullptr);
}

engine::Routine Boot::Flow(std::string bundleId, IAnalyticsStage* analytics, std::function<void()> onReady) {
    engine::Log::SetConsoleEnabled(engine::Log::IsDebugBuild());
    ResourceManager::Instance()->Initialize();
    co_await engine::AwaitCallback([&](auto done) { UserIdManager::Instance()->Initialize(bundleId, done); });
    // With the maker's API set, a version the server no longer accepts stops here at the store alert.
    co_await engine::AwaitCallback([&](auto done) { ForceUpdateManager::CheckAtStartUp(bundleId, done); });
    co_await LoadMaster();
    if (analytics) analytics->Start([] {});
    SceneManager::Instance()->Initialize();
    if (onReady) onReady();
}

void Boot::Resume(std::function<void()> onReady) {
    if (onReady) onReady();
}

engine::Routine Boot::LoadMaster() {
    auto* mm = MasterManager::Instance();
    mm->Initialize();
    engine::Completion<bool> root;
    mm->LoadRootMaster(root.Callback());
    if (!co_await root) {
        engine::Log::Warning("RootMaster could not be loaded; starting without master data");
        co_return;
    }
    bool force = PlayerPrefsEx::GetInt(SystemConfig::Key(SystemConfig::SaveKey::MaterForceUpdated), 0) == 0;
    co_await engine::AwaitCallback([&](auto done) { mm->SyncServer(done, force); });
    PlayerPrefsEx::SetInt(SystemConfig::Key(SystemConfig::SaveKey::MaterForceUpdated), 1);
    // Building every table is a frame's work of its own.
    co_await engine::NextFrame{};
    co_await engine::AwaitCallback([&](auto done) { mm->LoadAll(done); });
    // Labels made before the tables were there translate now.
    AutoLocalizationService::Install(engine::World::Get().engine());
}

}  // namespace Client::Framework
