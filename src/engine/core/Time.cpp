/*
 * Keeps the frame clock and the wall clock built on it. BeginFrame, called once per frame, works
 * out the step, caps and scales it, and adds it to the running totals; the delta and total getters
 * return what it left until the next frame. Wall time is an anchor plus the realtime passed since,
 * so with a virtual clock it follows the simulated time too.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {
struct TimeState {
    bool virtualClock = true;
    float fixedStep = 1.0f / 60.0f;
    float maxDelta = 1.0f / 3.0f;
    float scale = 1.0f;
    float delta = 0, unscaledDelta = 0;
    double scaledTime = 0, unscaledTotal = 0, realtime = 0;
    int64_t frames = 0;
    int targetFps = -1;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Members initialise in declaration order, so start has to stay above this one.
    std::chrono::steady_clock::time_point lastFrame = start;
    bool firstFrame = true;
};
TimeState& ts() {
    static TimeState s;
    return s;
}
// A pair: anchorWall is the wall time at the moment realtime read anchorRealtime.
struct ClockState {
    DeviceClock::time_point anchorWall = std::chrono::system_clock::now();
    double anchorRealtime = 0;
};
ClockState& cs() {
    static ClockState c;
    return c;
}
// On the real clock this measures afresh, so it moves on within a frame; the virtual value changes
// only when something adds to it.
double measuredRealtime() {
    auto& s = ts();
    if (s.virtualClock) return s.realtime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}
}  // namespace

float Time::deltaTime() { return ts().delta; }
float Time::unscaledDeltaTime() { return ts().unscaledDelta; }
float Time::timeScale() { return ts().scale; }
// Negative scales become 0, which pauses scaled time. The current delta stays as it is until the
// next BeginFrame.
void Time::setTimeScale(float scale) { ts().scale = std::max(0.0f, scale); }
double Time::time() { return ts().scaledTime; }
double Time::unscaledTime() { return ts().unscaledTotal; }
double Time::realtimeSinceStartup() { return measuredRealtime(); }
int64_t Time::frameCount() { return ts().frames; }
int Time::targetFrameRate() { return ts().targetFps; }
void Time::setTargetFrameRate(int fps) { ts().targetFps = fps; }
bool Time::isVirtual() { return ts().virtualClock; }
float Time::fixedStep() { return ts().fixedStep; }
void Time::setMaximumDeltaTime(float seconds) { ts().maxDelta = seconds; }

// Only the target frame rate survives; scale, maximum delta, totals and frame count return to
// their defaults.
void Time::Reset(bool virtualClock, float fixedStep) {
    auto& s = ts();
    int fps = s.targetFps;
    s = TimeState{};
    s.virtualClock = virtualClock;
    s.fixedStep = fixedStep;
    s.targetFps = fps;
    // Has to follow the new state, because the anchor is taken from the realtime just reset.
    DeviceClock::Reset();
}

// With a step of 1/60 and a scale of 0.5, delta is 1/120. After a real stall of 2 s the default
// cap makes the step 1/3 s, while realtime still moves the full 2 s.
void Time::BeginFrame() {
    auto& s = ts();
    float dt;
    if (s.virtualClock) {
        // The first frame has no predecessor to measure from, so it lasts 0.
        dt = s.firstFrame ? 0.0f : s.fixedStep;
        s.realtime += dt;
    } else {
        auto now = std::chrono::steady_clock::now();
        dt = s.firstFrame ? 0.0f : std::chrono::duration<float>(now - s.lastFrame).count();
        s.lastFrame = now;
        s.realtime = std::chrono::duration<double>(now - s.start).count();
    }
    s.firstFrame = false;
    dt = std::min(dt, s.maxDelta);
    s.unscaledDelta = dt;
    s.delta = dt * s.scale;
    s.unscaledTotal += dt;
    s.scaledTime += s.delta;
    ++s.frames;
}

// Moves realtime, and the device clock with it, but no frame totals; the next frame's delta is
// unaffected. Ignored on the real clock.
void Time::AdvanceVirtual(double seconds) {
    if (ts().virtualClock && seconds > 0) ts().realtime += seconds;
}

// Anchored at 12:00 with realtime 10, a realtime of 70 reads 12:01.
DeviceClock::time_point DeviceClock::Now() {
    auto& c = cs();
    auto elapsed = std::chrono::duration<double>(measuredRealtime() - c.anchorRealtime);
    return c.anchorWall + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

// Both halves change together; otherwise time passed before the call would be added to the new
// setting.
void DeviceClock::Set(time_point when) {
    cs().anchorWall = when;
    cs().anchorRealtime = measuredRealtime();
}

// Shifting the anchor keeps the clock running from its new place; a negative duration moves it
// back.
void DeviceClock::Advance(std::chrono::system_clock::duration by) { cs().anchorWall += by; }

void DeviceClock::Reset() {
    cs().anchorWall = std::chrono::system_clock::now();
    cs().anchorRealtime = measuredRealtime();
}

}  // namespace engine
