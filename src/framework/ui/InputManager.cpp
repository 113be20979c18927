/*
 * Turns raw touch, mouse and trackpad input into a single touch view, and derives taps and pinches
 * from it once per frame. Real touches take precedence; the mouse stands in when there are none.
 * Update feeds the frame time to Step, which runs two small state machines, one for the tap and
 * one for the pinch. SpriteTouchEvent polls that view for its own rectangle, while AndroidBackKey
 * stores an action that the dialog code calls.
 */
#include "framework/ui/InputManager.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/DialogManager.h"

namespace Client::Framework {
namespace {
using engine::Input;

float length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

InputManager::Touch mapPhase(engine::Touch::Phase p) {
    switch (p) {
        case engine::Touch::Phase::Began:
            return InputManager::Touch::Began;
        case engine::Touch::Phase::Moved:
            return InputManager::Touch::Moved;
        case engine::Touch::Phase::Stationary:
            return InputManager::Touch::Stationary;
        case engine::Touch::Phase::Ended:
            return InputManager::Touch::Ended;
    }
    return InputManager::Touch::None;
}

// Counts the release frame as active too. Otherwise touchCount would already be 0 there, phase
// would report None instead of Ended, and a mouse tap could never complete.
bool buttonActive(int b) {
    return Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b) || Input::GetMouseButton(b);
}
}  // namespace

bool InputManager::UsesTouches() const { return Input::touchCount() > 0; }

// For the mouse the result is the lowest active button's index plus one: left gives 1, right 2,
// middle 3. Since TapCheck wants exactly 1, only the left button starts a tap.
int InputManager::touchCount() const {
    if (UsesTouches()) return Input::touchCount();
    for (int b = 0; b < MouseButtonCount; ++b)
        if (buttonActive(b)) return b + 1;
    return 0;
}

InputManager::Touch InputManager::phase() const {
    if (UsesTouches()) return mapPhase(Input::touches().front().phase);
    if (touchCount() == 0) return Touch::None;
    // Press and release are tested before the held state, so those frames aren't reported as
    // Moved. A held mouse button is Moved even when the pointer rests, and the middle button alone
    // gives None.
    for (int b : {MouseClickLeft, MouseClickRight}) {
        if (Input::GetMouseButtonDown(b)) return Touch::Began;
        if (Input::GetMouseButtonUp(b)) return Touch::Ended;
        if (Input::GetMouseButton(b)) return Touch::Moved;
    }
    return Touch::None;
}

// The mouse has one position, so the index matters for touches only; an index out of range gives
// the zero vector.
engine::Vec2 InputManager::GetTouchPosition(int index) const {
    if (UsesTouches()) {
        auto& t = Input::touches();
        return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)].position
                                                                : engine::Vec2{};
    }
    return touchCount() > 0 ? Input::mousePosition() : engine::Vec2{};
}

engine::Vec2 InputManager::GetTouchDeltaPosition(int index) const {
    if (UsesTouches()) {
        auto& t = Input::touches();
        if (index < 0 || index >= static_cast<int>(t.size())) return {};
        auto d = t[static_cast<size_t>(index)].delta;
        return {d.x * 0.01f, d.y * 0.01f};
    }
    if (touchCount() == 0) return {};
    auto d = Input::mouseDelta();
    // The mouse counts a quarter as much as a finger: a move of 40 gives 0.4 by touch but 0.1 by
    // mouse. Against the default TapMoveLimit of 0.2, a tap is lost at 20 units in a frame by
    // touch and 80 by mouse.
    return {d.x * 0.01f * 0.25f, d.y * 0.01f * 0.25f};
}

engine::SceneObject* InputManager::GetTouchObject() const {
    auto* e = engine();
    if (!e || touchCount() == 0) return nullptr;
    auto* g = e->canvas().Raycast(GetTouchScreenPosition(0));
    return g ? g->sceneObject() : nullptr;
}

void InputManager::Update() { Step(engine::Time::deltaTime()); }

void InputManager::Step(float dt) {
    TapCheck(dt);
    PinchCheck();
}

// Clears the flag first, which is what limits a tap to one frame. A press then ends in one of two
// ways: too large a move in a single frame drops it, or the release decides by time. With the
// default interval of 0.5, a release after 0.3 seconds is a tap and one after 0.6 is not.
void InputManager::TapCheck(float dt) {
    tap_ = false;
    Touch p = phase();
    if (tapState_ == TapState::None) {
        if (touchCount() == 1 && p == Touch::Began) {
            tapState_ = TapState::Press;
            tapPressTime_ = 0;
        }
        return;
    }
    tapPressTime_ += dt;
    if (p == Touch::Moved) {
        if (length(GetTouchDeltaPosition(0)) >= TapMoveLimit) tapState_ = TapState::None;
    } else if (p == Touch::Ended) {
        if (tapPressTime_ <= TapPressInterval) tap_ = true;
        tapState_ = TapState::None;
    }
}

