#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
SDL_Color toSdl(const Color& c) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}
SDL_FPoint toScreen(Vec2 p) { return {p.x, kCanvasHeight - p.y}; }
bool coversCanvas(const Rect& r);
bool opaqueOverCanvas(const Vertex* v);

Rect merged(const Rect& a, const Rect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return Rect{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}
bool overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}
// The box around the corners of `count` quads.
Rect boundsOf(const Vertex* v, int count) {
    float x0 = v[0].pos.x, y0 = v[0].pos.y, x1 = x0, y1 = y0;
    for (int k = 1; k < 4 * count; ++k) {
        x0 = std::min(x0, v[k].pos.x);
        y0 = std::min(y0, v[k].pos.y);
        x1 = std::max(x1, v[k].pos.x);
        y1 = std::max(y1, v[k].pos.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Renderer::~Renderer() = default;

size_t Renderer::CopyKeyHash::operator()(const CopyKey& k) const {
    uint64_t h = k.stamp * 0x9E3779B97F4A7C15ull;
    for (int v : {k.level, k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

void Renderer::SetScaledCopies(bool on, size_t budgetBytes) {
    scaledBudget_ = budgetBytes;
    if (!on) ReleaseScaledCopies();
    scaledCopies_ = on && renderer_ != nullptr;
}

void Renderer::ReleaseScaledCopies() {
    for (auto& [key, copy] : copies_)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    copies_.clear();
    wantedBefore_.clear();
    wantedNow_.clear();
    scaledBytes_ = 0;
}

Renderer::CopyMap::iterator Renderer::DropCopy(CopyMap::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    scaledBytes_ -= it->second.bytes;
    return copies_.erase(it);
}

// Once a drawn frame: what was wanted then is what the next frame may make copies of; copies no frame
// used for two seconds go.
void Renderer::AgeScaledCopies() {
    ++drawnFrames_;
    std::swap(wantedBefore_, wantedNow_);
    wantedNow_.clear();
    constexpr uint64_t kUnusedFrames = 120;
    for (auto it = copies_.begin(); it != copies_.end();)
        it = it->second.used + kUnusedFrames < drawnFrames_ ? DropCopy(it) : std::next(it);
}

// A new copy that would pass the budget first makes the least recently used ones go, never one the
// frame being drawn uses; false when that is not enough.
bool Renderer::MakeRoomForCopy(size_t bytes) {
    while (scaledBytes_ + bytes > scaledBudget_) {
        auto oldest = std::min_element(copies_.begin(), copies_.end(),
                                       [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        if (oldest == copies_.end() || oldest->second.used >= drawnFrames_) return false;
        DropCopy(oldest);
    }
    return true;
}

SDL_Texture* Renderer::ScaledCopy(Texture* texture, SDL_Texture* source, int level, const SDL_Rect& src, int w, int h) {
    if (!scaledCopies_ || w <= 0 || h <= 0 || (w == src.w && h == src.h)) return nullptr;
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    if (bytes > scaledBudget_ / 8) return nullptr;  // a picture that large is drawn the direct way
    // Copies are made untinted and tinted as they are blended: a picture fading in or out keeps one copy.
    CopyKey key{texture->stamp(), level, src.x, src.y, src.w, src.h, w, h};
    if (auto it = copies_.find(key); it != copies_.end()) {
        it->second.used = drawnFrames_;
        return it->second.texture;
    }
    wantedNow_.insert(key);
    if (!wantedBefore_.count(key)) return nullptr;  // changing from frame to frame (a tween): not worth a copy
    if (!MakeRoomForCopy(bytes)) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) {
        scaledCopies_ = false;  // the renderer cannot draw into textures: drawn the direct way from now on
        Log::Warning(std::string("renderer: no scaled copies (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    bool made = SDL_SetRenderTarget(renderer_, copy) == 0;
    if (made) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        made = SDL_RenderCopy(renderer_, source, &src, nullptr) == 0;
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, previous);
    }
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    copies_[key] = Copy{copy, bytes, drawnFrames_};
    scaledBytes_ += bytes;
    return copy;
}

void Renderer::BeginFrame(Color clear) {
    clips_.clear();
    commands_.clear();
    vertices_.clear();
    clear_ = clear;
    recording_ = inFrame_ = true;
    flushed_ = false;
}

bool Renderer::Command::SameAs(const Command& o) const {
    if (clipChange != o.clipChange) return false;
    if (clipChange)
        return clipped == o.clipped &&
               (!clipped || (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h));
    return stamp == o.stamp && first == o.first && count == o.count;
}

void Renderer::Flush() {
    if (!recording_) return;
    recording_ = false;
    bool external = inFrame_;  // someone draws into SDL after this: the picture is not only the draw list
    drawCalls_ = 0;
    Texture::BeginDrawnFrame();
    if (scaledCopies_) AgeScaledCopies();
    // A partial frame draws only inside the areas that changed: the pixels outside them are still the
    // last frame's.
    const bool partial = partial_;
    partial_ = false;
    culledQuads_ = 0;
    // The last upright quad of one opaque colour (flat, or a solid picture of full opacity) over the
    // whole canvas, drawn with no clip or one that holds the canvas: nothing recorded before it shows.
    // Its command, and the quad within it. The hidden pictures are still made ready as a draw would.
    size_t coverCommand = 0;
    int coverQuad = 0;
    if (culling_) {
        bool fullClip = true;
        for (size_t i = 0; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            if (c.clipChange) {
                fullClip = !c.clipped || coversCanvas(c.clip);
                continue;
            }
            if (!fullClip) continue;
            if (c.stamp != 0) {
                auto texture = c.texture.lock();
                if (!texture || !texture->opaque()) continue;
            }
            for (int q = c.count - 1; q >= 0; --q) {
                if (opaqueOverCanvas(&vertices_[c.first + 4 * q])) {
                    coverCommand = i;
                    coverQuad = q;
                    break;
                }
            }
        }
    }
    if (partial) {
        // Each command's box, so an area passes over the commands outside it; what no area draws is
        // still on screen and counts as drawn.
        boxes_.resize(commands_.size());
        for (size_t i = 0; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            if (c.clipChange) continue;
            boxes_[i] = boundsOf(&vertices_[c.first], c.count);
            if (c.stamp != 0)
                if (auto texture = c.texture.lock()) texture->KeepDrawn();
        }
        for (const Rect& area : damage_) DrawList(coverCommand, coverQuad, &area);
    } else {
        DrawList(coverCommand, coverQuad, nullptr);
    }
    SetDrawClip(clips_.empty() ? nullptr : &clips_.back());
    flushed_ = true;
    if (external) invalid_ = true;
}

// Draws the recorded list from the cover on, inside `area` alone when one is given.
void Renderer::DrawList(size_t coverCommand, int coverQuad, const Rect* area) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SetDrawClip(area);
    SDL_SetRenderDrawColor(renderer_, Color::ToByte(clear_.r), Color::ToByte(clear_.g), Color::ToByte(clear_.b), 255);
    if (area) {
        SetSdlClip(area);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, nullptr);  // SDL's clear would ignore the clip
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderClear(renderer_);
    }
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (c.clipChange) {
            if (area) {
                Rect r = c.clipped ? c.clip.intersect(*area) : *area;
                SetSdlClip(&r);
                SetDrawClip(&r);
            } else {
                SetSdlClip(c.clipped ? &c.clip : nullptr);
                SetDrawClip(c.clipped ? &c.clip : nullptr);
            }
            continue;
        }
        if (area && !overlaps(boxes_[i], *area)) continue;
        auto texture = c.texture.lock();
        if (c.stamp != 0 && !texture) continue;  // gone before the frame was drawn
        if (i < coverCommand) {
            if (texture) TouchUnseen(texture.get(), &vertices_[c.first]);
            culledQuads_ += c.count;
            continue;
        }
        int skip = i == coverCommand ? coverQuad : 0;
        culledQuads_ += skip;
        DrawNow(texture.get(), &vertices_[c.first + 4 * skip], c.count - skip);
    }
}

bool Renderer::EndFrame() {
    rasterMs_ = presentMs_ = 0;
    if (!inFrame_) return false;
    inFrame_ = false;
    auto start = std::chrono::steady_clock::now();
    bool presentedPartial = false;
    if (!flushed_) {
        const Change change = Changed(damage_);
        if (change == Change::None) {
            recording_ = false;
            ++framesSkipped_;
            return false;
        }
        partial_ = change == Change::Area && partialRedraw_;
        presentedPartial = partial_;
        if (partial_) ++framesPartial_;

        invalid_ = false;
        Flush();
    }
    // A frame flushed early carries pixels of a direct drawer: Flush left it invalid for the next one.
    auto rasterised = std::chrono::steady_clock::now();
    if (presentedPartial)
        PresentAreas(damage_);
    else
        Present();
    rasterMs_ = std::chrono::duration<double, std::milli>(rasterised - start).count();
    presentMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - rasterised).count();
    ++framesPresented_;
    std::swap(commands_, lastCommands_);
    std::swap(vertices_, lastVertices_);
    lastClear_ = clear_;
    return true;
}

// Compares the frame's draw list with the one on screen. Lists of the same shape (the same commands
// with the same number of quads, the same clips) changed only where their quads differ: the areas are
// then the boxes of those quads, before and after, widened by a little for edges that are smoothed or
// rounded to pixels, and merged where they overlap. A change over most of the canvas is drawn whole.
Renderer::Change Renderer::Changed(std::vector<Rect>& areas) const {
    areas.clear();
    if (invalid_ || !(clear_ == lastClear_) || commands_.size() != lastCommands_.size() ||
        vertices_.size() != lastVertices_.size())
        return Change::Whole;
    const Rect canvas{0, 0, kCanvasWidth, kCanvasHeight};
    constexpr float kMargin = 3;
    constexpr size_t kMostAreas = 16;
    bool changed = false;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& now = commands_[i];
        const Command& before = lastCommands_[i];
        if (now.clipChange != before.clipChange || now.count != before.count || now.first != before.first)
            return Change::Whole;
        if (now.clipChange) {
            if (!now.SameAs(before)) return Change::Whole;
            continue;
        }
        const Vertex* a = &vertices_[now.first];
        const Vertex* b = &lastVertices_[before.first];
        if (now.stamp == before.stamp && std::memcmp(a, b, sizeof(Vertex) * 4 * now.count) == 0) continue;
        changed = true;
        Rect r = merged(boundsOf(a, now.count), boundsOf(b, before.count));
        r = Rect{r.x - kMargin, r.y - kMargin, r.w + 2 * kMargin, r.h + 2 * kMargin}.intersect(canvas);
        if (r.w <= 0 || r.h <= 0) continue;  // all of it off the canvas
        // Merged into the areas it touches, until it touches none.
        for (bool again = true; again;) {
            again = false;
            for (auto it = areas.begin(); it != areas.end(); ++it)
                if (overlaps(*it, r)) {
                    r = merged(*it, r);
                    areas.erase(it);
                    again = true;
                    break;
                }
        }
        areas.push_back(r);
        if (areas.size() > kMostAreas) {
            // Too many to draw the list over for each: the two whose box together grows least become one.
            size_t bestA = 0, bestB = 1;
            float bestGrowth = -1;
            for (size_t p = 0; p < areas.size(); ++p)
                for (size_t q = p + 1; q < areas.size(); ++q) {
                    Rect m = merged(areas[p], areas[q]);
                    float growth = m.w * m.h - areas[p].w * areas[p].h - areas[q].w * areas[q].h;
                    if (bestGrowth < 0 || growth < bestGrowth) {
                        bestGrowth = growth;
                        bestA = p;
                        bestB = q;
                    }
                }
            areas[bestA] = merged(areas[bestA], areas[bestB]);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestB));
        }
    }
    if (!changed) return Change::None;
    if (areas.empty()) return Change::None;
    float covered = 0;
    for (auto& r : areas) covered += r.w * r.h;
    return covered > 0.6f * kCanvasWidth * kCanvasHeight ? Change::Whole : Change::Area;
}

namespace {
// SDL's software renderer turns a rectangle into pixels by cutting the scaled left edge and the scaled
// width to whole pixels each on its own, so two pieces that meet on the canvas (the slices of a framed
// panel) can leave a pixel's gap between them once the canvas is scaled into the window. Each edge is
// put on the pixel edge nearest to it here, and the rectangle handed over so that the cutting lands on
// exactly those pixels: pieces that meet on the canvas meet on the screen.
struct PixelGrid {
    float scaleX = 1, scaleY = 1;
    float originX = 0, originY = 0;  // the viewport's corner in pixels
    explicit PixelGrid(SDL_Renderer* r) {
        SDL_RenderGetScale(r, &scaleX, &scaleY);
        SDL_Rect vp{};
        SDL_RenderGetViewport(r, &vp);
        if (scaleX <= 0) scaleX = 1;
        if (scaleY <= 0) scaleY = 1;
        originX = static_cast<float>(vp.x) * scaleX;
        originY = static_cast<float>(vp.y) * scaleY;
    }
    // One axis: [a, b) in renderer units to a start and length SDL cuts to the nearest pixel edges.
    static void Snap(float a, float b, float scale, float origin, float& start, float& length) {
        const float left = std::round(origin + a * scale);
        const float right = std::max(left + 1, std::round(origin + b * scale));  // a thin line keeps a pixel
        // A little past the pixel edge, away from zero, since SDL cuts towards zero.
        const float nudge = 0.01f;
        const float target = left + (left < 0 ? -nudge : nudge);
        start = (target - origin) / scale;
        length = (right - left + nudge) / scale;
    }
    [[nodiscard]] SDL_FRect Snap(const SDL_FRect& r) const {
        SDL_FRect out{};
        Snap(r.x, r.x + r.w, scaleX, originX, out.x, out.w);
        Snap(r.y, r.y + r.h, scaleY, originY, out.y, out.h);
        return out;
    }
};

// An upright rectangle with one colour: SDL's plain copies and fills draw these several times faster
// than triangles in the software renderer.
bool uprightAndFlat(const Vertex* v) {
    return v[0].pos.y == v[1].pos.y && v[2].pos.y == v[3].pos.y && v[0].pos.x == v[2].pos.x &&
           v[1].pos.x == v[3].pos.x && v[0].uv.y == v[1].uv.y && v[2].uv.y == v[3].uv.y && v[0].uv.x == v[2].uv.x &&
           v[1].uv.x == v[3].uv.x && v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color;
}
}  // namespace

namespace {
bool coversCanvas(const Rect& r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= kCanvasWidth && r.y + r.h >= kCanvasHeight;
}

// An upright quad of one colour of full opacity at every corner that reaches every pixel of the canvas.
bool opaqueOverCanvas(const Vertex* v) {
    if (!uprightAndFlat(v) || Color::ToByte(v[0].color.a) != 255) return false;
    float x0 = std::min(v[0].pos.x, v[3].pos.x), x1 = std::max(v[0].pos.x, v[3].pos.x);
    float y0 = std::min(v[0].pos.y, v[3].pos.y), y1 = std::max(v[0].pos.y, v[3].pos.y);
    return x0 <= 0 && y0 <= 0 && x1 >= kCanvasWidth && y1 >= kCanvasHeight;
}

// A quad that changes no pixel: no opacity at any corner (every blend the game draws with weighs the
// source by its alpha), or every corner beyond one edge of the area drawn into (the canvas, or the clip
// widened by a unit for the clip's rounding to whole pixels).
bool unseen(const Vertex* v, const Rect* clip) {
    float x0 = 0, y0 = 0, x1 = kCanvasWidth, y1 = kCanvasHeight;
    if (clip) {
        x0 = std::max(x0, clip->x - 1);
        y0 = std::max(y0, clip->y - 1);
        x1 = std::min(x1, clip->x + clip->w + 1);
        y1 = std::min(y1, clip->y + clip->h + 1);
    }
    bool clear = true, left = true, right = true, below = true, above = true;
    for (int k = 0; k < 4; ++k) {
        clear = clear && Color::ToByte(v[k].color.a) == 0;
        left = left && v[k].pos.x <= x0;
        right = right && v[k].pos.x >= x1;
        below = below && v[k].pos.y <= y0;
        above = above && v[k].pos.y >= y1;
    }
    return clear || left || right || below || above;
}
}  // namespace

void Renderer::DrawQuads(Texture* texture, const Vertex* vertices, int quadCount) {
    if (quadCount <= 0) return;
    if (!recording_) {
        DrawNow(texture, vertices, quadCount);
        return;
    }
    Command c;
    if (texture) {
        c.stamp = texture->stamp();
        c.texture = texture->weak_from_this();
    }
    c.first = static_cast<int>(vertices_.size());
    c.count = quadCount;
    vertices_.insert(vertices_.end(), vertices, vertices + 4 * quadCount);
    commands_.push_back(std::move(c));
}

// A picture drawn at half its size or less on the screen is drawn from its half (or smaller) copy. The
// quad's edges give its size on the canvas, and the renderer's scale its size in pixels, so a turned or
// sheared quad (a spinning glow, a card flying in) is measured as well as an upright one, and a small
// window holds smaller copies than a large one.
static int levelFor(const Texture* texture, const Vertex* v, float pixelsPerUnit) {
    if (!texture || !texture->fromFile()) return 0;
    auto length = [](float x, float y) { return std::sqrt(x * x + y * y); };
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Edges from the bottom-left corner: along the bottom (to v[1]) and up the side (to v[2]).
    float dw = length(v[1].pos.x - v[0].pos.x, v[1].pos.y - v[0].pos.y) * pixelsPerUnit;
    float dh = length(v[2].pos.x - v[0].pos.x, v[2].pos.y - v[0].pos.y) * pixelsPerUnit;
    float sw = length((v[1].uv.x - v[0].uv.x) * tw, (v[1].uv.y - v[0].uv.y) * th);
    float sh = length((v[2].uv.x - v[0].uv.x) * tw, (v[2].uv.y - v[0].uv.y) * th);
    if (dw <= 0 || dh <= 0) return 0;
    float ratio = std::min(sw / dw, sh / dh);
    int level = 0;
    while (level + 1 < Texture::kLevels && ratio >= static_cast<float>(2 << level)) ++level;
    return level;
}

float Renderer::PixelsPerUnit() const {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    return std::max(0.01f, std::max(sx, sy));
}

void Renderer::TouchUnseen(Texture* texture, const Vertex* vertices) {
    if (texture->broken()) return;
    int level = texture->fromFile() ? levelFor(texture, vertices, PixelsPerUnit()) : 0;
    texture->sdlTexture(renderer_, level);
}

void Renderer::DrawNow(Texture* texture, const Vertex* vertices, int quadCount) {
    if (quadCount <= 0) return;
    if (texture && texture->broken()) {
        auto missing = Texture::missingPicture();
        texture = missing && !missing->broken() ? missing.get() : nullptr;
        if (!texture) return;
    }
    // Quads of one call share their texture level: the first one chooses it.
    // The renderer's scale is read once for the level and the pixel grid.
    const PixelGrid grid(renderer_);
    int level = texture && texture->fromFile() ? levelFor(texture, vertices, std::max(grid.scaleX, grid.scaleY)) : 0;
    SDL_Texture* tex = texture ? texture->sdlTexture(renderer_, level) : nullptr;
    if (texture && !tex && texture->broken()) {
        // Found broken just now (its file went): this frame already draws the missing picture.
        DrawNow(texture, vertices, quadCount);
        return;
    }
    if (texture && !tex) return;  // its pixels are still being decoded: a later frame draws it
    thread_local std::vector<SDL_Vertex> verts;
    thread_local std::vector<int> indices;
    verts.clear();
    indices.clear();
    auto flush = [&] {
        if (verts.empty()) return;
        SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                           static_cast<int>(indices.size()));
        ++drawCalls_;
        verts.clear();
        indices.clear();
    };
    for (int q = 0; q < quadCount; ++q) {
        const Vertex* v = &vertices[q * 4];
        if (culling_ && unseen(v, drawClipped_ ? &drawClip_ : nullptr)) {
            ++culledQuads_;
            continue;
        }
        if (uprightAndFlat(v)) {
            flush();
            SDL_Color c = toSdl(v[0].color);
            SDL_FPoint a = toScreen(v[0].pos), b = toScreen(v[3].pos);
            SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
            if (dst.w <= 0 || dst.h <= 0) continue;
            dst = grid.Snap(dst);
            int flip = SDL_FLIP_NONE;
            if ((b.x < a.x) != (v[3].uv.x < v[0].uv.x)) flip |= SDL_FLIP_HORIZONTAL;
            if ((b.y < a.y) != (v[3].uv.y < v[0].uv.y)) flip |= SDL_FLIP_VERTICAL;
            if (!texture) {
                SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                SDL_RenderFillRectF(renderer_, &dst);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            } else if (tex) {
                float tw = static_cast<float>(texture->levelWidth(level)),
                      th = static_cast<float>(texture->levelHeight(level));
                float u0 = std::min(v[0].uv.x, v[3].uv.x), u1 = std::max(v[0].uv.x, v[3].uv.x);
                float t0 = std::min(v[0].uv.y, v[3].uv.y), t1 = std::max(v[0].uv.y, v[3].uv.y);
                SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(t0 * th)),
                             static_cast<int>(std::lround((u1 - u0) * tw)),
                             static_cast<int>(std::lround((t1 - t0) * th))};
                if (src.w <= 0 || src.h <= 0) continue;
                const int pw = static_cast<int>(std::lround(dst.w * grid.scaleX)),
                          ph = static_cast<int>(std::lround(dst.h * grid.scaleY));
                if (SDL_Texture* copy = ScaledCopy(texture, tex, level, src, pw, ph)) {
                    SDL_SetTextureColorMod(copy, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(copy, c.a);
                    SDL_RenderCopyExF(renderer_, copy, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
                    ++drawCalls_;
                    continue;
                }
                SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(tex, c.a);
                SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
                SDL_SetTextureColorMod(tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(tex, 255);
            }
            ++drawCalls_;
            continue;
        }
        int b = static_cast<int>(verts.size());
        for (int k = 0; k < 4; ++k)
            verts.push_back(SDL_Vertex{toScreen(v[k].pos), toSdl(v[k].color), SDL_FPoint{v[k].uv.x, v[k].uv.y}});
        for (int i : {b, b + 1, b + 2, b + 2, b + 1, b + 3}) indices.push_back(i);
    }
    flush();
}

void Renderer::FillQuad(const Vec2 corners[4], Color color) {
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], {0, 0}, color};
    DrawQuads(nullptr, v, 1);
}

