#include "engine/Engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/Process.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/GameControllers.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/resources/PictureDecoder.h"
#include "engine/resources/Resources.h"
#include "engine/sdk/Sdk.h"

namespace engine {

Engine* Engine::Current() { return Process().engine; }

PrefStore& Engine::prefs() {
    if (!prefs_) {
        std::error_code ec;
        std::filesystem::create_directories(options_.dataDir.empty() ? std::filesystem::path(".") : options_.dataDir,
                                            ec);
        prefs_ = std::make_unique<PrefStore>(
            (options_.dataDir.empty() ? std::filesystem::path(".") : options_.dataDir) / "prefs.sqlite3");
    }
    return *prefs_;
}

HttpTransport& Engine::http() {
    if (!http_) {
        HttpOptions o;
        o.connectTimeoutMs = Settings::GetInt("http.connectTimeoutMs", 5000);
        o.totalTimeoutMs = Settings::GetInt("http.timeoutMs", 5000);
        o.caFile = Settings::GetString("http.caFile", "");
        o.maxBodyBytes = Settings::GetInt("http.maxBodyBytes", 16 * 1024 * 1024);
        http_ = std::make_unique<HttpClient>(o);
    }
    return *http_;
}

void Engine::SetServices(std::unique_ptr<sdk::Services> services) {
    services_.reset();  // the ones replaced go first: each kind of service runs once at a time
    services_ = std::move(services);
}

void Engine::SetTextTranslator(std::function<std::string(const std::string&)> translate) {
    translate_ = std::move(translate);
    TextTranslationsChanged();
}

std::string Engine::TranslateText(const std::string& text) const { return translate_ ? translate_(text) : text; }

PrefStore* Engine::CurrentPrefs() {
    auto* running = Current();
    return running ? &running->prefs() : nullptr;
}
HttpTransport* Engine::CurrentHttp() {
    auto* running = Current();
    return running ? &running->http() : nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)), previous_(Process().engine) {
    Process().engine = this;
    Time::Reset(options_.headless || options_.fixedClock);
    Input::Reset();
    world_ = std::make_unique<World>(this);
    events_ = std::make_unique<EventSystem>();
    world_->SetSceneBuilder(&ObjectLoader::LoadSceneByName);
}

Engine::~Engine() {
    Shutdown();
    Input::SetTouchMapping({});
    Process().engine = previous_;
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (initialized_) world_->Quit();
    tweens_.KillAll();
    quitHooks_.Emit();
    // The services have let go of the world in their own quit hooks.
    services_.reset();
    if (prefs_) prefs_->Flush();
    // Transfers still running end now, while the objects their callbacks reach are all still there.
    http_.reset();
    world_.reset();
    events_.reset();
    context_.reset();
    http_.reset();  // one the world's last calls may have opened
    if (prefs_) prefs_->Flush();
    prefs_.reset();
    renderer_.reset();
    controllers_.reset();
    if (initialized_) {
        FontLibrary::Get().Shutdown();
        Texture::SetDecodeOffThread(false);
        Texture::SetMissingPicture(nullptr);
        Resources::ClearCache();
    }
}

