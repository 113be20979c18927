#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

// The game controllers SDL knows (any its mapping database maps), opened as they are plugged in and
// closed as they go. Their button and stick events then reach Input like any other SDL event. One
// place opens controllers: the vibrator rumbles through it too.
//
// A window opens controllers from the start. A headless run opens none of the machine's own: only a
// virtual controller that automation attaches, whose buttons go through SDL's controller events just
// as a real pad's do.
class GameControllers {
public:
    explicit GameControllers(bool headless);
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Every SDL event passes here first (device added and removed).
    void HandleEvent(const SDL_Event& e);
    [[nodiscard]] int count() const { return static_cast<int>(open_.size()); }
    [[nodiscard]] std::string firstName() const;
    // Rumbles the controller used last (or the first one) for that long, at low and high motor
    // strengths from 0 to 1. False when no controller can.
    bool Rumble(float low, float high, int milliseconds);
    void StopRumble();

    // Automation: a virtual controller, attached on first use (an error text when SDL refuses).
    std::string AttachVirtual();
    [[nodiscard]] bool virtualAttached() const { return virtual_ != nullptr; }
    // Unplugs it, as a player pulls a pad's cable.
    void DetachVirtual();
    void SetVirtualButton(PadButton button, bool down);
    void SetVirtualStick(PadStick stick, Vec2 value);  // -1..1, y up

private:
    bool InitSubsystem();
    void Open(int deviceIndex);
    void Close(int instanceId);

    bool headless_ = false, subsystem_ = false;
    std::vector<SDL_GameController*> open_;
    SDL_GameController* virtual_ = nullptr;
    int virtualId_ = -1;  // its instance id
    int lastUsed_ = -1;   // instance id
};

}  // namespace engine
