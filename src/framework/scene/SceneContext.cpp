#include "framework/scene/SceneContext.h"

#include "framework/scene/Boot.h"
#include "framework/scene/SceneBase.h"

namespace Client::Framework {

SceneContext::~SceneContext() {
    // The boot and the one-time set-up ran for this context; the next one starts them again.
    Boot::Instance()->isInitialized = false;
    SceneBase::ResetForTests();
}

SceneContext& SceneContext::Of(engine::Engine& engine) {
    if (auto* context = dynamic_cast<SceneContext*>(engine.context())) return *context;
    engine.SetContext(std::make_unique<SceneContext>());
    return static_cast<SceneContext&>(*engine.context());
}

}  // namespace Client::Framework
