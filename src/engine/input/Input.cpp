/*
 * Turns SDL events and injected input into one shared state that the rest of the engine polls.
 * BeginFrame has to run before a frame's events are fed in: it clears what lasts one frame
 * (presses, releases, text, scroll, pinch) and keeps what is held. HandleEvent then translates
 * each SDL event, passing pad, touch and side-button input through the same Inject functions
 * automation calls, so both take one path. The getters read that state; padStickStep also advances
 * it, working out the stick's step at most once per frame.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr int kButtons = 3;
// Button 0 lives in held, down and up. The other arrays are indexed by button number, so their
// entry 0 is never set.
struct InputState {
    Vec2 mouse, mouseAtFrameStart;
    bool held = false, down = false, up = false;
    bool otherHeld[kButtons] = {}, otherDown[kButtons] = {}, otherUp[kButtons] = {};  // right and middle
    float pinch = 0;
    float scroll = 0;
    // keysDown lasts one frame; keysHeld stays until the key is released.
    std::set<Key> keysDown, keysHeld;
    // text grows during a frame and is cleared by the next one. composition outlives the frame,
    // until an edit replaces it or text is committed.
    std::string text, composition;
    std::vector<Touch> touches;
    bool ctrl = false, shift = false;
    bool shiftInjected = false;  // held for one injected key only
    // When empty, HandleEvent scales window fractions by the canvas size and flips y: (0.5, 0.25)
    // lands at half the width and three quarters of the height.
    std::function<Vec2(float, float)> touchToCanvas;
    // Count comes last in the enum, so it is both the array size and the bound the pad functions
    // check against.
    static constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);
    bool padHeld[kPadButtons] = {}, padDown[kPadButtons] = {};
    // When each held button may next repeat, on the realtimeSinceStartup clock. InjectPadButton
    // sets it for any button, but BeginFrame reads it just for the d-pad.
    double padRepeatAt[kPadButtons] = {};
    Vec2 sticks[2];  // raw, y up
    InputDevice device = InputDevice::Pointer;
    // The left stick's steps: the direction it was last pushed, when it steps again while held, and
    // the frame whose step was worked out.
    Vec2 stickDir;
    double stickRepeatAt = 0;
    // Starts at -1 so that frame 0 does not pass for one already worked out.
    int64_t stickFrame = -1;
    Vec2 stickStep;
};
// The single state behind all the static functions, built on first use.
InputState& st() {
    static InputState s;
    return s;
}
// Keys without a mapping give None, which HandleEvent ignores. Right shift is one of them: it
// shows up through the modifier flags, not as a key.
Key fromSdl(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F11:
            return Key::F11;
        case SDLK_F12:
            return Key::F12;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_a:
            return Key::A;
        case SDLK_c:
            return Key::C;
        case SDLK_v:
            return Key::V;
        case SDLK_x:
            return Key::X;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        default:
            return Key::None;
    }
}
// The pad's buttons as SDL's game-controller API numbers them.
constexpr std::pair<PadButton, int> kSdlPadButtons[] = {{PadButton::A, SDL_CONTROLLER_BUTTON_A},
                                                        {PadButton::B, SDL_CONTROLLER_BUTTON_B},
                                                        {PadButton::X, SDL_CONTROLLER_BUTTON_X},
                                                        {PadButton::Y, SDL_CONTROLLER_BUTTON_Y},
                                                        {PadButton::Back, SDL_CONTROLLER_BUTTON_BACK},
                                                        {PadButton::Start, SDL_CONTROLLER_BUTTON_START},
                                                        {PadButton::L1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
                                                        {PadButton::R1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
                                                        {PadButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
                                                        {PadButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                                                        {PadButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                                                        {PadButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
// The key a pad button also stands for, or None.
Key keyOfPad(PadButton b) {
    // Y, Start and the shoulder buttons have no key, so InjectPadButton records the button alone
    // for them.
    switch (b) {
        case PadButton::A:
            return Key::Enter;
        case PadButton::B:
            return Key::Escape;
        case PadButton::X:
            return Key::Space;
        case PadButton::Back:
            return Key::Back;
        case PadButton::DpadUp:
            return Key::Up;
        case PadButton::DpadDown:
            return Key::Down;
        case PadButton::DpadLeft:
            return Key::Left;
        case PadButton::DpadRight:
            return Key::Right;
        default:
            return Key::None;
    }
}
// Measured on the stick's length, not on each axis, so the dead zone is round.
constexpr float kStickDeadZone = 0.25f;
// Between the two limits padStickStep keeps the last direction. A stick pushed to 0.6 that wavers
// down to 0.4 and back makes no second fresh step.
constexpr float kStickPush = 0.5f, kStickRelease = 0.3f;        // a step past half way; let go below a third
constexpr double kStickFirstRepeat = 0.4, kStickRepeat = 0.12;  // and a held d-pad's

// SDL reports mouse positions in logical canvas pixels with y down.
Vec2 fromScreen(float x, float y) { return {x, kCanvasHeight - y}; }
}  // namespace

int SdlButtonOf(PadButton button) {
    for (auto [pad, sdl] : kSdlPadButtons)
        if (pad == button) return sdl;
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// out is left as it was when the button has no entry in the table.
bool PadButtonFromSdl(int sdlButton, PadButton& out) {
    for (auto [pad, sdl] : kSdlPadButtons)
        if (sdl == sdlButton) {
            out = pad;
            return true;
        }
    return false;
}

// Count is an enum value but not a button, so it is refused; out is written on success only.
bool ParsePadButton(const std::string& name, PadButton& out) {
    auto b = EnumFromName<PadButton>(name);
    if (!b || *b == PadButton::Count) return false;
    out = *b;
    return true;
}

bool ParseKey(const std::string& name, Key& out) {
    auto k = EnumFromName<Key>(name);
    if (!k || *k == Key::None) return false;
    out = *k;
    return true;
}

// Starts a new frame. Call it once per frame, before that frame's events, since any press recorded
// earlier is wiped here.
void Input::BeginFrame() {
    auto& s = st();
    s.down = s.up = false;
    for (int b = 0; b < kButtons; ++b) s.otherDown[b] = s.otherUp[b] = false;
    // mouseDelta measures from this snapshot, so it covers the motion of the current frame's
    // events.
    s.mouseAtFrameStart = s.mouse;
    s.pinch = 0;
    s.scroll = 0;
    s.keysDown.clear();
    for (auto& d : s.padDown) d = false;
    // A d-pad held down repeats its arrow, as a held key does.
    const double now = Time::realtimeSinceStartup();
    // A d-pad pressed at 10.0 gives its key at once, again in the first frame at or after 10.4,
    // then no sooner than 0.12 after each repeat. Because the next time counts from now, a long
    // frame yields one repeat and not a burst. Only the arrow key repeats; padDown stays false.
    for (PadButton b : {PadButton::DpadUp, PadButton::DpadDown, PadButton::DpadLeft, PadButton::DpadRight}) {
        auto i = static_cast<size_t>(b);
        if (!s.padHeld[i] || now < s.padRepeatAt[i]) continue;
        s.keysDown.insert(keyOfPad(b));
        s.padRepeatAt[i] = now + kStickRepeat;
    }
    // Ends the shift of InjectShiftedKey after its frame. A shift from a real key event is left
    // alone.
    if (s.shiftInjected) s.shift = s.shiftInjected = false;
    s.text.clear();
    // An ended touch stays readable for the frame it ended in and goes here. This must precede the
    // loop below, which would turn Ended into Stationary and keep the touch for good.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (auto& t : s.touches) {
        t.phase = Touch::Phase::Stationary;
        t.delta = {};
    }
}

void Input::HandleEvent(const SDL_Event& e) {
    auto& s = st();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // Motion that SDL synthesises from a finger is skipped. Button events are not filtered
            // this way, so a tap still places the pointer below.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            s.mouse = fromScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            // The mouse's back button is a one-frame key press: it is not added to keysHeld, so
            // GetKey does not report it.
            if (e.button.button == SDL_BUTTON_X1) {
                s.keysDown.insert(Key::Back);
                break;
            }
            // SDL numbers the middle button 2 and the right one 3; here right is 1 and middle is
            // 2.
            if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                InjectMouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, true);
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            // The position comes from the click itself, so the press lands correctly even if no
            // motion event came before it.
            s.mouse = fromScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            s.device = InputDevice::Pointer;
            s.held = true;
            s.down = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                InjectMouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, false);
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            s.mouse = fromScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            s.held = false;
            // down is not cleared, so a press and release within one frame leave both flags set
            // with held false, and a quick click is not lost.
            s.up = true;
            break;
        case SDL_MOUSEWHEEL:
            // Several wheel events in a frame add up, fractions included.
            s.scroll += e.wheel.preciseY;
            break;
        case SDL_KEYDOWN: {
            Key k = fromSdl(e.key.keysym.sym);
            s.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            s.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            if (k != Key::None) {
                // SDL's auto-repeat events also arrive as key-downs, so GetKeyDown is true again
                // on each repeat of a held key.
                s.keysDown.insert(k);
                s.keysHeld.insert(k);
                // Shift alone does not make the keyboard the last device, and neither does an
                // unmapped key.
                if (k != Key::LeftShift) s.device = InputDevice::Keyboard;
            }
            break;
        }
        case SDL_KEYUP: {
            Key k = fromSdl(e.key.keysym.sym);
            s.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            s.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            s.keysHeld.erase(k);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            if (PadButtonFromSdl(e.cbutton.button, b)) InjectPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's axis runs from -32768 to 32767, so the lowest value would fall just below -1
            // without the clamp.
            float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            // Each event carries a single axis; the others are taken from the stored state so they
            // keep their values.
            Vec2 left = s.sticks[0], right = s.sticks[1];
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    left.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL's y grows downwards, while the sticks are stored with y up.
                    left.y = -v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    right.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    right.y = -v;
                    break;
                default:
                    return;  // the triggers are not used
            }
            // The stick that did not move gets its own value back, which changes nothing in its
            // position.
            InjectPadStick(PadStick::Left, left);
            InjectPadStick(PadStick::Right, right);
            break;
        }
        case SDL_MULTIGESTURE:
            s.pinch += e.mgesture.dDist;
            break;
        case SDL_TEXTINPUT:
            s.text += e.text.text;
            // Committed text replaces whatever was being composed.
            s.composition.clear();
            break;
        case SDL_TEXTEDITING:
            s.composition = e.edit.text;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers also reach the pointer as SDL's synthesised mouse events; here they are kept as
            // touches for gestures such as pinching.
            Vec2 p = s.touchToCanvas ? s.touchToCanvas(e.tfinger.x, e.tfinger.y)
                                     : Vec2{e.tfinger.x * kCanvasWidth, kCanvasHeight - e.tfinger.y * kCanvasHeight};
            auto phase = e.type == SDL_FINGERDOWN ? Touch::Phase::Began
                         : e.type == SDL_FINGERUP ? Touch::Phase::Ended
                                                  : Touch::Phase::Moved;
            InjectTouch(static_cast<int>(e.tfinger.fingerId), p, phase);
            break;
        }
        default:
            break;
    }
}

Vec2 Input::mousePosition() { return st().mouse; }
Vec2 Input::mouseDelta() { return st().mouse - st().mouseAtFrameStart; }
// Button numbers outside 0 to 2 read as not pressed; the range is checked before the array is
// indexed.
bool Input::GetMouseButton(int b) { return b == 0 ? st().held : (b > 0 && b < kButtons && st().otherHeld[b]); }
bool Input::GetMouseButtonDown(int b) { return b == 0 ? st().down : (b > 0 && b < kButtons && st().otherDown[b]); }
bool Input::GetMouseButtonUp(int b) { return b == 0 ? st().up : (b > 0 && b < kButtons && st().otherUp[b]); }
float Input::pinchGesture() { return st().pinch; }
float Input::mouseScrollDelta() { return st().scroll; }
bool Input::GetKeyDown(Key k) { return st().keysDown.count(k) > 0; }
bool Input::GetKey(Key k) { return st().keysHeld.count(k) > 0; }
// A reference to the live string, which later events extend and the next BeginFrame clears: copy
// it to keep it longer.
const std::string& Input::textThisFrame() { return st().text; }
const std::string& Input::compositionText() { return st().composition; }
// Also live: a new touch may move the vector's storage, so do not hold iterators across events.
const std::vector<Touch>& Input::touches() { return st().touches; }
int Input::touchCount() { return static_cast<int>(st().touches.size()); }
// Count and anything beyond it reads as not pressed.
bool Input::GetPadButtonDown(PadButton b) {
    auto i = static_cast<size_t>(b);
    return i < InputState::kPadButtons && st().padDown[i];
}
bool Input::GetPadButton(PadButton b) {
    auto i = static_cast<size_t>(b);
    return i < InputState::kPadButtons && st().padHeld[i];
}
// Returning early inside the dead zone also keeps a centred stick from dividing by zero below. The
// direction is kept and the length rescaled: (0.6, 0) becomes about (0.47, 0), and a corner
// reading of (1, 1) is capped to length 1, about (0.71, 0.71).
Vec2 Input::padStick(PadStick stick) {
    Vec2 v = st().sticks[stick == PadStick::Left ? 0 : 1];
    float len = v.length();
    if (len < kStickDeadZone) return {};
    // The dead zone taken out: just past it reads as a little, full tilt as 1.
    float scaled = std::min(1.0f, (len - kStickDeadZone) / (1 - kStickDeadZone));
    return {v.x / len * scaled, v.y / len * scaled};
}
// Works on the raw stick, not on padStick's rescaled value, and tracks the stick only in frames
// where it is called.
Vec2 Input::padStickStep() {
    auto& s = st();
    // Later callers in the same frame get the same step. Without this, the second would find
    // stickDir already updated and see no step.
    if (s.stickFrame == Time::frameCount()) return s.stickStep;
    s.stickFrame = Time::frameCount();
    s.stickStep = {};
    Vec2 v = s.sticks[0];
    float len = v.length();
    // Starting from the last direction is what keeps it while the stick's length lies between
    // release and push.
    Vec2 dir = s.stickDir;
    // The larger axis wins, so a step is never diagonal: (0.7, -0.3) steps right. On a tie the
    // vertical axis is taken, so (0.6, 0.6) steps up.
    if (len >= kStickPush)
        dir = std::abs(v.x) > std::abs(v.y) ? Vec2{v.x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, v.y > 0 ? 1.0f : -1.0f};
    else if (len < kStickRelease)
        dir = {};
    double now = Time::realtimeSinceStartup();
    // A new direction steps at once, also when the stick swings from right to up without passing
    // the centre, and starts the longer first wait again.
    if (!(dir == Vec2{}) && !(dir == s.stickDir)) {
        s.stickStep = dir;
        s.stickRepeatAt = now + kStickFirstRepeat;
    } else if (!(dir == Vec2{}) && now >= s.stickRepeatAt) {
        s.stickStep = dir;
        s.stickRepeatAt = now + kStickRepeat;
    }
    // Stored after the comparisons above; any earlier and no direction would count as new.
    s.stickDir = dir;
    return s.stickStep;
}
InputDevice Input::lastDevice() { return st().device; }
bool Input::ctrlHeld() { return st().ctrl; }
bool Input::shiftHeld() { return st().shift; }

void Input::InjectPointerDown(Vec2 p) {
    auto& s = st();
    s.device = InputDevice::Pointer;
    s.mouse = p;
    s.held = true;
    s.down = true;
}
// Moving alone neither presses anything nor changes the last device.
void Input::InjectPointerMove(Vec2 p) { st().mouse = p; }
void Input::InjectPointerUp(Vec2 p) {
    auto& s = st();
    s.mouse = p;
    s.held = false;
    s.up = true;
}
// Button 0 is pressed or released wherever the pointer is now. The others set their flags and
// leave position and last device alone.
void Input::InjectMouseButton(int b, bool down) {
    auto& s = st();
    if (b == 0) {
        down ? InjectPointerDown(s.mouse) : InjectPointerUp(s.mouse);
        return;
    }
    if (b < 0 || b >= kButtons) return;
    s.otherHeld[b] = down;
    (down ? s.otherDown[b] : s.otherUp[b]) = true;
}
// Changes keysHeld alone, so GetKeyDown does not fire; pair it with InjectKey for a full press.
void Input::InjectKeyHeld(Key k, bool held) {
    if (held)
        st().keysHeld.insert(k);
    else
        st().keysHeld.erase(k);
}
void Input::InjectPinchGesture(float d) { st().pinch += d; }
void Input::InjectScroll(float d) { st().scroll += d; }
// A press for the current frame, without marking the key as held.
void Input::InjectKey(Key k) {
    st().keysDown.insert(k);
    if (k != Key::LeftShift) st().device = InputDevice::Keyboard;
}
void Input::InjectShiftedKey(Key k) {
    auto& s = st();
    s.keysDown.insert(k);
    s.device = InputDevice::Keyboard;
    // shiftInjected tells BeginFrame to drop this shift again.
    s.shift = s.shiftInjected = true;
}
void Input::InjectText(const std::string& t) { st().text += t; }
// An id not yet known is added with no delta, whatever its phase. For a known one the delta is
// taken before the position is overwritten.
void Input::InjectTouch(int id, Vec2 p, Touch::Phase phase) {
    auto& s = st();
    if (phase == Touch::Phase::Began) s.device = InputDevice::Pointer;
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [id](const Touch& t) { return t.id == id; });
    if (it == s.touches.end()) {
        s.touches.push_back({id, p, {}, phase});
    } else {
        it->delta = p - it->position;
        it->position = p;
        it->phase = phase;
    }
}
void Input::InjectPadButton(PadButton b, bool down) {
    auto& s = st();
    auto i = static_cast<size_t>(b);
    if (i >= InputState::kPadButtons) return;
    // Only the change from up to down is a press. A repeated down while held neither presses again
    // nor pushes back the repeat time.
    if (down && !s.padHeld[i]) {
        s.padDown[i] = true;
        s.padRepeatAt[i] = Time::realtimeSinceStartup() + kStickFirstRepeat;
        if (Key k = keyOfPad(b); k != Key::None) s.keysDown.insert(k);
    }
    // Releasing leaves padDown set, so a tap that starts and ends within one frame is still seen.
    s.padHeld[i] = down;
    if (down) s.device = InputDevice::Controller;
}
void Input::InjectPadStick(PadStick stick, Vec2 value) {
    auto& s = st();
    s.sticks[stick == PadStick::Left ? 0 : 1] = value;
    // A slight drift does not count as using the pad; the stick must be pushed half way to take
    // over as last device.
    if (value.length() >= kStickPush) s.device = InputDevice::Controller;
}
void Input::SetTouchMapping(std::function<Vec2(float, float)> toCanvas) { st().touchToCanvas = std::move(toCanvas); }
void Input::Reset() {
    // The mapping is set from outside and is not input, so it is carried over; held buttons,
    // touches, sticks and all the rest return to their defaults.
    auto mapping = std::move(st().touchToCanvas);
    st() = InputState{};
    st().touchToCanvas = std::move(mapping);
}

}  // namespace engine
