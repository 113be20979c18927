/*
 * Tests scene changes with their colour fade, and the small state machine used beside them. A stub
 * scene builder records each name it is asked to load, so the tests can tell when a load happens
 * relative to the fade. Time moves only through Frames and Seconds, which makes the fade's length
 * checkable.
 */
#include "framework/HeadlessGame.h"
#include "framework/scene/SceneFSM.h"
#include "framework/scene/SceneManager.h"

using namespace Client::Framework;

class SceneManagerTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        // Two tiny scenes that only name themselves.
        eng->world().SetSceneBuilder([this](const std::string& name, engine::World&) {
            loads.push_back(name);
            engine::SceneObject::New(name + "Root");
            return true;
        });
        sm = SceneManager::Instance();
        sm->Initialize();
    }
    std::vector<std::string> loads;
    SceneManager* sm = nullptr;
};

TEST_F(SceneManagerTest, LoadWhileIdleFadesOutThenLoadsAndStaysOpaque) {
    sm->Load("Next");
    Frames(1);
    EXPECT_TRUE(sm->IsFading());
    // With the frame above, about 0.47 seconds have passed and the fade still runs. After another
    // 0.1 it has ended and the scene is loaded.
    Seconds(0.45);
    EXPECT_TRUE(loads.empty());
    Seconds(0.1);
    ASSERT_EQ(loads, std::vector<std::string>{"Next"});
    auto* fade = dynamic_cast<ColorFadeTransition*>(sm->GetTransition("ColorFadeTransition"));
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->fadeAlpha, 1.0f);
    EXPECT_EQ(sm->step(), SceneManager::Step::Idle);
    // The manager is idle yet keeps the target name, and the screen stays covered until FadeIn is
    // called. The name is cleared when that fade ends.
    EXPECT_EQ(sm->targetSceneName(), "Next");
    Frames(10);
    EXPECT_FLOAT_EQ(fade->fadeAlpha, 1.0f);

    sm->FadeIn();
    EXPECT_TRUE(Logged("FadeIn:True"));
    Seconds(0.6);
    EXPECT_EQ(sm->step(), SceneManager::Step::Idle);
    EXPECT_EQ(sm->targetSceneName(), "");
    EXPECT_FALSE(fade->cachedSceneObject()->activeSelf());
}

TEST_F(SceneManagerTest, LoadDuringFadeOutLoadsAtOnceAndAgainWhenItEnds) {
    sm->Load("A");
    Frames(5);
    // A second request during the fade replaces the target and loads at once. The end of the fade
    // loads the target again, so B is loaded twice and A not at all.
    sm->Load("B");
    Frames(1);
    EXPECT_EQ(loads, std::vector<std::string>{"B"});
    Seconds(0.6);
    EXPECT_EQ(loads, (std::vector<std::string>{"B", "B"}));
}

TEST_F(SceneManagerTest, NegativeFadeTimeKeepsThePreviousLength) {
    auto* t = sm->GetTransition("ColorFadeTransition");
    t->StartFadeOut(0.8f);
    // A negative length keeps the 0.8 set by the fade-out but still restarts the clock at 0.
    t->StartFadeIn(-1);
    EXPECT_FLOAT_EQ(t->TargetTime, 0.8f);
    EXPECT_FLOAT_EQ(t->CurrentTime, 0.0f);
    EXPECT_EQ(sm->GetTransition("NoSuchFade"), nullptr);
    EXPECT_TRUE(Logged("[NoSuchFade]がありません"));
}

TEST_F(SceneManagerTest, StateMachine) {
    struct Owner {};
    struct Recorder : FSMState<Owner> {
        std::vector<std::string>* out;
        explicit Recorder(std::vector<std::string>* o) : out(o) {}
        void OnStart(std::any) override { out->push_back("start " + stateName); }
        void OnUpdate() override { out->push_back("update " + stateName); }
        void OnDestroy() override { out->push_back("end " + stateName); }
    };
    Owner owner;
    // Declared before the machine, so it outlives the states that write to it.
    std::vector<std::string> seen;
    SceneFSMController<Owner> fsm(&owner);
    fsm.RegisterState("Init", std::make_unique<Recorder>(&seen));
    auto* idle = fsm.RegisterState("Idle", std::make_unique<Recorder>(&seen));
    // Mistakes are logged, never thrown (the machine runs inside frame callbacks).
    EXPECT_EQ(fsm.RegisterState("Idle", std::make_unique<Recorder>(&seen)), idle);
    EXPECT_TRUE(Logged("state registered twice: Idle"));
    EXPECT_NO_THROW(fsm.ChangeState("Nowhere"));
    EXPECT_TRUE(Logged("no state named Nowhere"));
    // An unknown name leaves the machine as it was, here without a current state.
    EXPECT_EQ(fsm.CurrentState, nullptr);
    fsm.ChangeState("Init");
    fsm.OnUpdate();
    fsm.ChangeState("Idle");
    fsm.RevertToPreviousState();
    // The old state ends before the new one starts, and going back to Init runs its OnStart again.
    EXPECT_EQ(seen, (std::vector<std::string>{"start Init", "update Init", "end Init", "start Idle", "end Idle", "start Init"}));
    EXPECT_EQ(fsm.CurrentState->entity, &owner);
}