// The difference is old minus new, so a growing distance is negative and means In. With the
// default limits, 200 to 230 gives -30 and In; 200 to 190 gives 10, which is Idle but keeps its
// value; 200 to 197 gives 3, which is Idle and zeroed.
void InputManager::PinchUpdate(float d) {
    pinchDeltaDistance_ = pinchDistance_ - d;
    pinchDistance_ = d;
    if (std::fabs(pinchDeltaDistance_) > pinchStartDetection) {
        pinchPhase_ = pinchDeltaDistance_ < 0 ? Pinch::In : Pinch::Out;
    } else {
        pinchPhase_ = Pinch::Idle;
        if (std::fabs(pinchDeltaDistance_) < pinchMoveDetection) pinchDeltaDistance_ = 0;
    }
}

// Three sources share one state, tried in order: two touches, the trackpad, then shift with the
// mouse. Each starts by storing a baseline distance, so the first difference isn't measured
// against an older pinch.
void InputManager::PinchCheck() {
    if (UsesTouches()) {
        auto& t = Input::touches();
        if (pinchState_ == PinchState::None) {
            if (t.size() >= 2) {
                pinchDistance_ = length(t[0].position - t[1].position);
                pinchDeltaDistance_ = 0;
                pinchState_ = PinchState::Move;
            }
            return;
        }
        if (t.size() < 2) {
            pinchDeltaDistance_ = 0;
            pinchState_ = PinchState::None;
            return;
        }
        PinchUpdate(length(t[0].position - t[1].position));
        return;
    }
    // The trackpad reports its pinch as a change of distance; it is summed into a distance of its own.
    if (float g = Input::pinchGesture(); g != 0) {
        if (pinchState_ == PinchState::None) {
            // The sum before this frame's change is the baseline, so the first step already
            // reports that change.
            pinchDistance_ = gestureDistance_;
            pinchState_ = PinchState::Move;
        }
        gestureDistance_ += g * engine::kCanvasHeight;
        PinchUpdate(gestureDistance_);
        return;
    }
    bool shift = Input::GetKey(engine::Key::LeftShift);
    if (pinchState_ == PinchState::None) {
        if (shift) {
            pinchDistance_ = Input::mousePosition().y;
            pinchDeltaDistance_ = 0;
            pinchState_ = PinchState::Move;
        }
        return;
    }
    // This also ends a trackpad pinch, on the first frame that brings no gesture change while
    // shift is up.
    if (!shift) {
        pinchDeltaDistance_ = 0;
        pinchDistance_ = 0;
        pinchState_ = PinchState::None;
        return;
    }
    PinchUpdate(Input::mousePosition().y);
}

// Judges each frame by itself: a move or release is reported if touch 0 is inside the rectangle at
// that moment, wherever it began. The edges count as inside.
void SpriteTouchEvent::Update() {
    auto* im = InputManager::Instance();
    if (im->touchCount() == 0) return;
    auto* o = sceneObject();
    auto* e = engine();
    if (!o || !e) return;
    engine::Vec2 p = im->GetTouchScreenPosition(0);
    auto r = o->screenRect();
    if (p.x < r.x || p.y < r.y || p.x > r.x + r.w || p.y > r.y + r.h) return;
    // Something drawn in front of it takes the touch.
    if (auto* front = e->canvas().Raycast(p))
        if (auto* fo = front->sceneObject(); fo && fo != o && !fo->IsChildOf(o)) return;
    switch (im->phase()) {
        case InputManager::Touch::Began:
            if (onTouchBegan) onTouchBegan();
            break;
        case InputManager::Touch::Moved:
            if (onTouchMove) onTouchMove();
            break;
        case InputManager::Touch::Ended:
            if (onTouchEnd) onTouchEnd();
            break;
        default:
            break;
    }
}

// The key itself reaches onPress through the event system's cancel (DialogManager::CancelTop), after
// an advert and the open dialogs.
void AndroidBackKey::Update() {}

// Installs the keys as well, so the action can be reached without a DialogManager having done it.
void AndroidBackKey::Set(std::function<void()> action) {
    onPress = std::move(action);
    DialogManager::InstallKeys(engine());
}

LUMIROSE_COMPONENT(InputManager, "InputManager") {
    t.base<SystemBehaviour>();
    t.field("TapMoveLimit", &InputManager::TapMoveLimit);
    t.field("TapPressInterval", &InputManager::TapPressInterval);
}
LUMIROSE_COMPONENT(SpriteTouchEvent, "SpriteTouchEvent") { t.base<SystemBehaviour>(); }
LUMIROSE_COMPONENT(AndroidBackKey, "AndroidBackKey") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
