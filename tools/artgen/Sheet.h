// Sprite sheets as the game reads them: a PNG plus a JSON atlas beside it listing named pixel
// rectangles (origin top-left) and, for nine-slice sprites, their borders [left, bottom, right, top].
#pragma once

#include "artgen/Paint.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct SpriteRect {
    std::string name;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::array<int, 4> border{0, 0, 0, 0};  // left, bottom, right, top
};

// What was written for one resource path such as "Sprites/Thumbnail/Idols/idol_0001".
struct SheetRecord {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<SpriteRect> sprites;
};

// The atlas text for an image file name and its sprites.
[[nodiscard]] std::string SheetJson(const std::string& imageFileName, const std::vector<SpriteRect>& sprites);

// Writes <outDir>/<resourcePath>.png and .json (each through a temporary file and a rename, so an
// interrupted build never leaves half a picture). Returns an error text, empty on success.
[[nodiscard]] std::string WriteSheet(const std::filesystem::path& outDir, const std::string& resourcePath,
                                     cairo_surface_t* image, const std::vector<SpriteRect>& sprites);

// One sprite to be packed: its size, nine-slice border, extra names for the same picture, and the
// code that draws it into (0,0)-(w,h).
struct PackItem {
    std::string name;
    int w = 0;
    int h = 0;
    std::array<int, 4> border{0, 0, 0, 0};
    std::vector<std::string> aliases;
    std::function<void(cairo_t*, double, double)> draw;
};

struct PackedSheet {
    SurfacePtr image;
    std::vector<SpriteRect> sprites;
};

// Shelf packing, tallest first, with transparent padding between sprites so that filtering at the
// edges never picks up a neighbour.
[[nodiscard]] PackedSheet PackAndDraw(const std::vector<PackItem>& items, int sheetWidth, int padding);

}  // namespace artgen
