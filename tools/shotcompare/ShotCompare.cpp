/*
 * Reduces two pictures of possibly different sizes to one grid of mean colours, then marks the
 * cells of the first that have no near match in the second. Pictures come in through ReadPng as
 * tightly packed RGBA, Compare averages both with CellMeans and fills a Result, and WriteMarked
 * paints its mask back over a picture. The same Options must serve Compare and WriteMarked,
 * because the mask is indexed by the grid's column count.
 */
#include "shotcompare/ShotCompare.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace shotcompare {

std::vector<float> CellMeans(const Picture& p, const Options& o) {
    std::vector<double> sum(static_cast<size_t>(o.columns) * o.rows * 3, 0.0);
    std::vector<int> count(static_cast<size_t>(o.columns) * o.rows, 0);
    for (int y = 0; y < p.height; ++y) {
        // Scales the pixel's position to the grid in whole numbers: with 640 pixel rows and 160
        // grid rows, y = 7 gives 7 * 160 / 640 = 1.
        const int row = std::min(o.rows - 1, y * o.rows / std::max(1, p.height));
        for (int x = 0; x < p.width; ++x) {
            const int column = std::min(o.columns - 1, x * o.columns / std::max(1, p.width));
            const size_t cell = static_cast<size_t>(row) * o.columns + column;
            const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            for (int c = 0; c < 3; ++c) sum[cell * 3 + c] += px[c];
            ++count[cell];
        }
    }
    std::vector<float> means(sum.size(), 0.0f);
    // A picture smaller than the grid leaves some cells without pixels. They get 0, which avoids a
    // division by zero and reads as black. Alpha plays no part in the means.
    for (size_t cell = 0; cell < count.size(); ++cell)
        for (int c = 0; c < 3; ++c)
            means[cell * 3 + c] = count[cell] ? static_cast<float>(sum[cell * 3 + c] / count[cell]) : 0.0f;
    return means;
}

// The search runs one way, from each cell of a into b, so swapping the pictures can change the
// mask. An empty picture returns a Result with cells at 0 and no mask, which tells it apart from a
// comparison that found no difference.
Result Compare(const Picture& a, const Picture& b, const Options& o) {
    Result r;
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return r;
    const auto ma = CellMeans(a, o), mb = CellMeans(b, o);
    r.cells = o.columns * o.rows;
    r.mask.assign(static_cast<size_t>(r.cells), false);
    // A cell matches when it or one of its neighbours in the other picture is of nearly its colour: a
    // line a pixel thick lands in the next cell at another scale, a picture drawn blank does not.
    auto distance = [&](int cell, int other) {
        // The worst channel decides, not the sum: (200, 100, 50) against (230, 90, 50) is 30,
        // within a tolerance of 40.
        float worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(ma[cell * 3 + c] - mb[other * 3 + c]));
        return worst;
    };
    for (int row = 0; row < o.rows; ++row)
        for (int column = 0; column < o.columns; ++column) {
            const int cell = row * o.columns + column;
            float best = distance(cell, cell);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int y = row + dy, x = column + dx;
                    if (y >= 0 && x >= 0 && y < o.rows && x < o.columns) best = std::min(best, distance(cell, y * o.columns + x));
                }
            // Strictly greater, so a distance equal to the tolerance still matches.
            r.mask[cell] = best > static_cast<float>(o.tolerance);
            r.differing += r.mask[cell];
        }
    // Starts one cell in from the border, where all eight neighbours exist. A differing block of 5
    // by 4 cells away from the border adds 3 * 2 = 6 to solid, a strip two cells wide adds none.
    for (int row = 1; row + 1 < o.rows; ++row)
        for (int column = 1; column + 1 < o.columns; ++column) {
            bool inside = true;
            for (int dy = -1; dy <= 1 && inside; ++dy)
                for (int dx = -1; dx <= 1 && inside; ++dx) inside = r.mask[(row + dy) * o.columns + column + dx];
            r.solid += inside;
        }
    return r;
}

bool ReadPng(const std::string& file, Picture& out, std::string& error) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) {
        error = IMG_GetError();
        return false;
    }
    // RGBA32 fixes the byte order as red, green, blue, alpha on any platform, which the channel
    // indexing elsewhere relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    // Copied row by row because a surface's pitch may be wider than its pixels, while Picture has
    // no padding.
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, static_cast<size_t>(s->w) * 4,
                    &out.rgba[static_cast<size_t>(y) * s->w * 4]);
    SDL_FreeSurface(s);
    return true;
}

bool WriteMarked(const std::string& file, const Picture& p, const Result& r, const Options& o) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < p.height; ++y) {
        // The same mapping as in CellMeans, so each pixel is tinted by the cell it was averaged
        // into.
        const int row = std::min(o.rows - 1, y * o.rows / std::max(1, p.height));
        auto* out = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < p.width; ++x) {
            const int column = std::min(o.columns - 1, x * o.columns / std::max(1, p.width));
            const uint8_t* in = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            const bool marked = !r.mask.empty() && r.mask[static_cast<size_t>(row) * o.columns + column];
            // A grey of 90 becomes (173, 30, 30). Red peaks at 128 + 127 = 255, so the cast cannot
            // wrap.
            out[x * 4 + 0] = marked ? static_cast<uint8_t>(128 + in[0] / 2) : in[0];
            out[x * 4 + 1] = marked ? static_cast<uint8_t>(in[1] / 3) : in[1];
            out[x * 4 + 2] = marked ? static_cast<uint8_t>(in[2] / 3) : in[2];
            out[x * 4 + 3] = 255;
        }
    }
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace shotcompare
