#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/PictureDecoder.h"

namespace engine {
namespace {
uint64_t nextStamp() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// The pictures held by their file, for the budget. Textures add themselves when made from a file and
// leave when destroyed; everything runs on the main thread.
struct Pool {
    std::vector<Texture*> textures;
    size_t resident = 0;
    size_t budget = 64u * 1024 * 1024;
    uint64_t frame = 1;
    std::shared_ptr<Texture> missing;
    bool offThread = false;
    std::unordered_map<uint64_t, Texture*> jobs;  // decodes running on a worker, by job
};
// Never destroyed: textures held by other long-lived objects may go after it at exit.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

size_t surfaceBytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

// The size stored in a PNG's header, without decoding it.
bool readPngSize(const std::filesystem::path& file, int& w, int& h) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;  // reading a folder would throw
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, b) || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
    auto be = [&](int at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    uint32_t pw = be(16), ph = be(20);
    if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

SDL_Surface* toRgba(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return rgba;
}

}  // namespace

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

Texture::~Texture() {
    CancelDecode();
    DropPending();
    ReleaseLevels();
    if (surface_) {
        if (fromFile()) pool().resident -= surfaceBytes(width_, height_);
        SDL_FreeSurface(surface_);
    }
    if (fromFile()) {
        auto& v = pool().textures;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

// Forgets the renderer's copies, destroying them only while their renderer still exists (at exit a
// cached picture may outlive the renderer that made its copies).
void Texture::ReleaseLevels() {
    const bool alive = OwnerAlive();
    for (auto& l : levels_) ReleaseLevel(l, alive);
    owner_ = nullptr;
    ownerRun_ = 0;
}

void Texture::ReleaseLevel(Level& l, bool rendererAlive) {
    if (!l.texture) return;
    if (rendererAlive) SDL_DestroyTexture(l.texture);
    if (fromFile()) pool().resident -= surfaceBytes(l.w, l.h);
    l = Level{};
}

// The renderer draws from its copies: the decoded pixels are only there for reads, and can be decoded
// again for the next one.
bool Texture::DropSurfaceIfDrawnFromCopies() {
    if (!fromFile() || !surface_) return false;
    bool copies = false;
    for (auto& l : levels_) copies = copies || l.texture;
    if (!copies) return false;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    pool().resident -= surfaceBytes(width_, height_);
    return true;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    SDL_Surface* rgba = toRgba(surface);
    if (!rgba) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    t->name_ = std::move(name);
    t->stamp_ = nextStamp();
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    int w = 0, h = 0;
    if (readPngSize(file, w, h)) {
        auto t = std::shared_ptr<Texture>(new Texture());
        t->file_ = file;
        t->width_ = w;
        t->height_ = h;
        t->name_ = file.stem().string();
        t->stamp_ = nextStamp();
        pool().textures.push_back(t.get());
        return t;
    }
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
        Log::Warning("texture: cannot read " + file.string() + ": " + IMG_GetError());
        return nullptr;
    }
    auto t = FromSurface(s, file.stem().string());
    if (!t) return nullptr;
    // Decoded once to learn it is a picture; from now on it is held by its file like a PNG.
    t->file_ = file;
    pool().textures.push_back(t.get());
    pool().resident += surfaceBytes(t->width_, t->height_);
    t->Touch();
    Trim();
    return t;
}

std::shared_ptr<Texture> Texture::Solid(int w, int h, Color color, std::string name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                             Color::ToByte(color.a)));
    auto t = FromSurface(s, std::move(name));
    if (t) t->opaque_ = Color::ToByte(color.a) == 255;
    return t;
}

bool Texture::Decode() const {
    if (surface_) return true;
    if (broken_ || !fromFile()) return false;
    SDL_Surface* s = PictureDecoder::DecodeFile(file_);
    if (!s || s->w != width_ || s->h != height_) {
        std::string why = s ? "its size changed" : IMG_GetError();
        if (s) SDL_FreeSurface(s);
        MarkBroken(why);
        return false;
    }
    // Made room for before it is held, so the trim cannot take the pixels being decoded.
    pool().resident += surfaceBytes(width_, height_);
    Trim();
    surface_ = s;
    return true;
}

