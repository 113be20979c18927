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

// Requests side by side: each loads one path a frame, a path both ask for (or one that failed) is read
// once, and the callback waits for the longest of them.
TEST_F(ResourceManagerTest, ParallelRequestsShareProgressAndLoadEachPathOnce) {
    engine::Resources::quiet = true;
    auto* rm = ResourceManager::Instance();
    rm->LoadTextAssets({"Texts/Master/RootMaster", "Texts/Master/ItemMaster", "Texts/Master/GachaMaster"});
    rm->LoadTextAssets({"Texts/Nothing/Here", "Texts/Master/ItemMaster"});
    EXPECT_EQ(rm->progress, 5);
    int calls = 0;
    rm->ResourcesLoaded([&] { ++calls; });
    auto loads = [&] {
        std::vector<std::string> lines(log.begin(), log.end());
        std::erase_if(lines, [](const std::string& l) { return l.find("] is ") == std::string::npos; });
        return lines;
    };
    // The first path of each request at once, in the order the requests came; then one a frame each.
    EXPECT_EQ(loads(), (std::vector<std::string>{"[Texts/Master/RootMaster] is loaded", "[Texts/Nothing/Here] is FAILED"}));
    Frames(1);
    EXPECT_EQ(loads().size(), 3u) << "the second request finds ItemMaster loaded by the first";
    Frames(1);
    EXPECT_EQ(calls, 0) << "the longer request is still loading";
    EXPECT_TRUE(rm->IsLoading());
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rm->progress, 0);
    for (const char* path : {"Texts/Master/RootMaster", "Texts/Master/ItemMaster", "Texts/Master/GachaMaster", "Texts/Nothing/Here"}) {
        int lines = 0;
        for (auto& l : log) lines += l.rfind(std::string("[") + path + "] is ", 0) == 0;
        EXPECT_EQ(lines, 1) << path;
    }
    engine::Resources::quiet = false;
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
