#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"

namespace Client::Framework {

// The analytics start of the boot: reports ready through its callback (the boot does not wait on it).
class IAnalyticsStage {
public:
    virtual ~IAnalyticsStage() = default;
    virtual void Start(std::function<void()> onReady) = 0;
};

// What the scenes of the frame are handed: the steps the game adds to the boot's one-time set-up and the
// first launch, the analytics stage and the tween control around the background. The game derives its
// own context from this one and installs it on the engine at start-up (Engine::SetContext); tests build
// one with fakes. The services' once-per-process state belongs to it: destroying it starts them afresh.
class SceneContext : public engine::AppContext {
public:
    SceneContext() = default;
    ~SceneContext() override;
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;

    std::vector<std::function<void()>> oneTimeSetUp;         // adverts, sound, owned items
    std::vector<std::function<void()>> firstLaunchDefaults;  // settings of a new installation
    std::unique_ptr<IAnalyticsStage> analytics;              // none: no analytics stage
    // The tween library's pause-all and restart-all when empty.
    std::function<void()> pauseAll, restartAll;

    // The context installed on the engine; a plain one is installed when there is none yet.
    [[nodiscard]] static SceneContext& Of(engine::Engine& engine);

protected:
    // Takes the place of the plain context the scenes installed before this one: its steps and its
    // analytics stage move here, and the boot's state stays as it is (the boot already ran for it).
    void TakeOver(SceneContext& plain);

private:
    bool handedOver_ = false;
};

}  // namespace Client::Framework
