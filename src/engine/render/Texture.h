#pragma once
#include <cstdint>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// A picture in memory. The pixels stay on the CPU side (the game reads colours from frames) and the GPU
// texture is made on first draw for the renderer in use.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    // Takes ownership of the surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name);
    static std::shared_ptr<Texture> Solid(int w, int h, Color color, std::string name);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] SDL_Surface* surface() const { return surface_; }
    SDL_Texture* sdlTexture(SDL_Renderer* renderer);
    // Pixel at (x, y) counted from the top-left; transparent black outside.
    [[nodiscard]] Color GetPixel(int x, int y) const;
    // Pixels changed on the CPU side: the GPU copy is made again on next draw.
    void MarkDirty();

    // A renderer destroys the copies it made when it goes; textures outliving it (kept in caches or
    // singletons) must then leave those copies alone. Renderers report their start and their end.
    static void RendererStarted(SDL_Renderer* renderer);
    static void RendererEnding(SDL_Renderer* renderer);

private:
    Texture() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    uint64_t ownerRun_ = 0;  // which start of owner_ made texture_ (an address can come back)
    [[nodiscard]] bool OwnerAlive() const;
    void DropCopy();
    int width_ = 0, height_ = 0;
    std::string name_;
};

// A named rectangle of a texture; the light view the UI draws.
struct Sprite {
    std::shared_ptr<Texture> texture;
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;          // pixels, from the texture's top-left
    std::array<float, 4> border{0, 0, 0, 0};  // left, bottom, right, top (for sliced drawing)
    Vec2 pivot{0.5f, 0.5f};
    [[nodiscard]] bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
    // Pixel of the sprite at (u, v) in 0..1 from its bottom-left.
    [[nodiscard]] Color Sample(float u, float v) const;
};

// A PNG with an atlas listing named sprites.
class SpriteSheet {
public:
    std::string path;
    std::shared_ptr<Texture> texture;
    std::vector<std::shared_ptr<Sprite>> sprites;
    [[nodiscard]] std::shared_ptr<Sprite> Find(const std::string& name) const;
};

}  // namespace engine
