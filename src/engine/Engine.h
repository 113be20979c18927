#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/store/PrefStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class GameControllers;

namespace sdk {
struct Services;
}

struct EngineOptions {
    bool headless = false;
    // Headless runs draw pixels only for screenshots unless this is set.
    bool renderEveryFrame = false;
    // A window on the virtual clock of headless runs: each frame is exactly 1/60 s of game time, so a
    // script plays the same frames in both (the window still keeps 60 frames a second of real time).
    bool fixedClock = false;
    int64_t maxFrames = -1;
    std::filesystem::path dataDir;
    std::string windowTitle = "lumirose";
    int windowWidth = 0, windowHeight = 0;  // 0: fit the display
    bool vsync = true;
    Color clearColor{0.06f, 0.05f, 0.09f, 1};
};

// What the game builds at start-up for its scenes and screens (their services behind small interfaces).
// The engine keeps it until the world is gone, so a scene can rely on it for as long as it lives.
class AppContext {
public:
    virtual ~AppContext() = default;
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
    // The tweens played while this engine runs: updated before the components' Update, killed at quit.
    TweenManager& tweens() { return tweens_; }
    [[nodiscard]] const EngineOptions& options() const { return options_; }
    [[nodiscard]] const std::filesystem::path& dataDir() const { return options_.dataDir; }
    [[nodiscard]] bool drawingThisFrame() const { return drawing_; }
    // The last frame changed the picture and was presented (a still screen is not drawn again).
    [[nodiscard]] bool presentedLastFrame() const { return presented_; }
    // The saved preferences (<dataDir>/prefs.sqlite3): committed at frame end when a flush was asked
    // for, and at pause and quit. The HTTP client advances its transfers once per frame.
    // The connected game controllers (a headless run has only the one automation attaches).
    [[nodiscard]] GameControllers& controllers();
    [[nodiscard]] PrefStore& prefs();
    [[nodiscard]] HttpTransport& http();
    // Replaces the HTTP transport (a test's in-memory twin); requests of the one replaced end.
    void SetHttp(std::unique_ptr<HttpTransport> transport) { http_ = std::move(transport); }
    [[nodiscard]] static PrefStore* CurrentPrefs();
    [[nodiscard]] static HttpTransport* CurrentHttp();
    [[nodiscard]] bool paused() const { return paused_; }

    void RequestScreenshot(std::filesystem::path file, std::function<void(bool)> done = {});
    void SetPaused(bool paused);
    // Hooks for the engine's services and for automation; each stays while its connection lives.
    [[nodiscard]] Connection AddBeforeUpdateHook(std::function<void()> hook) {
        return beforeUpdate_.Connect(std::move(hook));
    }
    [[nodiscard]] Connection AddEndOfFrameHook(std::function<void()> hook) {
        return endOfFrame_.Connect(std::move(hook));
    }
    [[nodiscard]] Connection AddPauseHook(std::function<void(bool)> hook) {
        return pauseHooks_.Connect(std::move(hook));
    }
    [[nodiscard]] Connection AddQuitHook(std::function<void()> hook) { return quitHooks_.Connect(std::move(hook)); }
    [[nodiscard]] Connection AddOverlayHook(std::function<void(Renderer*)> hook) {
        return overlays_.Connect(std::move(hook));
    }
    // A hook sets consumed to keep the event from the game's input.
    [[nodiscard]] Connection AddEventHook(std::function<void(const void* sdlEvent, bool& consumed)> hook) {
        return eventHooks_.Connect(std::move(hook));
    }
    // The platform services (audio, adverts, analytics, ...; sdk::InstallAll makes them). They end after
    // the quit hooks have run, before the world goes; null until installed.
    void SetServices(std::unique_ptr<sdk::Services> services);
    [[nodiscard]] sdk::Services* services() const { return services_.get(); }
    // The game's context: kept until after the world is destroyed (tests install one with fakes).
    void SetContext(std::unique_ptr<AppContext> context) { context_ = std::move(context); }
    [[nodiscard]] AppContext* context() const { return context_.get(); }
    void SetAutomation(std::function<void()> beforeFrame) { automation_ = std::move(beforeFrame); }
    // The words a label shows for its text: the game installs its translation of its source texts,
    // and labels show their text unchanged until it does. Labels translate again after a change.
    void SetTextTranslator(std::function<std::string(const std::string&)> translate);
    // The translations changed (a table arrived, the language changed): labels translate again.
    void TextTranslationsChanged() { ++translationGeneration_; }
    [[nodiscard]] std::string TranslateText(const std::string& text) const;
    [[nodiscard]] uint64_t translationGeneration() const { return translationGeneration_; }

private:
    void PollEvents();
    void Shutdown();

    EngineOptions options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<HttpTransport> http_;
    std::unique_ptr<GameControllers> controllers_;
    CanvasPass canvas_;
    TweenManager tweens_;
    [[nodiscard]] bool windowVisible() const;
    bool frameTimes_ =
        false;  // "debug.frameTimes": start phases, each new longest frame and every frame over 33 ms are logged
    double longestFrameMs_ = 0;
    double presentedRasterMs_ = 0, presentedPresentMs_ = 0;  // the parts of this frame's EndFrame
    void LogRenderCounts();
    std::chrono::steady_clock::time_point countsSince_{};
    struct {
        int64_t drawn = 0, partial = 0, still = 0;
        uint64_t decodes = 0;
    } counted_;
    double slowFrameMs_ = 33.0;  // "debug.slowFrameMs": a frame over this is logged with its parts
    bool initialized_ = false, quit_ = false, paused_ = false, drawing_ = false, shutDown_ = false, presented_ = false;
    int exitCode_ = 0;
    std::vector<std::pair<std::filesystem::path, std::function<void(bool)>>> screenshots_;
    Signal<> beforeUpdate_, endOfFrame_, quitHooks_;
    Signal<bool> pauseHooks_;
    Signal<Renderer*> overlays_;
    Signal<const void*, bool&> eventHooks_;
    std::unique_ptr<sdk::Services> services_;
    std::unique_ptr<AppContext> context_;
    std::function<void()> automation_;
    std::function<std::string(const std::string&)> translate_;
    uint64_t translationGeneration_ = 0;
    Engine* previous_ = nullptr;
};

// Immediate-mode drawing for OnGUI passes (fade overlays, engine-drawn dialogs).
class Gui {
public:
    static void DrawRect(const Rect& canvasRect, Color color);
    static void DrawTexture(const Rect& canvasRect, Texture* texture, Color color = Color::White());
    static void DrawLabel(const Rect& canvasRect, const std::string& text, int fontSize, Color color,
                          int alignment = 4);
    [[nodiscard]] static Rect FullScreen() { return {0, 0, kCanvasWidth, kCanvasHeight}; }
};

}  // namespace engine