bool Engine::Init() {
    if (initialized_) return true;
    frameTimes_ = Settings::GetBool("debug.frameTimes", false);
    slowFrameMs_ = Settings::GetDouble("debug.slowFrameMs", 33.0);
    auto phaseStart = std::chrono::steady_clock::now();
    auto phase = [&](const char* what) {
        if (!frameTimes_) return;
        auto now = std::chrono::steady_clock::now();
        Log::Info(std::string("start: ") + what + " " +
                  std::to_string(std::chrono::duration<double, std::milli>(now - phaseStart).count()) + " ms");
        phaseStart = now;
    };
#if defined(__GLIBC__)
    // Pictures are decoded and let go all the time (the texture budget). With a fixed threshold their
    // buffers are mapped on their own and go back to the system when freed; by default the threshold
    // rises to the largest block freed, after which picture-sized blocks come from the heap and the
    // holes they leave stay resident.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (options_.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL video: ") + SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    phase("SDL");
    if (options_.headless) {
        renderer_ = HeadlessRenderer::Create();
    } else {
        int w = options_.windowWidth, h = options_.windowHeight;
        if (w <= 0 || h <= 0) {
            // Fit the portrait canvas into most of the display's height.
            SDL_Rect usable{0, 0, 1280, 1024};
            SDL_GetDisplayUsableBounds(0, &usable);
            h = std::max(480, static_cast<int>(usable.h * 0.9));
            w = static_cast<int>(h * kCanvasWidth / kCanvasHeight);
        }
        renderer_ = WindowRenderer::Create(options_.windowTitle, w, h, options_.vsync,
                                           Settings::GetString("render.driver", "software"));
    }
    if (!renderer_) return false;
    if (!Settings::GetBool("render.scaledCopies", true)) renderer_->SetScaledCopies(false);
    if (!Settings::GetBool("render.partialRedraw", true)) renderer_->SetPartialRedraw(false);
    phase("window and renderer");
    // Decoded pictures are kept under this budget (least recently drawn go first); a picture whose
    // file cannot be decoded again is drawn as the missing picture.
    // A window decodes pictures on workers, so no frame waits for a large one; headless runs draw
    // every picture in the frame that asks for it.
    Texture::SetDecodeOffThread(!options_.headless && Settings::GetBool("render.decodeOffThread", true));
    Texture::SetBudget(static_cast<size_t>(std::max(0, Settings::GetInt("render.textureBudgetMB", 64))) * 1024 * 1024);
    // Only a picture of the game's own resources: a setting naming any other file is not read.
    if (auto missing = Settings::GetString("render.missingPicture", ""); !missing.empty()) {
        if (auto picture = Resources::IsSafePath(missing) ? Resources::LoadTexture(missing) : nullptr)
            Texture::SetMissingPicture(std::move(picture));
        else
            Log::Warning(
                "settings: render.missingPicture names no picture of the game's resources; the built-in one is drawn");
    }
    if (!FontLibrary::Get().Initialize()) Log::Error("no font: labels will be empty");
    // Opening the face reads its tables: done here rather than in the first frame that shows a label.
    else if (!options_.headless)
        (void)FontLibrary::Get().LineSkip(24, false);
    phase("fonts");
    if (auto* w = dynamic_cast<WindowRenderer*>(renderer_.get())) {
        SDL_Renderer* r = w->sdl();
        SDL_Window* win = w->window();
        Input::SetTouchMapping([r, win](float fx, float fy) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(win, &ww, &wh);
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(r, static_cast<int>(fx * ww), static_cast<int>(fy * wh), &lx, &ly);
            return Vec2{lx, kCanvasHeight - ly};
        });
    }
    if (!options_.headless) SDL_StartTextInput();
    (void)controllers();
    initialized_ = true;
    return true;
}

void Engine::RequestQuit(int exitCode) {
    if (!quit_) exitCode_ = exitCode;
    quit_ = true;
}

void Engine::RequestScreenshot(std::filesystem::path file, std::function<void(bool)> done) {
    screenshots_.emplace_back(std::move(file), std::move(done));
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (paused && prefs_) prefs_->Flush();
    pauseHooks_.Emit(paused);
    world_->SetPaused(paused);
}

GameControllers& Engine::controllers() {
    if (!controllers_) controllers_ = std::make_unique<GameControllers>(options_.headless);
    return *controllers_;
}

void Engine::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (controllers_) controllers_->HandleEvent(e);
        bool consumed = false;
        eventHooks_.Emit(&e, consumed);
        if (e.type == SDL_QUIT) RequestQuit(0);
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetPaused(false);
                    break;
                default:
                    break;
            }
            // What the window showed may be gone: the next frame is drawn whatever it holds.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (renderer_) renderer_->Invalidate();
                    break;
                default:
                    break;
            }
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !options_.headless)
            if (auto* w = dynamic_cast<WindowRenderer*>(renderer_.get())) w->ToggleFullscreen();
        if (!consumed) Input::HandleEvent(e);
    }
}

