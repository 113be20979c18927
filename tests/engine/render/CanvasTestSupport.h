#pragma once
// Builders for canvas tests (a backdrop, images and labels made in code) and a screenshot reader that
// answers pixel questions in canvas coordinates (y up).
#include <SDL.h>
#include <SDL_image.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace enginetest {

using engine::SceneObject;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }
inline bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A PNG written by the engine's screenshot, read back.
class Screenshot {
public:
    explicit Screenshot(const std::filesystem::path& file) {
        SDL_Surface* raw = IMG_Load(file.c_str());
        if (raw) {
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Screenshot() { if (surface_) SDL_FreeSurface(surface_); }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    [[nodiscard]] bool ok() const { return surface_ != nullptr; }
    [[nodiscard]] int width() const { return surface_ ? surface_->w : 0; }
    [[nodiscard]] int height() const { return surface_ ? surface_->h : 0; }
    // The pixel at a canvas point.
    [[nodiscard]] Rgb At(float canvasX, float canvasY) const {
        int x = static_cast<int>(canvasX), y = static_cast<int>(engine::kCanvasHeight - canvasY);
        if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {-1, -1, -1};
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // How many pixels of a canvas rectangle differ from a colour.
    [[nodiscard]] int CountNot(const engine::Rect& r, Rgb background, int tolerance = 8) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                if (!Near(At(x + 0.5f, y + 0.5f), background, tolerance)) ++n;
        return n;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// Canvas-building helpers.
inline SceneObject* AddChild(SceneObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
    auto obj = SceneObject::NewDetached(name);
    obj->rect().anchoredPosition = pos;
    obj->rect().sizeDelta = size;
    parent->AddChild(obj);
    return obj.get();
}

inline engine::Image* AddImage(SceneObject* obj, engine::Color color) {
    auto* img = obj->AddComponent<engine::Image>();
    img->color = color;
    return img;
}

inline engine::Text* AddLabel(SceneObject* obj, const std::string& text, int size, engine::Color color = engine::Color::White()) {
    auto* t = obj->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = engine::TextAnchor::MiddleCenter;
    return t;
}

// A full-screen root with a plain backdrop.
inline std::shared_ptr<SceneObject> MakeCanvas(engine::Color backdrop = engine::Color::Black()) {
    auto canvas = SceneObject::New("Canvas");
    canvas->rect().Stretch();
    AddImage(canvas.get(), backdrop);
    return canvas;
}

// A picture made in memory: fill(x, y) gives the colour of each pixel (y from the top).
template <class Fill>
std::shared_ptr<engine::Texture> MakeTexture(int w, int h, Fill fill) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color c = fill(x, y);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = engine::Color::ToByte(c.r);
            p[1] = engine::Color::ToByte(c.g);
            p[2] = engine::Color::ToByte(c.b);
            p[3] = engine::Color::ToByte(c.a);
        }
    return engine::Texture::FromSurface(s, "test");
}

// The four corners of an upright quad over r (canvas units, y up) in the renderer's order, the whole
// texture across it.
inline void UprightQuad(engine::Vertex out[4], engine::Rect r, engine::Color c) {
    out[0] = {{r.x, r.y}, {0, 1}, c};
    out[1] = {{r.x + r.w, r.y}, {1, 1}, c};
    out[2] = {{r.x, r.y + r.h}, {0, 0}, c};
    out[3] = {{r.x + r.w, r.y + r.h}, {1, 0}, c};
}

// Draws one whole frame on a headless renderer and reads its pixels back (RGBA, rows from the top).
inline std::vector<uint8_t> DrawAndRead(engine::HeadlessRenderer& renderer, engine::Color clear, const std::function<void()>& frame) {
    renderer.Invalidate();
    renderer.BeginFrame(clear);
    frame();
    renderer.EndFrame();
    std::vector<uint8_t> px(static_cast<size_t>(engine::kCanvasWidth * engine::kCanvasHeight * 4));
    SDL_RenderSetClipRect(renderer.sdl(), nullptr);
    EXPECT_EQ(SDL_RenderReadPixels(renderer.sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), static_cast<int>(engine::kCanvasWidth) * 4), 0);
    return px;
}

inline std::shared_ptr<engine::Sprite> WholeSprite(std::shared_ptr<engine::Texture> t) {
    auto s = std::make_shared<engine::Sprite>();
    s->w = t->width();
    s->h = t->height();
    s->texture = std::move(t);
    s->name = "test";
    return s;
}

}  // namespace enginetest
