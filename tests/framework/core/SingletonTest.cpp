/*
 * Checks how long singletons and delayed calls live, using a headless engine whose scene is
 * unloaded in the middle of a test. A GameSingleton must come back as the same object after the
 * unload, while a SceneSingleton is made and initialised anew for the next scene. DeferredCall is
 * stepped frame by frame to see when callbacks run, and SceneGraph is checked for finding children
 * by name and moving objects under them.
 */
#include "framework/HeadlessGame.h"
#include "engine/core/Registry.h"
#include "framework/core/DeferredCall.h"
#include "framework/core/SceneGraph.h"
#include "framework/core/Singleton.h"

using namespace Client::Framework;

namespace {
struct ProcessManager : GameSingleton<ProcessManager> {
    int value = 0;
};
struct SceneService : SceneSingleton<SceneService> {
    int initializeCount = 0;
    // Counts the calls, so a second run on the same object would show as 2.
    void Initialize() override { ++initializeCount; }
};
}  // namespace

LUMIROSE_COMPONENT(ProcessManager, "TestProcessManager") { t.field("value", &ProcessManager::value); }
LUMIROSE_COMPONENT(SceneService, "TestSceneService") {}

class SingletonTest : public HeadlessGame {};

TEST_F(SingletonTest, ProcessManagerPlacedInSceneIsUsedAndKeptAcrossLoads) {
    auto obj = engine::SceneObject::New("Placed");
    obj->AddComponent<ProcessManager>()->value = 7;
    auto* found = ProcessManager::Instance();
    EXPECT_EQ(found->value, 7);
    EXPECT_TRUE(Logged("create SingletonBehaviour<"));
    eng->world().UnloadScene();
    Frames(1);
    // The same pointer with its value still 7 shows that the placed object itself outlived the
    // scene, not a copy made later.
    ASSERT_EQ(ProcessManager::Instance(), found);
    EXPECT_EQ(ProcessManager::Instance()->value, 7);
}

TEST_F(SingletonTest, SceneManagerIsFreshAndInitialisedOncePerScene) {
    auto* first = SceneService::Instance();
    EXPECT_EQ(first->initializeCount, 1);
    EXPECT_EQ(SceneService::Instance(), first);
    EXPECT_TRUE(Logged(" is nothing"));
    eng->world().UnloadScene();
    auto* second = SceneService::Instance();
    EXPECT_NE(second, nullptr);
    // A count of 1 marks a new object. The two pointers are not compared, since a new object may
    // land at the freed address.
    EXPECT_EQ(second->initializeCount, 1);
}

TEST_F(SingletonTest, PlainSingletonIsOneObject) {
    struct Plain { int n = 0; };
    EXPECT_EQ(Singleton<Plain>::Instance(), Singleton<Plain>::Instance());
}

TEST_F(SingletonTest, DeferredCalls) {
    int ran = 0;
    // Zero or negative waits run at once and hand back no routine.
    for (float s : {0.0f, -1.0f}) {
        auto h = DeferredCall::CallWaitForSeconds(s, [&] { ++ran; });
        EXPECT_TRUE(h.empty());
    }
    EXPECT_EQ(ran, 2);

    int oneFrame = 0;
    DeferredCall::CallWaitForOneFrame([&] { ++oneFrame; });
    EXPECT_EQ(oneFrame, 0);
    Frames(1);
    EXPECT_EQ(oneFrame, 1);

    int later = 0, stopped = 0;
    DeferredCall::CallWaitForSeconds(0.5f, [&] { ++later; });
    auto h = DeferredCall::CallWaitForSeconds(0.5f, [&] { ++stopped; });
    DeferredCall::CallStopWait(h);
    // Stopping an empty handle, such as the one a zero wait returns, must do nothing.
    DeferredCall::CallStopWait({});
    // Half a second is 30 frames at 60 a second, so the call is still waiting after 29 and has run
    // after 31. The spare frame keeps the check off the exact boundary, where rounding could
    // decide.
    Frames(29);
    EXPECT_EQ(later, 0);
    Frames(2);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(stopped, 0);
    // The host survives a scene change and keeps its routines.
    DeferredCall::CallWaitForOneFrame([&] { ++later; });
    eng->world().UnloadScene();
    Frames(2);
    EXPECT_EQ(later, 2);
}

TEST_F(SingletonTest, SceneGraphLayers) {
    auto root = engine::SceneObject::New("Layers");
    for (const char* n : {"UI", "Effects", "UI"}) engine::SceneObject::NewDetached(n)->SetParent(root.get());
    auto* graph = root->AddComponent<SceneGraph>();
    EXPECT_NE(graph->Get("UI"), nullptr);
    // Two children are called UI; the first one, at index 0, is the layer that counts, and the
    // clash is logged.
    EXPECT_EQ(graph->Get("UI"), root->child(0));
    EXPECT_EQ(graph->Get("Nothing"), nullptr);
    EXPECT_TRUE(Logged("SceneGraph内に同一名[UI]が存在します"));
    auto stray = engine::SceneObject::New("Stray");
    graph->AddObject("Effects", stray.get());
    EXPECT_EQ(stray->parent(), root->child(1));
    auto other = engine::SceneObject::New("Other");
    graph->AddObject("Missing", other.get());
    // An unknown layer name leaves the object where it was, without a parent.
    EXPECT_EQ(other->parent(), nullptr);
}
