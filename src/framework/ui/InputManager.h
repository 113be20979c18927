#pragma once
#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/core/Singleton.h"

namespace Client::Framework {

// One view of the player's touches, or of the mouse on a desktop: the touch count, the first touch's
// phase, positions and movement, a tap flag that is true for one frame, and a pinch detector. On the
// desktop, left shift held with vertical mouse movement pinches, and so does the trackpad's pinch.
class InputManager : public GameSingleton<InputManager> {
public:
    static constexpr int MouseClickLeft = 0, MouseClickRight = 1, MouseClickMiddle = 2, MouseButtonCount = 3;
    enum class TapState { None = 0, Press = 1 };
    enum class Pinch { None = 0, In = 1, Out = 2, Idle = 3 };
    enum class PinchState { None = 0, Move = 1 };
    enum class Touch { None = 0, Began = 1, Moved = 2, Stationary = 3, Ended = 4 };

    float TapMoveLimit = 0.2f;      // per frame, in the units of GetTouchDeltaPosition
    float TapPressInterval = 0.5f;  // seconds
    float pinchStartDetection = 25.0f;
    float pinchMoveDetection = 5.0f;

    [[nodiscard]] bool tap() const { return tap_; }
    [[nodiscard]] Pinch pinchPhase() const { return pinchPhase_; }
    [[nodiscard]] float pinchDeltaDistance() const { return pinchDeltaDistance_; }
    [[nodiscard]] float pinchDistance() const { return pinchDistance_; }
    [[nodiscard]] TapState tapState() const { return tapState_; }

    [[nodiscard]] int touchCount() const;
    [[nodiscard]] Touch phase() const;
    [[nodiscard]] engine::Vec2 position() const { return GetTouchPosition(0); }
    [[nodiscard]] engine::Vec2 GetTouchPosition(int index) const;
    [[nodiscard]] engine::Vec2 deltaPosition() const { return GetTouchDeltaPosition(0); }
    [[nodiscard]] engine::Vec2 GetTouchDeltaPosition(int index) const;
    // On the portrait canvas world and screen coincide, so the camera is the canvas itself.
    [[nodiscard]] engine::Vec2 GetTouchScreenPosition(int index = 0) const { return GetTouchPosition(index); }
    // The object drawn front-most under touch 0 that takes hits, or none. The screen is flat, so the
    // 3D and 2D picks are the same pick.
    [[nodiscard]] engine::SceneObject* GetTouchObject() const;
    [[nodiscard]] engine::SceneObject* GetTouch2DObject() const { return GetTouchObject(); }

    void Update() override;
    // Runs the tap and pinch checks with a given frame time (Update uses the frame's own).
    void Step(float dt);

private:
    [[nodiscard]] bool UsesTouches() const;
    void TapCheck(float dt);
    void PinchCheck();
    void PinchUpdate(float d);

    bool tap_ = false;
    TapState tapState_ = TapState::None;
    float tapPressTime_ = 0;
    Pinch pinchPhase_ = Pinch::None;
    PinchState pinchState_ = PinchState::None;
    float pinchDeltaDistance_ = 0;
    float pinchDistance_ = 0;
    float gestureDistance_ = 0;
};

// Begin/move/end actions for touches that land on its object's rectangle and on nothing in front of it.
class SpriteTouchEvent : public SystemBehaviour {
public:
    std::function<void()> onTouchBegan, onTouchMove, onTouchEnd;
    void Update() override;
};

// The platform's back key (Escape, and the mouse's back button): runs a replaceable action. While a
// dialog is open the key belongs to the dialog.
class AndroidBackKey : public SceneSingleton<AndroidBackKey> {
public:
    std::function<void()> onPress;
    void Set(std::function<void()> action);
    void Reset() { onPress = nullptr; }
    void Update() override;
};

}  // namespace Client::Framework
