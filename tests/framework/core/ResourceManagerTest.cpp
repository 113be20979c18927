#include "framework/HeadlessGame.h"
#include "engine/core/Registry.h"
#include "framework/core/ObjectPool.h"
#include "framework/core/ResourceManager.h"

using namespace Client::Framework;

class ResourceManagerTest : public HeadlessGame {};

TEST_F(ResourceManagerTest, LoadedCallbackRunsAtOnceWhenIdle) {
    auto* rm = ResourceManager::Instance();
    bool called = false;
    rm->ResourcesLoaded([&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(ResourceManagerTest, OnePathPerFrameAndTwiceRequestedLoadsOnce) {
    auto* rm = ResourceManager::Instance();
    rm->LoadTextAssets({"Texts/Master/RootMaster", "Texts/Master/RootMaster", "Texts/Master/ItemMaster"});
    EXPECT_EQ(rm->progress, 3);
    bool done = false;
    rm->ResourcesLoaded([&] { done = true; });
    EXPECT_FALSE(done);
    Frames(3);
    EXPECT_TRUE(done);
    EXPECT_EQ(rm->progress, 0);
    EXPECT_NE(rm->Get<TextAsset>("Texts/Master/ItemMaster"), nullptr);
    // A kind that does not match answers none.
    EXPECT_EQ(rm->Get<const engine::Template>("Texts/Master/ItemMaster"), nullptr);
    int loadedLines = 0;
    for (auto& l : log) loadedLines += l == "[Texts/Master/RootMaster] is loaded";
    EXPECT_EQ(loadedLines, 1);
}

TEST_F(ResourceManagerTest, FailedLoadIsCachedAndNotRetried) {
    engine::Resources::quiet = true;
    auto* rm = ResourceManager::Instance();
    rm->LoadTextAssets({"Texts/Nothing/Here"});
    Frames(2);
    EXPECT_TRUE(rm->IsGet("Texts/Nothing/Here"));
    EXPECT_EQ(rm->Get<TextAsset>("Texts/Nothing/Here"), nullptr);
    EXPECT_TRUE(Logged("[Texts/Nothing/Here] is FAILED"));
    log.clear();
    rm->LoadTextAssets({"Texts/Nothing/Here"});
    EXPECT_EQ(rm->progress, 0);
    EXPECT_FALSE(Logged("is FAILED"));
    engine::Resources::quiet = false;
}

TEST_F(ResourceManagerTest, PoolReusesOnlyObjectsGivenBack) {
    engine::Template tmpl{"Prefabs/Test/Row", nlohmann::json{{"name", "Row"}}};
    auto* pool = ObjectPool::Instance();
    auto* a = pool->CreateObject(tmpl);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(pool->IsContain(a));

    // Taken out, moved elsewhere and deactivated by hand: not reused.
    auto elsewhere = engine::SceneObject::New("Elsewhere");
    a->SetParent(elsewhere.get());
    a->SetActive(false);
    auto* b = pool->CreateObject(tmpl);
    EXPECT_NE(b, a);

    // Given back: reused, still under the pool until the caller moves it.
    pool->DestroyPool(b);
    EXPECT_FALSE(b->activeSelf());
    auto* c = pool->CreateObject(tmpl);
    EXPECT_EQ(c, b);
    EXPECT_TRUE(c->activeSelf());
    pool->DestroyPool(nullptr);
}