void Texture::MarkBroken(const std::string& why) const {
    if (broken_) return;
    broken_ = true;
    Log::Warning("texture: cannot decode " + file_.string() + " again (" + why +
                 "); the missing picture is drawn instead");
}

void Texture::Touch() const { lastDrawn_ = pool().frame; }

void Texture::KeepDrawn() {
    Touch();
    for (auto& l : levels_)
        if (l.texture) l.drawn = pool().frame;
}

SDL_Surface* Texture::surface() const {
    Touch();
    if (!Decode()) return nullptr;
    return surface_;
}

int Texture::levelWidth(int level) const {
    int w = width_;
    for (int i = 0; i < level; ++i) w = std::max(1, w / 2);
    return w;
}

int Texture::levelHeight(int level) const {
    int h = height_;
    for (int i = 0; i < level; ++i) h = std::max(1, h / 2);
    return h;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer, int& level) {
    level = fromFile() ? std::clamp(level, 0, kLevels - 1) : 0;
    Touch();
    if (owner_ && (owner_ != renderer || !OwnerAlive())) ReleaseLevels();
    if (pending_) {
        const int at = pendingLevel_;
        SDL_Surface* pixels = pending_;
        pending_ = nullptr;
        pool().resident -= surfaceBytes(pixels->w, pixels->h);
        if (!levels_[at].texture) MakeLevel(renderer, at, pixels);
        SDL_FreeSurface(pixels);
    }
    const int wanted = level;
    if (levels_[wanted].texture) return UseLevel(wanted);
    if (wanted > 0 && levels_[wanted - 1].texture) return UseLevel(level = wanted - 1);
    if (!surface_ && fromFile() && !broken_ && pool().offThread) {
        if (!decodeJob_) StartDecode(wanted);
        // Until the wanted copy is in, the nearest one it has shows (a card growing into the zoom).
        for (int step = 1; step < kLevels; ++step)
            for (int at : {wanted + step, wanted - step})
                if (at >= 0 && at < kLevels && levels_[at].texture) return UseLevel(level = at);
        return nullptr;
    }
    if (!Decode()) return nullptr;
    SDL_Surface* src = surface_;
    std::vector<SDL_Surface*> made;
    for (int i = 0; i < wanted && src; ++i) {
        src = PictureDecoder::Halve(src);
        if (src) made.push_back(src);
    }
    SDL_Texture* tex = src ? MakeLevel(renderer, wanted, src) : nullptr;
    for (auto* m : made) SDL_FreeSurface(m);
    if (tex && fromFile()) {
        // The renderer has its copy: the decoded pixels go until something reads them again.
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        pool().resident -= surfaceBytes(width_, height_);
        Trim();
    }
    return tex;
}

SDL_Texture* Texture::UseLevel(int level) {
    levels_[level].drawn = pool().frame;
    ReleaseUnusedLevels();
    return levels_[level].texture;
}

// A picture that changed size on screen (a card shrinking into its place) keeps only the copies the
// last two drawn frames used: a sheet whose sprites are drawn at several sizes keeps one copy for
// each, though a copy decoded on a worker comes in between two frames.
void Texture::ReleaseUnusedLevels() {
    if (!fromFile()) return;
    for (auto& other : levels_)
        if (other.texture && other.drawn + 1 < pool().frame) ReleaseLevel(other, true);
}

// The renderer's copy of these pixels as the given level (the pixels stay the caller's).
SDL_Texture* Texture::MakeLevel(SDL_Renderer* renderer, int level, SDL_Surface* pixels) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, pixels);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    levels_[level] = Level{tex, pixels->w, pixels->h, pool().frame};
    owner_ = renderer;
    if (auto it = liveRenderers().find(renderer); it != liveRenderers().end()) ownerRun_ = it->second;
    if (fromFile()) pool().resident += surfaceBytes(pixels->w, pixels->h);
    ReleaseUnusedLevels();
    return tex;
}

void Texture::StartDecode(int level) {
    decodeLevel_ = level;
    decodeJob_ = PictureDecoder::Start(file_, level);
    pool().jobs[decodeJob_] = this;
}

