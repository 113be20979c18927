// Quitting while the master tables are still downloading: the pending downloads end while everything
// their callbacks reach is still there, and a scene that is gone is not called back by the boot.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Process.h"
#include "engine/core/Registry.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpTestServer.h"
#include "framework/HeadlessGame.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"
#include "framework/scene/Boot.h"
#include "framework/scene/SceneBase.h"

using namespace Client::Framework;

#if LUMIROSE_HAVE_TEST_SERVER
namespace {

// Answers the root master at once and holds every table until released (or two seconds have passed).
class SlowMasterServer {
public:
    SlowMasterServer() {
        server_.server().Get("/master/get_rootmaster.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"([{"id":1,"masterName":"ItemMaster","version":3},{"id":2,"masterName":"GachaMaster","version":1}])",
                            "application/json");
        });
        server_.server().Get("/master/get_master.php", [this](const httplib::Request&, httplib::Response& res) {
            ++asked;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!released && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("[]", "application/json");
        });
    }
    ~SlowMasterServer() { released = true; }
    bool Start() { return server_.Start(); }
    std::string Url() { return server_.Url("/master/"); }
    std::atomic<int> asked{0};
    std::atomic<bool> released{false};

private:
    engine::test::HttpTestServer server_;
};

struct WatchedScene : SceneBase {
    static int& readied() {
        static int n = 0;
        return n;
    }
    void Initialize() override { ++readied(); }
};

}  // namespace
LUMIROSE_COMPONENT(WatchedScene, "TestWatchedScene") { t.base<SceneBase>(); }

class QuitDuringSyncTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        engine::ResetProcess();
        WatchedScene::readied() = 0;
        ASSERT_TRUE(server.Start());
        engine::Settings::Set("master.serverMode", "Server");
        engine::Settings::Set("master.serverUrl", server.Url());
    }
    void TearDown() override {
        server.released = true;
        engine::Settings::Set("master.serverMode", "Local");
        engine::Settings::Set("master.serverUrl", "");
        HeadlessGame::TearDown();
        engine::ResetProcess();
    }
    SlowMasterServer server;
};

TEST_F(QuitDuringSyncTest, QuittingWhileTablesDownloadEndsThemSafely) {
    auto obj = engine::SceneObject::New("Scene");
    obj->AddComponent<WatchedScene>();
    ASSERT_TRUE(RunUntil([&] { return server.asked >= 1 && Logged("Sync Master: GachaMaster"); }));
    // The game quits with both downloads open: the sync routine and its scene go with the world.
    eng->RequestQuit();
    eng.reset();
    EXPECT_EQ(WatchedScene::readied(), 0);
    EXPECT_TRUE(Logged("could not be stored"));
}

TEST_F(QuitDuringSyncTest, ASceneGoneBeforeTheBootEndsIsNotCalledBack) {
    auto obj = engine::SceneObject::New("Scene");
    obj->AddComponent<WatchedScene>();
    ASSERT_TRUE(RunUntil([&] { return server.asked >= 1; }));
    eng->world().DestroyNow(obj.get());
    server.released = true;
    ASSERT_TRUE(RunUntil([&] {
        return Logged("Load Master from Server:GachaMaster") || Logged("Master[GachaMaster] could not be stored");
    }));
    Seconds(1);  // the boot goes on to its end
    EXPECT_EQ(WatchedScene::readied(), 0);
    EXPECT_FALSE(Logged("SceneBase [Initialized]"));
}

#endif
