/*
 * Draws ImGui windows and layers over the game's picture. The constructor hooks Draw, OnEvent and
 * Shutdown into the engine, unless the run is headless and neither the option nor the setting
 * allows the overlay there. The ImGui context is made on the first Draw that has something to
 * show, because it needs the SDL renderer; until then events other than F1 pass through.
 * Visibility governs the menu and the windows, while layers draw even when the overlay is hidden.
 */
#include "engine/debug/DevOverlay.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// The game's CJK face through fontconfig, so window captions in Chinese and Japanese show.
bool findCjkFont(std::string& file, int& index) {
    if (!FcInit()) return false;
    std::string family = Settings::GetString("font.family", "Noto Sans CJK SC");
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return false;
    // Fontconfig needs both substitutions before a match. The match is the nearest installed font,
    // which may belong to another family than the one asked for.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool ok = false;
    if (match) {
        FcChar8* path = nullptr;
        int i = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // `path` points into `match`, so it is copied before that pattern is destroyed.
            file = reinterpret_cast<const char*>(path);
            // A font collection holds several faces in one file and the index picks one; without
            // an index the first face is used.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &i) != FcResultMatch) i = 0;
            index = i;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return ok;
}

// Touch counts as mouse input, so a finger on an overlay window is claimed just like a click.
bool isMouseEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION;
}

// Text events belong here too, or characters typed into an overlay field would also reach the
// game.
bool isKeyboardEvent(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT || type == SDL_TEXTEDITING;
}

}  // namespace

DevOverlay::DevOverlay(Engine& engine) : DevOverlay(engine, Options{}) {}

DevOverlay::DevOverlay(Engine& engine, Options options) : link_(engine), options_(options) {
    active_ = !link_.headless() || options_.allowHeadless || Settings::GetBool("devOverlay.headless", false);
    if (!active_) return;
    // The hooks capture `this`, so the overlay must stay at one address while they are registered.
    // An inactive overlay has returned above and registers none.
    link_.OnOverlay([this](Renderer* r) { Draw(r); });
    link_.OnEvent([this](const void* e) { return OnEvent(e); });
    link_.OnQuit([this] { Shutdown(); });
    AddWindow("Engine", [this] {
        auto& e = link_.engine();
        ImGui::Text("%.1f fps   frame %lld", ImGui::GetIO().Framerate, static_cast<long long>(Time::frameCount()));
        ImGui::Text("time scale %.2f   game time %.1f s", Time::timeScale(), Time::time());
        ImGui::Text("scene %s   roots %zu", e.world().sceneName().c_str(), e.world().Roots().size());
        // The renderer may be null, so its counters are shown only when there is one.
        if (auto* r = e.renderer())
            ImGui::Text("draw calls %d   graphics %d", r->drawCalls(), e.canvas().graphicsDrawn());
    });
}

DevOverlay::~DevOverlay() {
    // Shutting down the renderer backend frees its textures through the SDL renderer, so this is
    // left out once the engine has gone.
    if (link_.engineAlive()) Shutdown();
}

void DevOverlay::AddWindow(const std::string& name, std::function<void()> draw, bool open) {
    // A known name is replaced in place, which keeps its position in the menu and stops a second
    // registration from adding a duplicate.
    for (auto& w : windows_)
        if (w.name == name) {
            w.draw = std::move(draw);
            w.open = open;
            return;
        }
    windows_.push_back({name, std::move(draw), open});
}

void DevOverlay::RemoveWindow(const std::string& name) {
    std::erase_if(windows_, [&](const Window& w) { return w.name == name; });
}

bool DevOverlay::HasWindow(const std::string& name) const {
    return std::any_of(windows_.begin(), windows_.end(), [&](const Window& w) { return w.name == name; });
}

std::vector<std::string> DevOverlay::WindowNames() const {
    std::vector<std::string> names;
    for (auto& w : windows_) names.push_back(w.name);
    return names;
}

void DevOverlay::AddLayer(const std::string& name, std::function<void()> draw) {
    // Layers share the Window struct, but Draw does not look at their `open` flag: a layer shows
    // for as long as it is registered.
    for (auto& l : layers_)
        if (l.name == name) {
            l.draw = std::move(draw);
            return;
        }
    layers_.push_back({name, std::move(draw), true});
}

void DevOverlay::RemoveLayer(const std::string& name) {
    std::erase_if(layers_, [&](const Window& l) { return l.name == name; });
    // With no layer left, a capture still set would go on withholding the mouse from the game
    // while the overlay is visible.
    if (layers_.empty()) captureInput_ = false;
}

bool DevOverlay::HasLayer(const std::string& name) const {
    return std::any_of(layers_.begin(), layers_.end(), [&](const Window& l) { return l.name == name; });
}

void DevOverlay::SetVisible(bool on) {
    if (!active_) return;
    visible_ = on;
}

