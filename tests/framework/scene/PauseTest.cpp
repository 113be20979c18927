#include "engine/core/Process.h"
#include "engine/core/Registry.h"
#include "framework/HeadlessGame.h"
#include "framework/scene/Boot.h"
#include "framework/scene/SceneBase.h"

using namespace Client::Framework;

namespace {
struct CountingScene : SceneBase {
    int suspended = 0, resumed = 0, initialized = 0;
    void Initialize() override { ++initialized; }
    void OnSuspend() override { ++suspended; }
    void OnResume() override { ++resumed; }
};
}  // namespace
LUMIROSE_COMPONENT(CountingScene, "TestCountingScene") {}

class PauseTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        engine::ResetProcess();
        auto context = std::make_unique<SceneContext>();
        context->pauseAll = [this] { ++paused; };
        context->restartAll = [this] { ++restarted; };
        eng->SetContext(std::move(context));
    }
    int paused = 0, restarted = 0;
};

TEST_F(PauseTest, BackgroundPausesTweensAndReturnRestartsThem) {
    auto obj = engine::SceneObject::New("Scene");
    auto* scene = obj->AddComponent<CountingScene>();
    // Returning before the scene started does nothing.
    eng->SetPaused(true);
    eng->SetPaused(false);
    EXPECT_EQ(restarted, 0);
    EXPECT_EQ(scene->resumed, 0);

    // A scene needs some frames to start, and the limit keeps a stuck start from hanging the test.
    for (int i = 0; i < 300 && !scene->started(); ++i) eng->Step();
    ASSERT_TRUE(scene->started());
    EXPECT_EQ(scene->initialized, 1);
    eng->SetPaused(true);
    // Two, because the pause before the start counted as well. Only the return is ignored until
    // the scene has started.
    EXPECT_EQ(paused, 2);
    EXPECT_EQ(scene->suspended, 2);
    eng->SetPaused(false);
    EXPECT_EQ(restarted, 1);
    EXPECT_EQ(scene->resumed, 1);
    EXPECT_EQ(scene->initialized, 1);
}
