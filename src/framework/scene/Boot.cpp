#include "framework/scene/Boot.h"

#include "engine/core/Log.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/ResourceManager.h"
#include "framework/data/MasterManager.h"
#include "framework/scene/SceneContext.h"
#include "framework/scene/SceneManager.h"
#include "framework/server/UserIdManager.h"

namespace Client::Framework {
Boot* Boot::Instance() {
    static Boot* instance = new Boot();
    return instance;
}

void Boot::ResetForTests() { Instance()->isInitialized = false; }

void Boot::Initialize(const std::string& bundleId, IAnalyticsStage* analytics, std::function<void()> onReady) {
    if (isInitialized) {
        if (onReady) onReady();
        return;
    }
    isInitialized = true;
    engine::Log::SetConsoleEnabled(engine::Log::IsDebugBuild());
    ResourceManager::Instance()->Initialize();
    UserIdManager::Instance()->Initialize(bundleId, [this, analytics, onReady] {
        LoadMaster([analytics, onReady] {
            if (analytics) analytics->Start([] {});
            SceneManager::Instance()->Initialize();
            if (onReady) onReady();
        });
    });
}

void Boot::Resume(std::function<void()> onReady) {
    if (onReady) onReady();
}

void Boot::LoadMaster(std::function<void()> onComplete) {
    auto* mm = MasterManager::Instance();
    mm->Initialize();
    mm->LoadRootMaster([mm, onComplete](bool ok) {
        if (!ok) {
            engine::Log::Warning("RootMaster could not be loaded; starting without master data");
            if (onComplete) onComplete();
            return;
        }
        bool force = PlayerPrefsEx::GetInt(SystemConfig::Key(SystemConfig::SaveKey::MaterForceUpdated), 0) == 0;
        mm->SyncServer(
            [mm, onComplete] {
                PlayerPrefsEx::SetInt(SystemConfig::Key(SystemConfig::SaveKey::MaterForceUpdated), 1);
                mm->LoadAll([onComplete] {
                    if (onComplete) onComplete();
                });
            },
            force);
    });
}

}  // namespace Client::Framework
