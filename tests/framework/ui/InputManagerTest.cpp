// Touches and the mouse seen through one view: tap, pinch, the desktop stand-ins and the back key.
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "framework/HeadlessGame.h"
#include "framework/ui/InputManager.h"

using namespace Client::Framework;
using engine::Input;
using Phase = engine::Touch::Phase;

class InputManagerTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        Input::Reset();
        im = InputManager::Instance();
        im->TapMoveLimit = 0.2f;
        im->TapPressInterval = 0.5f;
    }
    // One frame of input: what the frame starts with, then what arrives, then the checks.
    template <class Fn>
    void Frame(Fn&& arrive, float dt = 1.0f / 60) {
        Input::BeginFrame();
        arrive();
        im->Step(dt);
    }
    InputManager* im = nullptr;
};

TEST_F(InputManagerTest, TapIsTrueForTheOneFrameOfTheRelease) {
    Frame([] { Input::InjectTouch(1, {100, 100}, Phase::Began); });
    EXPECT_FALSE(im->tap());
    EXPECT_EQ(im->phase(), InputManager::Touch::Began);
    Frame([] {});
    EXPECT_EQ(im->phase(), InputManager::Touch::Stationary);
    Frame([] { Input::InjectTouch(1, {100, 100}, Phase::Ended); });
    EXPECT_TRUE(im->tap());
    Frame([] {});
    EXPECT_FALSE(im->tap());
    EXPECT_EQ(im->touchCount(), 0);
    EXPECT_EQ(im->phase(), InputManager::Touch::None);

    // Moving past the limit in one frame (0.2 = 20 pixels) is no tap, nor is a press held too long.
    Frame([] { Input::InjectTouch(2, {100, 100}, Phase::Began); });
    Frame([] { Input::InjectTouch(2, {125, 100}, Phase::Moved); });
    Frame([] { Input::InjectTouch(2, {125, 100}, Phase::Ended); });
    EXPECT_FALSE(im->tap());
    Frame([] { Input::InjectTouch(3, {100, 100}, Phase::Began); });
    Frame([] {}, 0.6f);
    Frame([] { Input::InjectTouch(3, {100, 100}, Phase::Ended); });
    EXPECT_FALSE(im->tap());
}

TEST_F(InputManagerTest, TwoFingerPinch) {
    Frame([] { Input::InjectTouch(1, {100, 500}, Phase::Began); });
    Frame([] { Input::InjectTouch(2, {200, 500}, Phase::Began); });
    EXPECT_FLOAT_EQ(im->pinchDeltaDistance(), 0);
    struct Step { float secondX; InputManager::Pinch phase; float delta; };
    // Distance 100 → 130 (apart: In, −30) → 133 (Idle, 0) → 123 (Idle, +10) → 93 (together: Out, +30).
    for (auto s : {Step{230, InputManager::Pinch::In, -30}, Step{233, InputManager::Pinch::Idle, 0},
                   Step{223, InputManager::Pinch::Idle, 10}, Step{193, InputManager::Pinch::Out, 30}}) {
        Frame([&] { Input::InjectTouch(2, {s.secondX, 500}, Phase::Moved); });
        EXPECT_EQ(im->pinchPhase(), s.phase) << s.secondX;
        EXPECT_NEAR(im->pinchDeltaDistance(), s.delta, 1e-3) << s.secondX;
    }
    // Both fingers gone.
    Input::Reset();
    im->Step(1.0f / 60);
    EXPECT_FLOAT_EQ(im->pinchDeltaDistance(), 0);
    EXPECT_EQ(im->pinchPhase(), InputManager::Pinch::Out) << "the phase keeps its last value";
}

TEST_F(InputManagerTest, MouseButtonsShiftPinchAndTrackpad) {
    // The right button alone: two touches, moving.
    Frame([] { Input::InjectMouseButton(1, true); });
    EXPECT_EQ(im->touchCount(), 2);
    EXPECT_EQ(im->phase(), InputManager::Touch::Began);
    Frame([] {});
    EXPECT_EQ(im->touchCount(), 2);
    EXPECT_EQ(im->phase(), InputManager::Touch::Moved);
    Frame([] { Input::InjectMouseButton(1, false); });
    EXPECT_EQ(im->phase(), InputManager::Touch::Ended);
    Frame([] {});
    EXPECT_EQ(im->touchCount(), 0);

    // Left shift and the pointer moving 40 pixels up: the pinch's "apart".
    Frame([] {
        Input::InjectPointerMove({300, 500});
        Input::InjectKeyHeld(engine::Key::LeftShift, true);
    });
    Frame([] { Input::InjectPointerMove({300, 540}); });
    EXPECT_EQ(im->pinchPhase(), InputManager::Pinch::In);
    EXPECT_FLOAT_EQ(im->pinchDeltaDistance(), -40);
    Frame([] { Input::InjectKeyHeld(engine::Key::LeftShift, false); });
    EXPECT_FLOAT_EQ(im->pinchDistance(), 0);

    // The trackpad's pinch: fingers closing by 5 % of the diagonal.
    Frame([] { Input::InjectPinchGesture(-0.05f); });
    EXPECT_EQ(im->pinchPhase(), InputManager::Pinch::Out);
    EXPECT_GT(im->pinchDeltaDistance(), 25);
}

TEST_F(InputManagerTest, BackKeyRunsTheSceneActionOnlyWhenSet) {
    auto* back = AndroidBackKey::Instance();
    int pressed = 0;
    eng->SetAutomation([&] {
        if (engine::Time::frameCount() % 2 == 0) Input::InjectKey(engine::Key::Escape);
    });
    Frames(4);
    EXPECT_EQ(pressed, 0);
    back->Set([&] { ++pressed; });
    Frames(4);
    EXPECT_EQ(pressed, 2);
    back->Reset();
    Frames(4);
    EXPECT_EQ(pressed, 2);
}
