#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace engine::sdk {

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

// Runs a callback of the game's code so that a throw stays inside (logged with where it came from).
void Guarded(std::string_view where, const std::function<void()>& fn);

// The hooks one service puts on the engine. The engine cannot take hooks back, so each hook checks that
// its service is still there; a service destroyed before the engine leaves hooks that do nothing.
class EngineLink {
public:
    explicit EngineLink(Engine& engine);
    ~EngineLink();
    EngineLink(const EngineLink&) = delete;
    EngineLink& operator=(const EngineLink&) = delete;

    [[nodiscard]] Engine& engine() const { return engine_; }
    // False once the engine has begun shutting down: the world and the renderer may be gone.
    [[nodiscard]] bool engineAlive() const { return *alive_ && !engineQuit_; }
    [[nodiscard]] bool headless() const;

    // Before the frame's updates, with the frame's unscaled time.
    void OnFrame(std::function<void(float unscaledDt)> fn);
    void OnQuit(std::function<void()> fn);
    void OnPause(std::function<void(bool paused)> fn);
    void OnOverlay(std::function<void(Renderer*)> fn);
    void OnEvent(std::function<bool(const void* sdlEvent)> fn);

private:
    Engine& engine_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool engineQuit_ = false;
};

}  // namespace engine::sdk
