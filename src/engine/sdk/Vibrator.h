#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/EngineLink.h"

typedef struct _SDL_GameController SDL_GameController;

namespace engine {
class Engine;
}

namespace engine::sdk {

// The device's vibrator. Every vibration's length is recorded (tests and the debug overlay read them);
// in a window, a connected game controller rumbles for that long. The setting vibrator.enabled = false
// stands for a device without a vibrator.
class Vibrator {
public:
    explicit Vibrator(Engine& engine);
    ~Vibrator();
    Vibrator(const Vibrator&) = delete;
    Vibrator& operator=(const Vibrator&) = delete;

    [[nodiscard]] bool hasVibrator() const;
    void Vibrate(int64_t milliseconds);
    void Cancel();

    // Lengths in milliseconds, oldest first.
    [[nodiscard]] const std::vector<int64_t>& history() const { return history_; }
    [[nodiscard]] int64_t totalMilliseconds() const;
    void ClearHistory() { history_.clear(); }
    [[nodiscard]] bool rumbling() const { return controller_ != nullptr; }

private:
    void OpenController();
    void CloseController();
    bool OnEvent(const void* sdlEvent);

    EngineLink link_;
    std::vector<int64_t> history_;
    SDL_GameController* controller_ = nullptr;
    bool subsystem_ = false;
};

}  // namespace engine::sdk
