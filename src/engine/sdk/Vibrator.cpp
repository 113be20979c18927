#include "engine/sdk/Vibrator.h"

#include <SDL.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine::sdk {
namespace {
constexpr int64_t kLongest = 10000;  // a vibration longer than this is a mistake of the caller
}  // namespace

Vibrator::Vibrator(Engine& engine) : link_(engine) {
    // Headless runs have no controllers to rumble; a window may have one plugged in now or later.
    if (!link_.headless()) {
        subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!subsystem_) Log::Info(std::string("vibrator: no game controller support: ") + SDL_GetError());
        OpenController();
        link_.OnEvent([this](const void* e) { return OnEvent(e); });
    }
    link_.OnQuit([this] { CloseController(); });
}

Vibrator::~Vibrator() {
    if (link_.engineAlive()) CloseController();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Vibrator::hasVibrator() const { return Settings::GetBool("vibrator.enabled", true); }

void Vibrator::Vibrate(int64_t milliseconds) {
    if (!hasVibrator()) return;
    if (milliseconds <= 0) return;
    int64_t ms = std::min(milliseconds, kLongest);
    history_.push_back(ms);
    Log::Debug("vibrator: " + std::to_string(ms) + " ms");
    if (controller_) SDL_GameControllerRumble(controller_, 0x6000, 0xC000, static_cast<Uint32>(ms));
}

void Vibrator::Cancel() {
    if (controller_) SDL_GameControllerRumble(controller_, 0, 0, 0);
}

int64_t Vibrator::totalMilliseconds() const { return std::accumulate(history_.begin(), history_.end(), int64_t{0}); }

void Vibrator::OpenController() {
    if (!subsystem_ || controller_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        if (controller_) {
            Log::Info(std::string("vibrator: rumbling ") +
                      (SDL_GameControllerName(controller_) ? SDL_GameControllerName(controller_) : "a controller"));
            return;
        }
    }
}

void Vibrator::CloseController() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
}

bool Vibrator::OnEvent(const void* sdlEvent) {
    const auto* e = static_cast<const SDL_Event*>(sdlEvent);
    if (e->type == SDL_CONTROLLERDEVICEADDED) OpenController();
    if (e->type == SDL_CONTROLLERDEVICEREMOVED && controller_ &&
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e->cdevice.which) {
        CloseController();
        OpenController();
    }
    return false;  // the game may want controller events too
}

}  // namespace engine::sdk
