#pragma once
#include <chrono>
#include <cstdint>

namespace engine {

// Frame time of the running game. In headless runs the clock is virtual: every frame lasts exactly
// the fixed step, so tests replay identically and minutes of play pass in milliseconds.
class Time {
public:
    [[nodiscard]] static float deltaTime();  // scaled
    [[nodiscard]] static float unscaledDeltaTime();
    [[nodiscard]] static float timeScale();
    static void setTimeScale(float scale);
    [[nodiscard]] static double time();  // scaled seconds since start
    [[nodiscard]] static double unscaledTime();
    [[nodiscard]] static double realtimeSinceStartup();
    [[nodiscard]] static int64_t frameCount();
    [[nodiscard]] static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    [[nodiscard]] static bool isVirtual();

    // Engine side.
    static void Reset(bool virtualClock, float fixedStep = 1.0f / 60.0f);
    static void BeginFrame();                    // measures (or fakes) the frame's time
    static void AdvanceVirtual(double seconds);  // headless: time that passes without frames
    [[nodiscard]] static float fixedStep();
    static void setMaximumDeltaTime(float seconds);
};

// The device's wall clock, which automation can set and move on ("clock +180m").
class DeviceClock {
public:
    using time_point = std::chrono::system_clock::time_point;
    [[nodiscard]] static time_point Now();
    static void Set(time_point when);
    static void Advance(std::chrono::system_clock::duration by);
    static void Reset();
};

}  // namespace engine
