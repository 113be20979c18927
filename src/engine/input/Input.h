#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

enum class Key {
    None,
    Escape,
    Back,
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Tab,
    F1,
    F11,
    F12,
    Space,
    A,
    C,
    V,
    X,
    LeftShift
};
bool ParseKey(const std::string& name, Key& out);

// A game controller's buttons, by their place on the pad (A is the bottom face button). The d-pad, A, B,
// X and Back also stand for keys (the arrows, Return, Escape, Space and the back key), so every screen
// that answers keys answers the pad.
enum class PadButton { A, B, X, Y, Back, Start, L1, R1, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
bool ParsePadButton(const std::string& name, PadButton& out);
// The button's number in SDL's game-controller API, and back.
int SdlButtonOf(PadButton button);
bool PadButtonFromSdl(int sdlButton, PadButton& out);
enum class PadStick { Left, Right };

// What the player used last: the pointer (mouse or touch), the keyboard or a game controller.
enum class InputDevice { Pointer, Keyboard, Controller };

struct Touch {
    int id = 0;
    Vec2 position;
    Vec2 delta;
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

// Pointer, key and text input of the current frame, in canvas coordinates (y up). The window backend
// feeds SDL events; automation injects the same events, so a scripted tap is a real tap.
class Input {
public:
    static void BeginFrame();
    static void HandleEvent(const SDL_Event& e);
    // Touch events arrive in window fractions; the window backend says where they land on the canvas.
    static void SetTouchMapping(std::function<Vec2(float fx, float fy)> toCanvas);

    [[nodiscard]] static Vec2 mousePosition();
    // How far the mouse moved since the previous frame, in canvas pixels.
    [[nodiscard]] static Vec2 mouseDelta();
    // Buttons 0 (left), 1 (right) and 2 (middle). The mouse's back button counts as the Back key.
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    [[nodiscard]] static float mouseScrollDelta();
    [[nodiscard]] static bool GetKeyDown(Key key);
    [[nodiscard]] static bool GetKey(Key key);
    [[nodiscard]] static const std::string& textThisFrame();
    [[nodiscard]] static const std::string& compositionText();
    [[nodiscard]] static const std::vector<Touch>& touches();
    [[nodiscard]] static int touchCount();
    [[nodiscard]] static bool ctrlHeld();
    [[nodiscard]] static bool shiftHeld();
    // A game controller (any that is connected; SDL's controller events come in through HandleEvent).
    [[nodiscard]] static bool GetPadButtonDown(PadButton button);
    [[nodiscard]] static bool GetPadButton(PadButton button);
    // The stick's position, each axis from -1 to 1 with y up, its dead zone taken out.
    [[nodiscard]] static Vec2 padStick(PadStick stick);
    // The left stick as d-pad presses: a step when it is pushed past half way, repeated while held.
    // Zero when it made no step this frame.
    [[nodiscard]] static Vec2 padStickStep();
    [[nodiscard]] static InputDevice lastDevice();
    // The trackpad's two-finger pinch this frame: change of the fingers' distance as a fraction of the
    // window's diagonal (positive when they move apart).
    [[nodiscard]] static float pinchGesture();

    // Automation and tests.
    static void InjectPointerDown(Vec2 canvasPoint);
    static void InjectPointerMove(Vec2 canvasPoint);
    static void InjectPointerUp(Vec2 canvasPoint);
    static void InjectMouseButton(int button, bool down);
    static void InjectKeyHeld(Key key, bool held);
    static void InjectPinchGesture(float distanceChange);
    static void InjectScroll(float delta);
    static void InjectKey(Key key);
    // The key with shift held, for this frame.
    static void InjectShiftedKey(Key key);
    static void InjectText(const std::string& text);
    static void InjectTouch(int id, Vec2 canvasPoint, Touch::Phase phase);
    static void InjectPadButton(PadButton button, bool down);
    static void InjectPadStick(PadStick stick, Vec2 value);
    static void Reset();
};

template <>
struct EnumNames<Key> {
    static constexpr EnumName<Key> table[] = {{Key::Escape, "Escape"},
                                              {Key::Back, "Back"},
                                              {Key::Enter, "Enter"},
                                              {Key::Backspace, "Backspace"},
                                              {Key::Delete, "Delete"},
                                              {Key::Left, "Left"},
                                              {Key::Right, "Right"},
                                              {Key::Up, "Up"},
                                              {Key::Down, "Down"},
                                              {Key::Home, "Home"},
                                              {Key::End, "End"},
                                              {Key::Tab, "Tab"},
                                              {Key::F1, "F1"},
                                              {Key::F11, "F11"},
                                              {Key::F12, "F12"},
                                              {Key::Space, "Space"},
                                              {Key::LeftShift, "LeftShift"},
                                              {Key::Enter, "Return"}};
};

template <>
struct EnumNames<PadButton> {
    static constexpr EnumName<PadButton> table[] = {{PadButton::A, "a"},
                                                    {PadButton::B, "b"},
                                                    {PadButton::X, "x"},
                                                    {PadButton::Y, "y"},
                                                    {PadButton::Back, "back"},
                                                    {PadButton::Start, "start"},
                                                    {PadButton::L1, "l1"},
                                                    {PadButton::R1, "r1"},
                                                    {PadButton::DpadUp, "dpad-up"},
                                                    {PadButton::DpadDown, "dpad-down"},
                                                    {PadButton::DpadLeft, "dpad-left"},
                                                    {PadButton::DpadRight, "dpad-right"}};
};

}  // namespace engine