bool DevOverlay::EnsureContext(Renderer* renderer) {
    if (context_) return true;
    // Leaving before anything is created lets a later frame try again.
    if (!renderer || !renderer->sdl()) return false;
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // window places are not saved next to wherever the game was started
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // The default font has to come first: MergeMode adds the CJK glyphs to the font added before
    // it, so plain Latin text keeps the default face.
    io.Fonts->AddFontDefault();
    std::string file;
    int index = 0;
    if (findCjkFont(file, index)) {
        ImFontConfig cfg;
        cfg.MergeMode = true;
        cfg.FontNo = index;
        // The Chinese range has thousands of glyphs; no horizontal oversampling keeps the font
        // texture smaller.
        cfg.OversampleH = 1;
        cfg.PixelSnapH = true;
        if (!io.Fonts->AddFontFromFileTTF(file.c_str(), 15.0f, &cfg, io.Fonts->GetGlyphRangesChineseSimplifiedCommon()))
            Log::Warning("dev overlay: cannot read " + file + "; captions in Chinese will not show");
    }
    // Without a window the platform backend stays off, and Draw supplies the display size and
    // frame time itself.
    if (SDL_Window* w = renderer->window()) platformBackend_ = ImGui_ImplSDL2_InitForSDLRenderer(w);
    rendererBackend_ = ImGui_ImplSDLRenderer_Init(renderer->sdl());
    if (!rendererBackend_) Log::Error("dev overlay: the ImGui renderer could not start");
    return rendererBackend_;
}

void DevOverlay::DrawMenu() {
    // ImGui allows EndMainMenuBar and EndMenu only after their Begin call returned true.
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("Windows")) {
        // The item flips w.open through the pointer, which is how a closed window is opened again.
        for (auto& w : windows_) ImGui::MenuItem(w.name.c_str(), nullptr, &w.open);
        ImGui::EndMenu();
    }
    ImGui::TextDisabled("F1 hides");
    ImGui::EndMainMenuBar();
}

void DevOverlay::Draw(Renderer* renderer) {
    if ((!visible_ && layers_.empty()) || !renderer || !EnsureContext(renderer)) return;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplSDLRenderer_NewFrame();
    if (platformBackend_) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(640, 1136);
        double now = Time::realtimeSinceStartup();
        // ImGui needs a frame time above zero: two draws at the same instant give 0.0001 s, while
        // draws 0.02 s apart give 0.02.
        io.DeltaTime = static_cast<float>(std::max(1e-4, now - lastTime_));
        lastTime_ = now;
    }
    ImGui::NewFrame();
    // A layer may add or remove layers while it draws; the frame works from a copy.
    auto layers = layers_;
    for (auto& l : layers) Guarded("dev overlay layer " + l.name, l.draw);
    if (visible_) DrawMenu();
    // Starting places step down the screen: the first three open windows get y = 30, 180 and 330.
    // They apply only on a window's first use, so one the user has moved stays put.
    float y = 30;
    for (auto& w : windows_) {
        if (!w.open || !visible_) continue;
        ImGui::SetNextWindowPos(ImVec2(12, y), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(380, 0), ImGuiCond_FirstUseEver);
        y += 150;
        // End is called whatever Begin returns, as ImGui requires; false only means that the
        // contents, of a collapsed window for example, need no drawing.
        if (ImGui::Begin(w.name.c_str(), &w.open)) Guarded("dev overlay window " + w.name, w.draw);
        ImGui::End();
    }
    ImGui::Render();
    // The canvas's recorded draws go first; the overlay draws over them straight into SDL.
    renderer->Flush();
    // The canvas draws through a 640 x 1136 logical size; the overlay draws in the window's own pixels.
    SDL_Renderer* sdl = renderer->sdl();
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(sdl, &lw, &lh);
    // A width of 0 means that no logical size is set, so there is nothing to lift or restore.
    // Otherwise the size is put back right after the overlay, or the game's next frame would lose
    // its scaling.
    if (lw > 0) SDL_RenderSetLogicalSize(sdl, 0, 0);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    if (lw > 0) SDL_RenderSetLogicalSize(sdl, lw, lh);
    ++framesDrawn_;
}

bool DevOverlay::OnEvent(const void* sdlEvent) {
    const auto* e = static_cast<const SDL_Event*>(sdlEvent);
    // Handled before the visibility test so that F1 can bring back a hidden overlay. Key repeats
    // are ignored, or holding the key would make it flicker.
    if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_F1 && e->key.repeat == 0) {
        Toggle();
        return true;
    }
    if ((!visible_ && layers_.empty()) || !context_) return false;
    ImGui::SetCurrentContext(context_);
    // ImGui gets the event before it is decided who takes it, so its pointer and key state stay
    // current even for input left to the game.
    if (platformBackend_) ImGui_ImplSDL2_ProcessEvent(e);
    const ImGuiIO& io = ImGui::GetIO();
    // Capture claims mouse and touch wherever the pointer is; keys still depend on ImGui wanting
    // them.
    if (captureInput_ && isMouseEvent(e->type)) return true;
    return (io.WantCaptureMouse && isMouseEvent(e->type)) || (io.WantCaptureKeyboard && isKeyboardEvent(e->type));
}

void DevOverlay::Shutdown() {
    // The quit hook and the destructor both lead here, and the null context makes the second call
    // do nothing.
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    // The backends go before the context because they keep their data in it.
    if (rendererBackend_) ImGui_ImplSDLRenderer_Shutdown();
    if (platformBackend_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    rendererBackend_ = platformBackend_ = false;
}

}  // namespace engine
