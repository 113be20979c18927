#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_Texture;

namespace engine {

// A corner of a textured quad: canvas position (y up), texture coordinate (0..1, v down), colour.
struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

// Draws the 640 x 1136 canvas. Two backends share the drawing (SDL's renderer API): a window, and a
// headless software renderer that draws into a memory surface for screenshots.
//
// Between BeginFrame and EndFrame the draws are recorded, not drawn. EndFrame compares the frame's draw
// list (clear colour, textures by their stamp, vertices, clips) with the last one drawn: a frame that is
// the same is neither drawn nor presented, so a still screen costs the game logic only. Whoever draws
// into the SDL renderer directly during a frame (the dev overlay) calls Flush first.
class Renderer {
public:
    virtual ~Renderer();

    [[nodiscard]] SDL_Renderer* sdl() const { return renderer_; }
    [[nodiscard]] virtual bool headless() const = 0;
    [[nodiscard]] virtual SDL_Window* window() const { return nullptr; }

    void BeginFrame(Color clear);
    // Draws what the frame recorded so far; later draws of the frame go straight to SDL.
    void Flush();
    // Draws and presents the frame unless it is the same as the last one presented; true when presented.
    bool EndFrame();
    // The next frame is drawn whatever it holds (window exposed or resized, screenshot wanted).
    void Invalidate() { invalid_ = true; }
    virtual void Present() = 0;
    // Presents a frame drawn only inside these areas (canvas units); all of it where a backend cannot.
    virtual void PresentAreas(const std::vector<Rect>& areas) {
        (void)areas;
        Present();
    }
    // Frames drawn and frames skipped as unchanged, since the renderer was made; of those drawn, the
    // ones drawn only where they changed.
    [[nodiscard]] int64_t framesPresented() const { return framesPresented_; }
    [[nodiscard]] int64_t framesPartial() const { return framesPartial_; }
    // How long the last EndFrame spent turning the draw list into pixels, and presenting them.
    [[nodiscard]] double lastRasterMs() const { return rasterMs_; }
    [[nodiscard]] double lastPresentMs() const { return presentMs_; }
    [[nodiscard]] int64_t framesSkipped() const { return framesSkipped_; }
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
    // Leaves out of the drawing what cannot be seen: everything under the last opaque quad that covers
    // the whole canvas, quads with no opacity and quads wholly off the canvas. On by default; off, every
    // recorded quad is drawn (to compare the two pictures).
    void SetCulling(bool on) { culling_ = on; }
    // Quads the last drawn frame left out as unseen.
    [[nodiscard]] int culledQuads() const { return culledQuads_; }
    // The software renderer scales a picture, tints it and blends it in one slow step for every quad
    // drawn at a size other than its own. A picture drawn at the same pixel size and tint in two drawn
    // frames running is scaled and tinted once into a copy of that size, which later frames blend
    // unscaled (several times faster). Pixels may differ from the direct way by a unit or two of a
    // channel. On for the software renderers; `budgetBytes` bounds what the copies hold.
    void SetScaledCopies(bool on, size_t budgetBytes = 24u << 20);
    // A frame whose draw list changed in one part of the canvas only (a glow turning on a still result)
    // is drawn inside that part alone, over the last frame's pixels. Only for renderers whose picture
    // stays between frames (the software ones): on for those by default.
    void SetPartialRedraw(bool on) { partialRedraw_ = on; }
    [[nodiscard]] size_t scaledCopyBytes() const { return scaledBytes_; }

protected:
    // One entry of a frame's draw list: quads of one texture (none: flat colour), or a clip change.
    struct Command {
        bool clipChange = false;
        uint64_t stamp = 0;  // the texture's stamp, 0 without a texture
        std::weak_ptr<Texture> texture;
        int first = 0, count = 0;  // quads: vertices [first, first + 4 * count)
        bool clipped = false;      // clip change: the clip after it (none when !clipped)
        Rect clip;
        [[nodiscard]] bool SameAs(const Command& o) const;
    };
    void ApplyClip();
    void SetSdlClip(const Rect* canvasRect);
    void DrawNow(Texture* texture, const Vertex* vertices, int quadCount);
    // Keeps a hidden picture's copy made and its decoding going, as drawing it would.
    void TouchUnseen(Texture* texture, const Vertex* vertices);
    // Screen pixels to a canvas unit (the window's scale; 1 headless).
    [[nodiscard]] float PixelsPerUnit() const;
    // The scaled copy to draw for a picture's source rectangle at a pixel size and tint, made when it
    // was also wanted in the frame before; nullptr to draw the direct way.
    SDL_Texture* ScaledCopy(Texture* texture, SDL_Texture* source, int level, const SDL_Rect& src, int w, int h,
                            uint32_t tint);
    void ReleaseScaledCopies();
    SDL_Renderer* renderer_ = nullptr;
    std::vector<Rect> clips_;
    int drawCalls_ = 0;

private:
    bool recording_ = false;  // inside BeginFrame..Flush
    bool inFrame_ = false;    // inside BeginFrame..EndFrame
    bool flushed_ = false;    // this frame was drawn (Flush)
    bool invalid_ = true;     // the last frame presented is not known to be on screen
    Color clear_{};
    Color lastClear_{};
    std::vector<Command> commands_, lastCommands_;
    std::vector<Vertex> vertices_, lastVertices_;
    int64_t framesPresented_ = 0, framesSkipped_ = 0, framesPartial_ = 0;
    double rasterMs_ = 0, presentMs_ = 0;
    enum class Change { None, Area, Whole };
    [[nodiscard]] Change Changed(std::vector<Rect>& areas) const;
    void DrawList(size_t coverCommand, int coverQuad, const Rect* area);
    bool partialRedraw_ = false;
    bool partial_ = false;  // the frame being flushed draws only inside the areas of damage_
    std::vector<Rect> damage_;
    std::vector<Rect> boxes_;  // of each command, for a partial frame
    bool culling_ = true;
    int culledQuads_ = 0;
    struct CopyKey {
        uint64_t stamp;
        int level, sx, sy, sw, sh, w, h;
        uint32_t tint;
        bool operator==(const CopyKey&) const = default;
    };
    struct CopyKeyHash {
        size_t operator()(const CopyKey& k) const;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        uint64_t used = 0;  // the drawn frame that used it last
    };
    bool scaledCopies_ = false;
    size_t scaledBudget_ = 24u << 20, scaledBytes_ = 0;
    uint64_t drawnFrames_ = 0;
    using CopyMap = std::unordered_map<CopyKey, Copy, CopyKeyHash>;
    CopyMap copies_;
    std::unordered_set<CopyKey, CopyKeyHash> wantedBefore_, wantedNow_;
    void AgeScaledCopies();
    bool MakeRoomForCopy(size_t bytes);
    CopyMap::iterator DropCopy(CopyMap::iterator it);
    // The clip SDL draws with now.
    bool drawClipped_ = false;
    Rect drawClip_;
    void SetDrawClip(const Rect* r) {
        drawClipped_ = r != nullptr;
        if (r) drawClip_ = *r;
    }
};

class WindowRenderer final : public Renderer {
public:
    // driver "software": drawn on the CPU straight into the window's pixels, with no GL loaded (a few
    // megabytes instead of a GL driver's hundred; a 2-D canvas of this size draws well within a frame).
    // "auto": SDL's accelerated renderer, the software one when there is none. Any other name is the SDL
    // renderer of that name ("opengl", "opengles2"), falling back like "auto".
    static std::unique_ptr<WindowRenderer> Create(const std::string& title, int width, int height, bool vsync,
                                                  const std::string& driver = "software");
    [[nodiscard]] const std::string& driverName() const { return driverName_; }
    ~WindowRenderer() override;
    [[nodiscard]] bool headless() const override { return false; }
    [[nodiscard]] SDL_Window* window() const override { return window_; }
    void Present() override;
    void PresentAreas(const std::vector<Rect>& areas) override;
    void ToggleFullscreen();
    void SetIcon(const Texture& icon);

private:
    SDL_Window* window_ = nullptr;
    std::string driverName_;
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
