#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace engine {

// A corner of a textured quad: canvas position (y up), texture coordinate (0..1, v down), colour.
struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

// Draws the 640 x 1136 canvas. Two backends share the drawing (SDL's renderer API): a window, and a
// headless software renderer that draws into a memory surface for screenshots.
class Renderer {
public:
    virtual ~Renderer();

    [[nodiscard]] SDL_Renderer* sdl() const { return renderer_; }
    [[nodiscard]] virtual bool headless() const = 0;
    [[nodiscard]] virtual SDL_Window* window() const { return nullptr; }

    void BeginFrame(Color clear);
    virtual void Present() = 0;
    // Writes what the last frame drew as a PNG.
    bool Screenshot(const std::filesystem::path& file);
    [[nodiscard]] Color ReadPixel(int canvasX, int canvasYFromTop);

    // Triangles with 4 vertices per quad (0-1-2, 2-1-3 order: bottom-left, bottom-right, top-left, top-right).
    void DrawQuads(Texture* texture, const Vertex* vertices, int quadCount);
    void FillQuad(const Vec2 corners[4], Color color);  // bl, br, tl, tr
    void FillRect(const Rect& canvasRect, Color color);
    void PushClip(const Rect& canvasRect);
    void PopClip();
    [[nodiscard]] int drawCalls() const { return drawCalls_; }

protected:
    void ApplyClip();
    SDL_Renderer* renderer_ = nullptr;
    std::vector<Rect> clips_;
    int drawCalls_ = 0;
};

class WindowRenderer final : public Renderer {
public:
    static std::unique_ptr<WindowRenderer> Create(const std::string& title, int width, int height, bool vsync);
    ~WindowRenderer() override;
    [[nodiscard]] bool headless() const override { return false; }
    [[nodiscard]] SDL_Window* window() const override { return window_; }
    void Present() override;
    void ToggleFullscreen();
    void SetIcon(const Texture& icon);

private:
    SDL_Window* window_ = nullptr;
};

class HeadlessRenderer final : public Renderer {
public:
    static std::unique_ptr<HeadlessRenderer> Create();
    ~HeadlessRenderer() override;
    [[nodiscard]] bool headless() const override { return true; }
    void Present() override {}

private:
    SDL_Surface* target_ = nullptr;
};

}  // namespace engine
