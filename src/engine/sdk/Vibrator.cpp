/*
 * Records vibration lengths and passes them on as rumble to the engine's controllers, which are
 * touched only while the engine is alive.
 */
#include "engine/sdk/Vibrator.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/input/GameControllers.h"

namespace engine::sdk {
namespace {
constexpr int64_t kLongest = 10000;  // a vibration longer than this is a mistake of the caller
}  // namespace

Vibrator::Vibrator(Engine& engine) : link_(engine) {
    link_.OnQuit([this] { Cancel(); });
}

Vibrator::~Vibrator() = default;

bool Vibrator::hasVibrator() const { return Settings::GetBool("vibrator.enabled", true); }

void Vibrator::Vibrate(int64_t milliseconds) {
    if (!hasVibrator()) return;
    if (milliseconds <= 0) return;
    // A request for 15000 ms is recorded and played as 10000. It enters the history even with no
    // controller connected.
    int64_t ms = std::min(milliseconds, kLongest);
    history_.push_back(ms);
    Log::Debug("vibrator: " + std::to_string(ms) + " ms");
    if (link_.engineAlive()) link_.engine().controllers().Rumble(0.375f, 0.75f, static_cast<int>(ms));
}

// Stops the rumble only; the history keeps the full requested length.
void Vibrator::Cancel() {
    if (link_.engineAlive()) link_.engine().controllers().StopRumble();
}

bool Vibrator::rumbling() const { return link_.engineAlive() && link_.engine().controllers().count() > 0; }

// The 64-bit start value makes the whole sum 64-bit; a plain 0 would add up in int.
int64_t Vibrator::totalMilliseconds() const { return std::accumulate(history_.begin(), history_.end(), int64_t{0}); }

}  // namespace engine::sdk
