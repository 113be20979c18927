#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/store/PrefStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct EngineOptions {
    bool headless = false;
    // Headless runs draw pixels only for screenshots unless this is set.
    bool renderEveryFrame = false;
    int64_t maxFrames = -1;
    std::filesystem::path dataDir;
    std::string windowTitle = "lumirose";
    int windowWidth = 0, windowHeight = 0;  // 0: fit the display
    bool vsync = true;
    Color clearColor{0.06f, 0.05f, 0.09f, 1};
};

// The frame loop: input, Start/Update, frame routines, LateUpdate, the canvas pass (layout, drawing,
// hit targets), the immediate-mode pass, present, then end-of-frame work (destruction, saves, scene loads).
class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    bool Init();
    bool Step();
    int Run();
    void RequestQuit(int exitCode = 0);
    [[nodiscard]] bool quitting() const { return quit_; }
    [[nodiscard]] int exitCode() const { return exitCode_; }

    World& world() { return *world_; }
    [[nodiscard]] Renderer* renderer() const { return renderer_.get(); }
    EventSystem& events() { return *events_; }
    CanvasPass& canvas() { return canvas_; }
    [[nodiscard]] const EngineOptions& options() const { return options_; }
    [[nodiscard]] const std::filesystem::path& dataDir() const { return options_.dataDir; }
    [[nodiscard]] bool drawingThisFrame() const { return drawing_; }
    // The saved preferences (<dataDir>/prefs.sqlite3): committed at frame end when a flush was asked
    // for, and at pause and quit. The HTTP client advances its transfers once per frame.
    [[nodiscard]] PrefStore& prefs();
    [[nodiscard]] HttpClient& http();
    [[nodiscard]] static PrefStore* CurrentPrefs();
    [[nodiscard]] static HttpClient* CurrentHttp();
    [[nodiscard]] bool paused() const { return paused_; }

    void RequestScreenshot(std::filesystem::path file, std::function<void(bool)> done = {});
    void SetPaused(bool paused);
    // Hooks for the engine's services and for automation.
    void AddBeforeUpdateHook(std::function<void()> hook) { beforeUpdate_.push_back(std::move(hook)); }
    void AddEndOfFrameHook(std::function<void()> hook) { endOfFrame_.push_back(std::move(hook)); }
    void AddPauseHook(std::function<void(bool)> hook) { pauseHooks_.push_back(std::move(hook)); }
    void AddQuitHook(std::function<void()> hook) { quitHooks_.push_back(std::move(hook)); }
    void AddOverlayHook(std::function<void(Renderer*)> hook) { overlays_.push_back(std::move(hook)); }
    void AddEventHook(std::function<bool(const void* sdlEvent)> hook) { eventHooks_.push_back(std::move(hook)); }
    void SetAutomation(std::function<void()> beforeFrame) { automation_ = std::move(beforeFrame); }

private:
    void PollEvents();
    void Shutdown();

    EngineOptions options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<HttpClient> http_;
    CanvasPass canvas_;
    bool initialized_ = false, quit_ = false, paused_ = false, drawing_ = false, shutDown_ = false;
    int exitCode_ = 0;
    std::vector<std::pair<std::filesystem::path, std::function<void(bool)>>> screenshots_;
    std::vector<std::function<void()>> beforeUpdate_, endOfFrame_, quitHooks_;
    std::vector<std::function<void(bool)>> pauseHooks_;
    std::vector<std::function<void(Renderer*)>> overlays_;
    std::vector<std::function<bool(const void*)>> eventHooks_;
    std::function<void()> automation_;
    Engine* previous_ = nullptr;
};

// Immediate-mode drawing for OnGUI passes (fade overlays, engine-drawn dialogs).
class Gui {
public:
    static void DrawRect(const Rect& canvasRect, Color color);
    static void DrawTexture(const Rect& canvasRect, Texture* texture, Color color = Color::White());
    static void DrawLabel(const Rect& canvasRect, const std::string& text, int fontSize, Color color, int alignment = 4);
    [[nodiscard]] static Rect FullScreen() { return {0, 0, kCanvasWidth, kCanvasHeight}; }
};

}  // namespace engine