bool Engine::windowVisible() const {
    SDL_Window* w = renderer_ ? renderer_->window() : nullptr;
    if (!w) return true;
    return (SDL_GetWindowFlags(w) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

// Every five seconds of real time, what the renderer did in them: a still screen draws and decodes
// nothing, a screen that animates in a few places draws only those.
void Engine::LogRenderCounts() {
    const auto now = std::chrono::steady_clock::now();
    if (countsSince_ == std::chrono::steady_clock::time_point{}) countsSince_ = now;
    const double seconds = std::chrono::duration<double>(now - countsSince_).count();
    if (seconds < 5.0 || !renderer_) return;
    const int64_t drawn = renderer_->framesPresented(), partial = renderer_->framesPartial(),
                  still = renderer_->framesSkipped();
    const uint64_t decodes = PictureDecoder::decodes();
    char line[200];
    std::snprintf(line, sizeof line,
                  "render: %lld frames drawn (%lld in parts), %lld still, %llu pictures decoded in %.1f s",
                  static_cast<long long>(drawn - counted_.drawn), static_cast<long long>(partial - counted_.partial),
                  static_cast<long long>(still - counted_.still),
                  static_cast<unsigned long long>(decodes - counted_.decodes), seconds);
    Log::Info(line);
    counted_ = {drawn, partial, still, decodes};
    countsSince_ = now;
}

bool Engine::Step() {
    if (!initialized_ && !Init()) return false;
    if (quit_) return false;
    auto frameStart = std::chrono::steady_clock::now();
    Time::BeginFrame();
    Input::BeginFrame();
    PollEvents();
    if (automation_) automation_();
    if (quit_) return false;

    if (http_) http_->Poll();
    tweens_.Update(Time::deltaTime(), Time::unscaledDeltaTime());
    beforeUpdate_.Emit();
    events_->Process(canvas_);
    world_->RunStartAndUpdate();
    world_->RunRoutines();
    world_->RunLateUpdate();
    auto updated = std::chrono::steady_clock::now();

    // A window hidden or minimised draws nothing; an unfocused one that can still be seen keeps drawing
    // (only frames that changed, like any other).
    bool wanted = options_.headless ? options_.renderEveryFrame : windowVisible();
    drawing_ = wanted || !screenshots_.empty();
    Renderer* target = drawing_ ? renderer_.get() : nullptr;
    // On a fixed clock every frame waits for the pictures asked for before it, so a window run shows
    // each picture from the frame after its first draw, however busy the machine is, and repeats a
    // headless run frame for frame (the window checks compare the two).
    if (options_.fixedClock && !options_.headless) (void)PictureDecoder::WaitIdle(std::chrono::seconds(5));
    Texture::CollectDecoded();
    if (target) {
        if (!screenshots_.empty()) target->Invalidate();  // the picture is read back from this frame's drawing
        target->BeginFrame(options_.clearColor);
    }
    canvas_.Run(*world_, target, [this] { world_->RunGUI(); });
    overlays_.Emit(target);
    auto drawn = std::chrono::steady_clock::now();
    presented_ = false;
    presentedRasterMs_ = presentedPresentMs_ = 0;
    if (target) {
        presented_ = target->EndFrame();
        presentedRasterMs_ = target->lastRasterMs();
        presentedPresentMs_ = target->lastPresentMs();
        auto shots = std::move(screenshots_);
        screenshots_.clear();
        for (auto& [file, done] : shots) {
            bool ok = renderer_->Screenshot(file);
            if (ok) Log::Info("screenshot: " + file.string());
            if (done) done(ok);
        }
    }
    drawing_ = false;

    world_->EndFrame();
    endOfFrame_.Emit();
    if (prefs_) prefs_->FlushIfRequested();

    if (options_.maxFrames >= 0 && Time::frameCount() >= options_.maxFrames) RequestQuit(exitCode_);
    if (frameTimes_) {
        LogRenderCounts();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count();
        if (ms > longestFrameMs_) {
            longestFrameMs_ = ms;
            Log::Info("frame " + std::to_string(Time::frameCount()) + " took " + std::to_string(ms) +
                      " ms, the longest so far");
        } else if (ms > slowFrameMs_) {
            // Past two frames of a 60 Hz display: a stutter the player sees.
            Log::Info("frame " + std::to_string(Time::frameCount()) + " took " + std::to_string(ms) + " ms");
        }
        if (ms > slowFrameMs_) {
            auto fixed = [](double v) {
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", v);
                return std::string(text);
            };
            auto part = [&](auto from, auto to) {
                return fixed(std::chrono::duration<double, std::milli>(to - from).count());
            };
            // The frame's end (the store's flush and the like) counts with the logic.
            const double raster = presentedRasterMs_, present = presentedPresentMs_;
            const double end =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawn).count() - raster -
                present;
            Log::Info(
                "frame " + std::to_string(Time::frameCount()) + ": logic " +
                fixed(std::chrono::duration<double, std::milli>(updated - frameStart).count() + std::max(0.0, end)) +
                " ms, layout " + part(updated, drawn) + " ms, rasterise " + fixed(raster) + " ms, present " +
                fixed(present) + " ms");
        }
    }
    if (!options_.headless) {
        int fps = Time::targetFrameRate();
        // Without a present there is no vsync wait: the logic keeps its 60 frames a second by the clock.
        if (fps <= 0 && !presented_) fps = 60;
        if (fps > 0) {
            auto budget = std::chrono::duration<double>(1.0 / fps);
            auto spent = std::chrono::steady_clock::now() - frameStart;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    return !quit_;
}

int Engine::Run() {
    if (!Init()) return 2;
    while (Step()) {
    }
    Shutdown();
    return exitCode_;
}

static Renderer* guiTarget() {
    auto* e = Engine::Current();
    return e && e->drawingThisFrame() ? e->renderer() : nullptr;
}

void Gui::DrawRect(const Rect& r, Color color) {
    if (auto* t = guiTarget()) t->FillRect(r, color);
}

void Gui::DrawTexture(const Rect& r, Texture* texture, Color color) {
    auto* t = guiTarget();
    if (!t) return;
    Vertex v[4] = {{{r.x, r.y}, {0, 1}, color},
                   {{r.x + r.w, r.y}, {1, 1}, color},
                   {{r.x, r.y + r.h}, {0, 0}, color},
                   {{r.x + r.w, r.y + r.h}, {1, 0}, color}};
    t->DrawQuads(texture, v, 1);
}

void Gui::DrawLabel(const Rect& r, const std::string& text, int fontSize, Color color, int alignment) {
    auto* t = guiTarget();
    if (!t) return;
    TextStyle style;
    style.fontSize = fontSize;
    style.alignment = static_cast<TextAnchor>(alignment);
    auto* e = Engine::Current();
    auto lay = LayoutText(e ? e->TranslateText(text) : text, style, r.w, r.h);
    for (auto& q : lay.quads) {
        float tw = static_cast<float>(q.page->width()), th = static_cast<float>(q.page->height());
        float left = r.x + q.x, top = r.y + r.h - q.y;
        Color c = color * q.color;
        Vertex v[4] = {{{left, top - q.sh}, {q.sx / tw, (q.sy + q.sh) / th}, c},
                       {{left + q.sw, top - q.sh}, {(q.sx + q.sw) / tw, (q.sy + q.sh) / th}, c},
                       {{left, top}, {q.sx / tw, q.sy / th}, c},
                       {{left + q.sw, top}, {(q.sx + q.sw) / tw, q.sy / th}, c}};
        t->DrawQuads(q.page, v, 1);
    }
}

}  // namespace engine