void Texture::DropPending() {
    if (!pending_) return;
    pool().resident -= surfaceBytes(pending_->w, pending_->h);
    SDL_FreeSurface(pending_);
    pending_ = nullptr;
}

void Texture::MarkDirty() {
    ReleaseLevels();
    opaque_ = false;
    pixelMemo_.clear();
    if (fromFile()) {
        // Changed in memory: no longer the file's picture, so it stays.
        if (surface_) pool().resident -= surfaceBytes(width_, height_);
        auto& v = pool().textures;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        file_.clear();
    }
    stamp_ = nextStamp();
}

void Texture::MarkDirty(const SDL_Rect& area) {
    Level& full = levels_[0];
    SDL_Rect bounds{0, 0, width_, height_}, r{};
    Uint32 format = 0;
    if (fromFile() || !surface_ || !full.texture || full.w != width_ || full.h != height_ || !OwnerAlive() ||
        !SDL_IntersectRect(&area, &bounds, &r) ||
        SDL_QueryTexture(full.texture, &format, nullptr, nullptr, nullptr) != 0) {
        MarkDirty();
        return;
    }
    const auto* from =
        static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(r.y) * surface_->pitch + r.x * 4;
    bool updated = false;
    if (format == surface_->format->format) {
        updated = SDL_UpdateTexture(full.texture, &r, from, surface_->pitch) == 0;
    } else {
        // The renderer chose its own pixel order for the copy: the changed block is converted to it.
        std::vector<uint8_t> block(static_cast<size_t>(r.w) * r.h * 4);
        updated = SDL_ConvertPixels(r.w, r.h, surface_->format->format, from, surface_->pitch, format, block.data(),
                                    r.w * 4) == 0 &&
                  SDL_UpdateTexture(full.texture, &r, block.data(), r.w * 4) == 0;
    }
    if (!updated) {
        MarkDirty();
        return;
    }
    for (size_t i = 1; i < levels_.size(); ++i) ReleaseLevel(levels_[i], true);  // the owner is alive (checked above)
    opaque_ = false;
    pixelMemo_.clear();
    stamp_ = nextStamp();
}

size_t Texture::residentBytes() const {
    size_t n = surface_ ? surfaceBytes(width_, height_) : 0;
    if (pending_) n += surfaceBytes(pending_->w, pending_->h);
    for (auto& l : levels_)
        if (l.texture) n += surfaceBytes(l.w, l.h);
    return n;
}

void Texture::Evict() {
    if (!fromFile()) return;
    // A frame that waited for these pixels drew without them: the next one must not count as still.
    if (decodeJob_) stamp_ = nextStamp();
    CancelDecode();
    DropPending();
    ReleaseLevels();
    if (surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        pool().resident -= surfaceBytes(width_, height_);
    }
}

void Texture::Trim() {
    auto& p = pool();
    if (p.resident <= p.budget) return;
    // Decoded pixels of pictures drawn from their copies go first, even those of this frame.
    for (auto* t : p.textures) {
        if (p.resident <= p.budget) return;
        t->DropSurfaceIfDrawnFromCopies();
    }
    // What the frame being drawn or the frame on screen shows stays: letting it go would only decode
    // it again for the next frame.
    std::vector<Texture*> held;
    for (auto* t : p.textures)
        if (t->lastDrawn_ + 1 < p.frame && t->residentBytes() > 0) held.push_back(t);
    std::sort(held.begin(), held.end(),
              [](const Texture* a, const Texture* b) { return a->lastDrawn_ < b->lastDrawn_; });
    for (auto* t : held) {
        if (p.resident <= p.budget) break;
        t->Evict();
    }
}

size_t Texture::residentTotal() { return pool().resident; }
void Texture::SetBudget(size_t bytes) {
    pool().budget = bytes;
    Trim();
}
size_t Texture::budget() { return pool().budget; }
void Texture::SetMissingPicture(std::shared_ptr<Texture> picture) { pool().missing = std::move(picture); }
std::shared_ptr<Texture> Texture::missingPicture() { return pool().missing; }
void Texture::BeginDrawnFrame() {
    auto& p = pool();
    ++p.frame;
    // Over budget, pixels decoded for reads go now; pictures themselves only go when a new one is made
    // (what is on screen is not let go frame after frame).
    for (auto* t : p.textures) {
        if (p.resident <= p.budget) break;
        t->DropSurfaceIfDrawnFromCopies();
    }
}

