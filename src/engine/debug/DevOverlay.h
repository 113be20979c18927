#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineLink.h"

struct ImGuiContext;

namespace engine {

class Engine;
class Renderer;

// The developer overlay: Dear ImGui windows drawn over the game, after everything else, in window mode.
// F1 shows and hides it. Tools register windows by name; each window's draw function runs once per
// frame while the overlay is shown, inside its own ImGui window (ImGui::Begin/End are done here). While
// the overlay is shown and ImGui wants the mouse or keyboard, those events do not reach the game.
class DevOverlay {
public:
    struct Options {
        // Draw into a headless renderer too (tests, or the setting devOverlay.headless for screenshots);
        // the game itself only uses the overlay with a window.
        bool allowHeadless = false;
    };
    explicit DevOverlay(Engine& engine);
    DevOverlay(Engine& engine, Options options);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // Adds (or replaces) a window; open says whether it starts open.
    void AddWindow(const std::string& name, std::function<void()> draw, bool open = true);
    void RemoveWindow(const std::string& name);
    [[nodiscard]] bool HasWindow(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> WindowNames() const;

    // Adds (or replaces) a layer: a draw function that runs every frame whether or not the windows are
    // shown, outside any window (it makes its own). The game's debug menu is one.
    void AddLayer(const std::string& name, std::function<void()> draw);
    void RemoveLayer(const std::string& name);
    [[nodiscard]] bool HasLayer(const std::string& name) const;
    // While set, every touch and click goes to the overlay, none to the game (a full-screen tool).
    void SetCaptureInput(bool on) { captureInput_ = on; }
    [[nodiscard]] bool capturesInput() const { return captureInput_; }

    [[nodiscard]] bool active() const { return active_; }  // usable on this engine at all
    [[nodiscard]] bool visible() const { return visible_; }
    void SetVisible(bool on);
    void Toggle() { SetVisible(!visible_); }
    [[nodiscard]] int framesDrawn() const { return framesDrawn_; }

private:
    struct Window {
        std::string name;
        std::function<void()> draw;
        bool open = true;
    };
    bool EnsureContext(Renderer* renderer);
    void Draw(Renderer* renderer);
    bool OnEvent(const void* sdlEvent);
    void DrawMenu();
    void Shutdown();

    EngineLink link_;
    Options options_;
    bool active_ = false, visible_ = false;
    std::vector<Window> windows_;
    std::vector<Window> layers_;
    bool captureInput_ = false;
    ImGuiContext* context_ = nullptr;
    bool platformBackend_ = false, rendererBackend_ = false;
    int framesDrawn_ = 0;
    double lastTime_ = 0;
};

}  // namespace engine
