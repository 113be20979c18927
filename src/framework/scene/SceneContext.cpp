#include "framework/scene/SceneContext.h"

#include "framework/scene/Boot.h"
#include "framework/scene/SceneBase.h"

namespace Client::Framework {

SceneContext::~SceneContext() {
    if (handedOver_) return;
    // The boot and the one-time set-up ran for this context; the next one starts them again.
    Boot::Instance()->isInitialized = false;
    SceneBase::ResetForTests();
}

void SceneContext::TakeOver(SceneContext& plain) {
    oneTimeSetUp = std::move(plain.oneTimeSetUp);
    firstLaunchDefaults = std::move(plain.firstLaunchDefaults);
    analytics = std::move(plain.analytics);
    pauseAll = std::move(plain.pauseAll);
    restartAll = std::move(plain.restartAll);
    plain.handedOver_ = true;
}

SceneContext& SceneContext::Of(engine::Engine& engine) {
    if (auto* context = dynamic_cast<SceneContext*>(engine.context())) return *context;
    engine.SetContext(std::make_unique<SceneContext>());
    return static_cast<SceneContext&>(*engine.context());
}

}  // namespace Client::Framework