void Renderer::FillRect(const Rect& r, Color color) {
    Vec2 c[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}};
    FillQuad(c, color);
}

void Renderer::SetSdlClip(const Rect* canvasRect) {
    if (!canvasRect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& r = *canvasRect;
    SDL_Rect sr{static_cast<int>(r.x), static_cast<int>(kCanvasHeight - (r.y + r.h)), static_cast<int>(r.w + 0.5f),
                static_cast<int>(r.h + 0.5f)};
    SDL_RenderSetClipRect(renderer_, &sr);
}

void Renderer::ApplyClip() {
    if (recording_) {
        Command c;
        c.clipChange = true;
        c.clipped = !clips_.empty();
        if (c.clipped) c.clip = clips_.back();
        commands_.push_back(c);
        return;
    }
    SetDrawClip(clips_.empty() ? nullptr : &clips_.back());
    SetSdlClip(clips_.empty() ? nullptr : &clips_.back());
}

void Renderer::PushClip(const Rect& canvasRect) {
    Rect r = clips_.empty() ? canvasRect : clips_.back().intersect(canvasRect);
    clips_.push_back(r);
    ApplyClip();
}

void Renderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

bool Renderer::Screenshot(const std::filesystem::path& file) {
    Flush();
    int w = static_cast<int>(kCanvasWidth), h = static_cast<int>(kCanvasHeight);
    int outW = w, outH = h;
    if (!headless()) SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    std::memset(s->pixels, 0, static_cast<size_t>(s->h) * s->pitch);  // a new surface's pixels are not cleared
    SDL_RenderSetClipRect(renderer_, nullptr);
    // SDL reads the letterboxed canvas (its viewport) into the top-left corner, every pixel of it
    // opaque; the rest of the zeroed picture stays clear and is cut away, so a window of another shape
    // than the canvas gives the canvas alone.
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (ok && !headless()) {
        const auto* px = static_cast<const uint8_t*>(s->pixels);
        int readW = 0, readH = 0;
        while (readW < outW && px[readW * 4 + 3] == 255) ++readW;
        while (readH < outH && px[static_cast<size_t>(readH) * s->pitch + 3] == 255) ++readH;
        if (readW > 0 && readH > 0 && (readW < outW || readH < outH)) {
            SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, readW, readH, 32, SDL_PIXELFORMAT_RGBA32);
            if (canvas) {
                for (int y = 0; y < readH; ++y)
                    std::memcpy(static_cast<uint8_t*>(canvas->pixels) + static_cast<size_t>(y) * canvas->pitch,
                                px + static_cast<size_t>(y) * s->pitch, static_cast<size_t>(readW) * 4);
                SDL_FreeSurface(s);
                s = canvas;
            }
        }
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    ok = ok && IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    ApplyClip();
    if (!ok) Log::Error("screenshot: cannot write " + file.string() + ": " + SDL_GetError());
    return ok;
}

Color Renderer::ReadPixel(int x, int y) {
    Flush();
    uint8_t px[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

namespace {
int renderDriverIndex(const std::string& name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
    }
    return -1;
}
}  // namespace

std::unique_ptr<WindowRenderer> WindowRenderer::Create(const std::string& title, int width, int height, bool vsync,
                                                       const std::string& driver) {
    auto r = std::unique_ptr<WindowRenderer>(new WindowRenderer());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const bool software = driver == "software";
    // Otherwise SDL shows a software window through a GL texture, which loads the whole GL driver.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window_) {
        Log::Error(std::string("window: ") + SDL_GetError());
        return nullptr;
    }
    if (software) {
        r->renderer_ = SDL_CreateRenderer(r->window_, renderDriverIndex("software"), SDL_RENDERER_SOFTWARE);
    } else {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        int index = driver == "auto" ? -1 : renderDriverIndex(driver);
        if (index < 0 && driver != "auto") Log::Warning("renderer: no SDL renderer \"" + driver + "\"; SDL picks one");
        r->renderer_ = SDL_CreateRenderer(r->window_, index, flags);
        if (!r->renderer_ && index >= 0) r->renderer_ = SDL_CreateRenderer(r->window_, -1, flags);
    }
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (r->renderer_) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r->renderer_, &info) == 0) {
            r->driverName_ = info.name;
            // Scaling costs a GPU nothing; the CPU renderer keeps scaled copies.
            r->SetScaledCopies((info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                               (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0);
            // The software renderer draws into the window's own pixels, which stay between frames; a
            // GPU's back buffer does not keep them.
            r->SetPartialRedraw((info.flags & SDL_RENDERER_SOFTWARE) != 0);
        }
    }
    Texture::RendererStarted(r->renderer_);
    if (!r->renderer_) {
        Log::Error(std::string("renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    // The canvas keeps its portrait shape; SDL letterboxes it and maps mouse coordinates back.
    SDL_RenderSetLogicalSize(r->renderer_, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
    return r;
}

WindowRenderer::~WindowRenderer() {
    ReleaseScaledCopies();
    Texture::RendererEnding(renderer_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void WindowRenderer::Present() { SDL_RenderPresent(renderer_); }

// The software renderer draws into the window's own pixels: only the parts drawn are sent to the screen.
void WindowRenderer::PresentAreas(const std::vector<Rect>& areas) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || areas.empty() || SDL_RenderFlush(renderer_) != 0) {
        Present();
        return;
    }
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect vp{};
    SDL_RenderGetViewport(renderer_, &vp);
    std::vector<SDL_Rect> rects;
    for (const Rect& a : areas) {
        // Canvas (y up) to window pixels, a pixel wider each way for the rounding.
        const float left = (a.x + vp.x) * sx, right = (a.x + a.w + vp.x) * sx;
        const float top = (kCanvasHeight - (a.y + a.h) + vp.y) * sy, bottom = (kCanvasHeight - a.y + vp.y) * sy;
        SDL_Rect r{static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1, 0, 0};
        r.w = static_cast<int>(std::ceil(right)) + 1 - r.x;
        r.h = static_cast<int>(std::ceil(bottom)) + 1 - r.y;
        SDL_Rect bounds{0, 0, surface->w, surface->h}, clipped{};
        if (SDL_IntersectRect(&r, &bounds, &clipped)) rects.push_back(clipped);
    }
    if (rects.empty() || SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0)
        Present();
}

void WindowRenderer::ToggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowRenderer::SetIcon(const Texture& icon) {
    if (icon.surface()) SDL_SetWindowIcon(window_, icon.surface());
}

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::Create() {
    auto r = std::unique_ptr<HeadlessRenderer>(new HeadlessRenderer());
    r->target_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight), 32,
                                                SDL_PIXELFORMAT_RGBA32);
    if (!r->target_) return nullptr;
    r->renderer_ = SDL_CreateSoftwareRenderer(r->target_);
    Texture::RendererStarted(r->renderer_);
    if (!r->renderer_) {
        Log::Error(std::string("software renderer: ") + SDL_GetError());
        return nullptr;
    }
    r->SetScaledCopies(true);
    r->SetPartialRedraw(true);
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    return r;
}

HeadlessRenderer::~HeadlessRenderer() {
    ReleaseScaledCopies();
    Texture::RendererEnding(renderer_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
}

}  // namespace engine
