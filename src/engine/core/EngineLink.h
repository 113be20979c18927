#pragma once
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/Signal.h"

namespace engine {
class Engine;
class Renderer;

// Calls waiting for the main thread. Posting is safe from any thread; Drain runs them once per frame, in
// the order they were posted, so SDK answers never arrive in the middle of the caller's own code.
class MainQueue {
public:
    void Post(std::function<void()> fn);
    // Runs what was queued before this call; calls posted meanwhile wait for the next frame.
    void Drain();
    [[nodiscard]] size_t size() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

// Delayed calls counted in unscaled frame time (a paused game clock does not stop an SDK's timers).
class Timers {
public:
    void After(double seconds, std::function<void()> fn);
    void Advance(double dt);
    void Clear() { timers_.clear(); }
    [[nodiscard]] bool empty() const { return timers_.empty(); }

private:
    struct Timer {
        double at = 0;
        std::function<void()> fn;
    };
    double clock_ = 0;
    std::vector<Timer> timers_;
};

// The hooks one service puts on the engine. They are connections the link holds, so a service that is
// destroyed before the engine takes its hooks with it.
class EngineLink {
public:
    explicit EngineLink(Engine& engine);
    EngineLink(const EngineLink&) = delete;
    EngineLink& operator=(const EngineLink&) = delete;

    [[nodiscard]] Engine& engine() const { return engine_; }
    // False once the engine has begun shutting down: the world and the renderer may be gone.
    [[nodiscard]] bool engineAlive() const { return !engineQuit_; }
    [[nodiscard]] bool headless() const;

    // Before the frame's updates, with the frame's unscaled time.
    void OnFrame(std::function<void(float unscaledDt)> fn);
    void OnQuit(std::function<void()> fn);
    void OnPause(std::function<void(bool paused)> fn);
    void OnOverlay(std::function<void(Renderer*)> fn);
    void OnEvent(std::function<bool(const void* sdlEvent)> fn);

private:
    Engine& engine_;
    bool engineQuit_ = false;
    Connections hooks_;
};

}  // namespace engine
