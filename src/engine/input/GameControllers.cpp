/*
 * Keeps the list of open SDL game controllers in step with SDL's device events, sends rumble to
 * one of them and runs a virtual pad for automation. Real and virtual pads alike are added by Open
 * and removed by Close; virtual_ is just a borrowed pointer to an entry of open_. InitSubsystem
 * starts SDL's controller support on demand, which for a headless object means no earlier than
 * AttachVirtual. HandleEvent has to see the device events, or a pulled pad stays in the list.
 */
#include "engine/input/GameControllers.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {
// The instance id stays the same for as long as a pad is connected, unlike a device index, which
// can shift when other devices come and go.
int instanceOf(SDL_GameController* c) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)); }

// Scaling by 32767 keeps both ends inside Sint16: 1 gives 32767, -1 gives -32767, and 0.5 gives
// 16384 after rounding.
Sint16 axisValue(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
}  // namespace

GameControllers::GameControllers(bool headless) : headless_(headless) {
    // A window may have a controller plugged in now or later; the headless clock waits for automation.
    if (!headless_ && InitSubsystem())
        for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

GameControllers::~GameControllers() {
    for (auto* c : open_) SDL_GameControllerClose(c);
    open_.clear();
    virtual_ = nullptr;
    // virtualId_ is still set although virtual_ is cleared, so the device is found and detached.
    // This has to happen before the subsystem quits.
    DetachVirtual();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Once it has succeeded, later calls return at once, so the destructor's single quit matches a
// single init. After a failure the next call tries again.
bool GameControllers::InitSubsystem() {
    if (subsystem_) return true;
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystem_) Log::Info(std::string("controllers: no game controller support: ") + SDL_GetError());
    return subsystem_;
}

void GameControllers::Open(int deviceIndex) {
    if (!subsystem_ || !SDL_IsGameController(deviceIndex)) return;
    // A headless run plays the same on every machine: the machine's own pads stay out of it.
    if (headless_ && !SDL_JoystickIsVirtual(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // The same device can come here twice: AttachVirtual opens its pad itself, and SDL's added
    // event for it follows. Comparing instance ids keeps it to one entry.
    for (auto* c : open_)
        if (instanceOf(c) == id) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Info(std::string("controllers: cannot open a controller: ") + SDL_GetError());
        return;
    }
    open_.push_back(c);
    const char* name = SDL_GameControllerName(c);
    Log::Info(std::string("controllers: ") + (name ? name : "a controller") + " connected");
}

void GameControllers::Close(int instanceId) {
    auto it =
        std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* c) { return instanceOf(c) == instanceId; });
    if (it == open_.end()) return;
    // Dropped before the handle is closed, so that SetVirtualButton and SetVirtualStick do nothing
    // from here on.
    if (*it == virtual_) virtual_ = nullptr;
    Log::Info("controllers: a controller went away");
    SDL_GameControllerClose(*it);
    open_.erase(it);
    // Rumble then falls back to the first open pad.
    if (lastUsed_ == instanceId) lastUsed_ = -1;
}

void GameControllers::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL puts the device index in which; for a removed one it is the
            // instance id. Open and Close take them accordingly.
            Open(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            // Button presses alone mark a pad as used; moving a stick does not.
            lastUsed_ = e.cbutton.which;
            break;
        default:
            break;
    }
}

std::string GameControllers::firstName() const {
    const char* name = open_.empty() ? nullptr : SDL_GameControllerName(open_.front());
    return name ? name : "";
}

bool GameControllers::Rumble(float low, float high, int milliseconds) {
    if (open_.empty() || milliseconds <= 0) return false;
    SDL_GameController* target = open_.front();
    for (auto* c : open_)
        if (instanceOf(c) == lastUsed_) target = c;
    // Maps 0..1 to the full Uint16 range SDL expects: 0.5 gives 32768, and values outside 0..1 are
    // clamped first.
    auto strength = [](float v) { return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 0xFFFF)); };
    return SDL_GameControllerRumble(target, strength(low), strength(high), static_cast<Uint32>(milliseconds)) == 0;
}

void GameControllers::StopRumble() {
    for (auto* c : open_) SDL_GameControllerRumble(c, 0, 0, 0);
}

std::string GameControllers::AttachVirtual() {
    if (virtual_) return "";
    if (!InitSubsystem()) return std::string("no game controller support: ") + SDL_GetError();
    // The window need not have the focus for automation's controller to reach the game.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "lumirose virtual controller";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return std::string("cannot attach a virtual controller: ") + SDL_GetError();
    Open(index);
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    // Kept apart from virtual_, so DetachVirtual can still find the device when the pointer is
    // null.
    virtualId_ = id;
    for (auto* c : open_)
        if (instanceOf(c) == id) virtual_ = c;
    if (!virtual_) return "the virtual controller did not open";
    return "";
}

void GameControllers::DetachVirtual() {
    if (virtualId_ < 0) return;
    // The device-removed event closes it, as it does a real pad.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == virtualId_) SDL_JoystickDetachVirtual(i);
    // With both cleared now, a second detach does nothing and AttachVirtual can make a new pad,
    // even before the removed event has closed the old handle.
    virtualId_ = -1;
    virtual_ = nullptr;
}

void GameControllers::SetVirtualButton(PadButton button, bool down) {
    if (!virtual_) return;
    SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(virtual_), SdlButtonOf(button), down ? 1 : 0);
}

void GameControllers::SetVirtualStick(PadStick stick, Vec2 value) {
    if (!virtual_) return;
    SDL_Joystick* j = SDL_GameControllerGetJoystick(virtual_);
    bool left = stick == PadStick::Left;
    SDL_JoystickSetVirtualAxis(j, left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX, axisValue(value.x));
    // SDL's y grows downwards.
    SDL_JoystickSetVirtualAxis(j, left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY, axisValue(-value.y));
}

}  // namespace engine
