// The analytics start-up: an answer from another thread only sets flags; the frame step finishes the
// start on the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/sdk/Analytics.h"
#include "engine/sdk/Sdk.h"
#include "framework/HeadlessGame.h"
#include "framework/analytics/FirebaseAnaliticsManager.h"

using namespace Client::Framework;

namespace {

class FirebaseAnaliticsManagerTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        // The services are installed on the engine that the base SetUp has just made, so this call
        // has to come second.
        engine::sdk::InstallAll(*eng);
    }
};

TEST_F(FirebaseAnaliticsManagerTest, AWorkerThreadsAnswerIsFinishedOnTheMainThread) {
    auto* a = FirebaseAnaliticsManager::Instance();
    std::thread::id ranOn;
    int runs = 0;
    a->Initialize([&] {
        ranOn = std::this_thread::get_id();
        ++runs;
    });
    EXPECT_EQ(a->step, FirebaseAnaliticsManager::Step::Initalizeing);
    std::thread worker([a] { a->OnDependencyResult(engine::sdk::DependencyStatus::Available); });
    // Joining first means the fields are read after the worker has ended. No frame has been
    // stepped yet, so initialized can already be true while the callback has still not run.
    worker.join();
    EXPECT_TRUE(a->initialized);
    EXPECT_EQ(runs, 0);  // nothing ran on the worker
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(a->step, FirebaseAnaliticsManager::Step::Initialized);
    EXPECT_TRUE(Logged("[Analitics] LogEvent key:app_open"));
    // Further frames must not finish the start a second time, so runs stays at 1.
    Frames(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(FirebaseAnaliticsManagerTest, EventsBeforeTheStartAreDropped) {
    // Initialize is not called here. The data folder is new for this test, so no earlier run can
    // have left the file.
    auto* a = FirebaseAnaliticsManager::Instance();
    a->SetProgress(3);
    a->LogEvent("tap");
    EXPECT_TRUE(Logged("[Analitics] result failed"));
    EXPECT_FALSE(std::filesystem::exists(dataDir / "analytics.jsonl"));
}

}  // namespace
