#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Rect;

namespace engine {

// A picture. Pictures made in memory (generated sheets, font pages) keep their pixels on the CPU side.
// Pictures read from a file are held by their file: the pixels are decoded when first drawn or read, and
// only at the size they are drawn at: the renderer draws from a copy at the full size or at a half,
// quarter or eighth of it, whichever is the smallest that still has a pixel for every pixel on the
// screen (a card drawn 50 pixels wide from a 512-pixel picture holds a 64-pixel copy). Copies stay while
// the picture is drawn; once the held pixels of all such pictures pass a byte budget
// ("render.textureBudgetMB") the least recently drawn are let go, never one that the frame being drawn
// or the frame on screen shows. The object itself (and so every sprite on it) stays for the whole
// process: letting the pixels go changes nothing but memory.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG is read up to its size here and decoded later; other files, or a PNG whose header cannot be
    // read, are decoded now (nullptr when they cannot be).
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    // Takes ownership of the surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name);
    static std::shared_ptr<Texture> Solid(int w, int h, Color color, std::string name);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    // The CPU pixels (decoded again when they were let go); nullptr when the file cannot be decoded.
    [[nodiscard]] SDL_Surface* surface() const;
    // Copies a picture from a file is drawn from: level 0 is the full picture, each level after it half
    // the size of the one before.
    static constexpr int kLevels = 4;
    // What the renderer draws for a wanted level; `level` then says which copy it is. A copy one level
    // larger serves as it is (a picture pulsing across a size step keeps one copy). With decoding on
    // workers, the nearest copy the picture has stands in until the wanted one is decoded; nullptr when
    // it has none yet, or when the picture cannot be decoded (then broken() is true).
    SDL_Texture* sdlTexture(SDL_Renderer* renderer, int& level);
    SDL_Texture* sdlTexture(SDL_Renderer* renderer) {
        int level = 0;
        return sdlTexture(renderer, level);
    }
    [[nodiscard]] int levelWidth(int level) const;
    [[nodiscard]] int levelHeight(int level) const;
    // Pixel at (x, y) counted from the top-left; transparent black outside.
    [[nodiscard]] Color GetPixel(int x, int y) const;
    // A picture held by its file: these pixels are read on a worker now, so a later GetPixel of one of
    // them does not stop the frame to decode the whole picture (a glow taking a frame's colour).
    void PrefetchPixels(const std::vector<std::pair<int, int>>& points);
    // Pixels changed on the CPU side: the GPU copy is made again on next draw (and the picture no longer
    // comes from its file).
    void MarkDirty();
    // Only `area` changed (a glyph added to a glyph page): a copy the renderer already has is updated
    // there in place instead of being made again. Otherwise as MarkDirty().
    void MarkDirty(const SDL_Rect& area);
    // Names these pixels: unique among all textures of the process, and new after every MarkDirty, so a
    // frame that draws the same stamps with the same vertices shows the same picture.
    [[nodiscard]] uint64_t stamp() const { return stamp_; }

    // Every pixel is of full opacity (known for solid pictures until their pixels change).
    [[nodiscard]] bool opaque() const { return opaque_; }
    // A picture read from a file whose pixels can be let go and decoded again.
    [[nodiscard]] bool fromFile() const { return !file_.empty(); }
    // The file could not be decoded when its pixels were wanted (removed, damaged): drawn as the
    // missing picture, with one log line.
    [[nodiscard]] bool broken() const { return broken_; }
    // Bytes of decoded pixels and renderer copies this picture holds now.
    [[nodiscard]] size_t residentBytes() const;
    // Lets the pixels and renderer copies go (pictures from a file only).
    void Evict();

    // The decoded pictures of all files together, and the budget they are kept under (the pictures of
    // the frame being drawn stay whatever the budget).
    [[nodiscard]] static size_t residentTotal();
    static void SetBudget(size_t bytes);
    [[nodiscard]] static size_t budget();
    // Drawn in place of a picture that cannot be decoded.
    static void SetMissingPicture(std::shared_ptr<Texture> picture);
    [[nodiscard]] static std::shared_ptr<Texture> missingPicture();
    // Counts as drawn in this frame, with every copy it has, though the frame did not draw it (it lies
    // outside the part of the screen a partial frame draws, and is still on screen).
    void KeepDrawn();
    // Marks the start of a drawn frame: pictures drawn in it are the most recent and are not let go in it.
    static void BeginDrawnFrame();
    // With this on (windows), a picture from a file is decoded on a worker the first time it is drawn
    // and shows from the frame after its pixels are in; the frames meanwhile draw nothing in its place.
    // Off, it is decoded inside the frame that first draws it. CPU readers (surface, GetPixel) always
    // decode at once.
    static void SetDecodeOffThread(bool on);
    // Takes the pixels the workers finished; once a frame, before drawing. A picture taken gets a new
    // stamp, so the frame is drawn again although its draw list did not change. A file the worker could
    // not read makes its picture broken, with one log line.
    static void CollectDecoded();

    // A renderer destroys the copies it made when it goes; textures outliving it (kept in caches or
    // singletons) must then leave those copies alone. Renderers report their start and their end.
    static void RendererStarted(SDL_Renderer* renderer);
    static void RendererEnding(SDL_Renderer* renderer);

private:
    Texture() = default;
    bool Decode() const;
    void Touch() const;
    void ReleaseLevels();
    static void Trim();
    struct Level {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t drawn = 0;  // the drawn frame that used it last
    };
    void ReleaseLevel(Level& l, bool rendererAlive);
    bool DropSurfaceIfDrawnFromCopies();
    mutable SDL_Surface* surface_ = nullptr;
    std::array<Level, kLevels> levels_{};
    // Pixels a worker decoded at the level of its job, made into the renderer's copy when next drawn.
    SDL_Surface* pending_ = nullptr;
    int pendingLevel_ = 0;
    int decodeLevel_ = 0;  // the level of the running job
    SDL_Texture* MakeLevel(SDL_Renderer* renderer, int level, SDL_Surface* pixels);
    SDL_Texture* UseLevel(int level);
    void ReleaseUnusedLevels();
    void StartDecode(int level);
    void DropPending();
    SDL_Renderer* owner_ = nullptr;
    uint64_t ownerRun_ = 0;  // which start of owner_ made the copies (an address can come back)
    [[nodiscard]] bool OwnerAlive() const;
    int width_ = 0, height_ = 0;
    uint64_t stamp_ = 0;
    bool opaque_ = false;
    mutable uint64_t lastDrawn_ = 0;
    mutable bool broken_ = false;
    uint64_t decodeJob_ = 0;  // the worker's job for these pixels, 0 when none is running
    void CancelDecode();
    void MarkBroken(const std::string& why) const;
    // Pixels read from a file picture (x, y packed) with their colour, so a game that reads the same few
    // pixels again does not decode the whole picture again once its pixels went.
    mutable std::vector<std::pair<uint64_t, Color>> pixelMemo_;
    // What PrefetchPixels reads on its worker, taken into the memo by the first GetPixel after it.
    mutable std::future<std::vector<std::pair<uint64_t, Color>>> prefetched_;
    void TakePrefetched() const;
    std::filesystem::path file_;
    std::string name_;
};

// A named rectangle of a texture; the light view the UI draws.
struct Sprite {
    std::shared_ptr<Texture> texture;
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;           // pixels, from the texture's top-left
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
