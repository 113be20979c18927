#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/EngineLink.h"

namespace engine {
class Engine;
}

namespace engine::sdk {

// The device's vibrator. Every vibration's length is recorded (tests and the debug overlay read them);
// a connected game controller (the engine's GameControllers) rumbles for that long. The setting vibrator.enabled =
// false stands for a device without a vibrator.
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
    // Whether a controller is there to rumble.
    [[nodiscard]] bool rumbling() const;

private:
    EngineLink link_;
    std::vector<int64_t> history_;
};

}  // namespace engine::sdk