void Texture::CancelDecode() {
    if (!decodeJob_) return;
    PictureDecoder::Cancel(decodeJob_);
    pool().jobs.erase(decodeJob_);
    decodeJob_ = 0;
}

void Texture::SetDecodeOffThread(bool on) {
    auto& p = pool();
    p.offThread = on;
    if (on) return;
    for (auto& [job, texture] : p.jobs) {
        texture->decodeJob_ = 0;
        texture->stamp_ = nextStamp();
    }
    p.jobs.clear();
    PictureDecoder::Shutdown();
}

void Texture::CollectDecoded() {
    auto& p = pool();
    if (p.jobs.empty()) return;
    for (auto& done : PictureDecoder::Finished()) {
        auto it = p.jobs.find(done.job);
        if (it == p.jobs.end()) {
            if (done.surface) SDL_FreeSurface(done.surface);
            continue;
        }
        Texture* t = it->second;
        p.jobs.erase(it);
        t->decodeJob_ = 0;
        const int level = t->decodeLevel_;
        const bool fits =
            done.surface && done.surface->w == t->levelWidth(level) && done.surface->h == t->levelHeight(level);
        if (fits && !t->levels_[level].texture) {
            t->DropPending();
            t->pending_ = done.surface;
            t->pendingLevel_ = level;
            p.resident += surfaceBytes(done.surface->w, done.surface->h);
        } else {
            if (done.surface) SDL_FreeSurface(done.surface);
            if (!fits) t->MarkBroken(done.surface ? "its size changed" : done.error);
        }
        t->stamp_ = nextStamp();
        t->Touch();
    }
    Trim();
}

namespace {
uint64_t pixelKey(int x, int y) { return (static_cast<uint64_t>(x) << 32) | static_cast<uint32_t>(y); }
constexpr size_t kPixelMemo = 16;
}  // namespace

void Texture::PrefetchPixels(const std::vector<std::pair<int, int>>& points) {
    if (!fromFile() || surface_ || broken_ || points.empty()) return;
    TakePrefetched();
    std::vector<std::pair<int, int>> wanted;
    for (auto [x, y] : points)
        if (x >= 0 && y >= 0 && x < width_ && y < height_ && wanted.size() < kPixelMemo) wanted.emplace_back(x, y);
    if (wanted.empty()) return;
    try {
        prefetched_ = std::async(std::launch::async, [file = file_, wanted, w = width_, h = height_] {
            std::vector<std::pair<uint64_t, Color>> read;
            SDL_Surface* s = PictureDecoder::DecodeFile(file);
            if (s && s->w == w && s->h == h) {
                for (auto [x, y] : wanted) {
                    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                    read.emplace_back(pixelKey(x, y),
                                      Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
                }
            }
            if (s) SDL_FreeSurface(s);
            return read;  // empty when the file could not be read: GetPixel decodes here and says why
        });
    } catch (const std::system_error&) {
        // No worker to be had: the pixels are read where they are first wanted.
    }
}

void Texture::TakePrefetched() const {
    if (!prefetched_.valid()) return;
    for (auto& entry : prefetched_.get()) {
        std::erase_if(pixelMemo_, [&](const auto& m) { return m.first == entry.first; });
        if (pixelMemo_.size() >= kPixelMemo) pixelMemo_.erase(pixelMemo_.begin());
        pixelMemo_.push_back(entry);
    }
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const uint64_t key = pixelKey(x, y);
    TakePrefetched();
    if (fromFile() && !surface_)
        for (auto& [k, c] : pixelMemo_)
            if (k == key) return c;
    SDL_Surface* s = surface();
    if (!s) return Color::Clear();
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    const uint8_t* p = row + x * 4;
    Color c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    if (fromFile()) {
        if (pixelMemo_.size() >= kPixelMemo) pixelMemo_.erase(pixelMemo_.begin());
        pixelMemo_.emplace_back(key, c);
    }
    return c;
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
