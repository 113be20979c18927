#include "engine/render/Texture.h"

#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Renderers alive now, each with the number of its start.
std::unordered_map<SDL_Renderer*, uint64_t>& liveRenderers() {
    static std::unordered_map<SDL_Renderer*, uint64_t> live;
    return live;
}
uint64_t nextRendererRun = 1;
}  // namespace

void Texture::RendererStarted(SDL_Renderer* renderer) {
    if (renderer) liveRenderers()[renderer] = nextRendererRun++;
}

void Texture::RendererEnding(SDL_Renderer* renderer) { liveRenderers().erase(renderer); }

bool Texture::OwnerAlive() const {
    auto it = liveRenderers().find(owner_);
    return it != liveRenderers().end() && it->second == ownerRun_;
}

// Forgets the renderer's copy, destroying it only while its renderer still exists.
void Texture::DropCopy() {
    if (texture_ && OwnerAlive()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    owner_ = nullptr;
    ownerRun_ = 0;
}

Texture::~Texture() {
    DropCopy();
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    auto t = std::shared_ptr<Texture>(new Texture());
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    t->name_ = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
        Log::Warning("texture: cannot read " + file.string() + ": " + IMG_GetError());
        return nullptr;
    }
    return FromSurface(s, file.stem().string());
}

std::shared_ptr<Texture> Texture::Solid(int w, int h, Color color, std::string name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, Color::ToByte(color.r), Color::ToByte(color.g),
                                         Color::ToByte(color.b), Color::ToByte(color.a)));
    return FromSurface(s, std::move(name));
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) {
    if (texture_ && owner_ == renderer && OwnerAlive()) return texture_;
    DropCopy();
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    owner_ = renderer;
    if (auto it = liveRenderers().find(renderer); it != liveRenderers().end()) ownerRun_ = it->second;
    if (texture_) {
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
    return texture_;
}

void Texture::MarkDirty() { DropCopy(); }

Color Texture::GetPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint8_t* p = row + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Sprite::Sample(float u, float v) const {
    if (!texture) return Color::Clear();
    int px = x + static_cast<int>(u * (w - 1) + 0.5f);
    int py = y + static_cast<int>((1.0f - v) * (h - 1) + 0.5f);
    return texture->GetPixel(px, py);
}

std::shared_ptr<Sprite> SpriteSheet::Find(const std::string& name) const {
    for (auto& s : sprites)
        if (s->name == name) return s;
    return nullptr;
}

}  // namespace engine
