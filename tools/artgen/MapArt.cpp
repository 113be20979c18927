/*
 * Draws the map tile sheets with cairo and saves each one with a list of named sprite rectangles.
 * WriteMapSheets is the entry point: it collects the dungeon picture names, pairs them with
 * drawing functions and passes these to WriteRow (named sprites, sizes may differ) or WriteGrid
 * (numbered tiles of one size). Both writers clip and shift the context for each picture, so a
 * drawing function works from its own corner at (0, 0) with just a width and a height. Random
 * details are seeded from a name or tile index, which ties a picture's look to that value.
 */
#include "artgen/MapArt.h"

#include "artgen/Paint.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace artgen {
namespace fs = std::filesystem;

namespace {

// A chip is twice as wide as it is high, the same 2:1 shape DrawAsDiamond gets by halving the
// height of a square turned by 45 degrees.
constexpr int kChipW = 64;
constexpr int kChipH = 32;
constexpr int kWallH = 64;  // a wall block: its top diamond plus 32 px of side

// Pads to two digits: 1 gives "tile_01" and 64 gives "tile_64". WriteGrid passes its index plus
// one, so names start at 1 while cells count from 0.
std::string TileName(int oneBased) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "tile_%02d", oneBased);
    return buf;
}

using DrawFn = std::function<void(cairo_t*, double w, double h)>;

// A sheet laid out as a plain grid without margins, so the Tiled editor can cut it by tile size.
void WriteGrid(const fs::path& out, const std::string& path, int tileW, int tileH, int cols, int count,
               const std::function<void(cairo_t*, int index, double w, double h)>& draw,
               std::vector<SheetRecord>& sheets, std::vector<std::string>& errors) {
    // Rounds up so that a partly filled last row still gets its height: 64 tiles in 8 columns give
    // (64 + 7) / 8 = 8 rows, and 65 would give 9.
    const int rows = (count + cols - 1) / cols;
    SurfacePtr surface = NewSurface(cols * tileW, rows * tileH);
    std::vector<SpriteRect> sprites;
    {
        // The context has its own block so that it is released before WriteSheet takes the
        // surface.
        auto cr = NewContext(surface.get());
        for (int i = 0; i < count; ++i) {
            // Cells fill from left to right, then down. With 8 columns of 32 px, index 10 lands at
            // x = 2 * 32 = 64 and y = 1 * 32 = 32.
            const int x = (i % cols) * tileW, y = (i / cols) * tileH;
            // A cairo clip can only shrink until the state is restored. Without this save and the
            // restore below, the second cell would be clipped against the first and come out
            // empty, and the shifts would add up.
            cairo_save(cr.get());
            cairo_rectangle(cr.get(), x, y, tileW, tileH);
            cairo_clip(cr.get());
            cairo_translate(cr.get(), x, y);
            draw(cr.get(), i, tileW, tileH);
            cairo_restore(cr.get());
            sprites.push_back({TileName(i + 1), x, y, tileW, tileH, {0, 0, 0, 0}});
        }
    }
    // A sheet ends up with either a record or an error entry, not both, and a failure here does
    // not stop the caller from going on to the next sheet.
    const std::string err = WriteSheet(out, path, surface.get(), sprites);
    if (!err.empty()) errors.push_back(err);
    else sheets.push_back({path, cols * tileW, rows * tileH, sprites});
}

// Named sprites in a row, each with its own size.
struct Named {
    std::string name;
    int w;
    int h;
    DrawFn draw;
};

// Places the items side by side, aligned at the top, on a surface as high as the tallest one. The
// first pass measures and the second draws, so both must advance by the same step.
void WriteRow(const fs::path& out, const std::string& path, const std::vector<Named>& items,
              std::vector<SheetRecord>& sheets, std::vector<std::string>& errors) {
    int width = 0, height = 0;
    for (const auto& it : items) {
        // The 2 px are a gap that keeps neighbours apart. Three 64 px chips start at 0, 66 and
        // 132, and the width is 198 because the gap after the last one counts too.
        width += it.w + 2;
        height = std::max(height, it.h);
    }
    // An empty item list leaves width and height at 0, so the surface is held to at least one
    // pixel each way.
    SurfacePtr surface = NewSurface(std::max(1, width), std::max(1, height));
    std::vector<SpriteRect> sprites;
    {
        auto cr = NewContext(surface.get());
        int x = 0;
        for (const auto& it : items) {
            cairo_save(cr.get());
            cairo_rectangle(cr.get(), x, 0, it.w, it.h);
            cairo_clip(cr.get());
            cairo_translate(cr.get(), x, 0);
            it.draw(cr.get(), it.w, it.h);
            cairo_restore(cr.get());
            sprites.push_back({it.name, x, 0, it.w, it.h, {0, 0, 0, 0}});
            x += it.w + 2;
        }
    }
    const std::string err = WriteSheet(out, path, surface.get(), sprites);
    if (!err.empty()) errors.push_back(err);
    else sheets.push_back({path, width, height, sprites});
}

// Only adds a closed path and paints nothing, so the caller can fill, stroke or clip with it. The
// sizes are the full diagonals, centred on (cx, cy).
void Diamond(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_move_to(cr, cx, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy);
    cairo_line_to(cr, cx, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy);
    cairo_close_path(cr);
}

// ---- the dungeon's quarter-view chips -------------------------------------------------------------

struct FloorLook {
    Rgb base;
    Rgb detail;
    int pattern;  // 0 stones, 1 grass blades, 2 flowers, 3 moss spots, 4 water ripples
};

// Picks the look by the first word found in the name, so the order of the tests matters:
// "grass_stone" is grass. A name with none of these words gets a hue from its hash, 0 to 359, and
// the stone pattern, so the same name keeps its colour.
FloorLook FloorLookFor(const std::string& name) {
    if (name.find("grass") != std::string::npos) return {HexRgb(0x8CCB6A), HexRgb(0x5E9E48), 1};
    if (name.find("flower") != std::string::npos) return {HexRgb(0x9AD27C), HexRgb(0xFF8FC0), 2};
    if (name.find("moss") != std::string::npos) return {HexRgb(0x7A9A7E), HexRgb(0x4F7A57), 3};
    if (name.find("water") != std::string::npos) return {HexRgb(0x7FC4E8), HexRgb(0xE6F6FF), 4};
    if (name.find("stone") != std::string::npos) return {HexRgb(0xC9BFCF), HexRgb(0x9C90A6), 0};
    const double hue = static_cast<double>(HashText(name) % 360);
    return {Hsv(hue, 0.25, 0.85), Hsv(hue, 0.4, 0.6), 0};
}

void DrawFloorDetail(cairo_t* cr, const FloorLook& look, Rng& rng, double w, double h) {
    for (int i = 0; i < 9; ++i) {
        // Points inside the diamond: |dx|/(w/2) + |dy|/(h/2) < 0.8.
        double dx = rng.Uniform(-0.5, 0.5) * w * 0.8, dy = rng.Uniform(-0.5, 0.5) * h * 0.8;
        // Random points fall in a rectangle, and this drops those too near the diamond's edge. On
        // a 64 x 32 chip, an offset of (20, 4) gives 20/32 + 4/16 = 0.875 and is skipped, while
        // (12, 4) gives 0.625 and stays. Skipped points are not replaced, so a chip has nine marks
        // at most.
        if (std::abs(dx) / (w / 2) + std::abs(dy) / (h / 2) > 0.75) continue;
        const double x = w / 2 + dx, y = h / 2 + dy;
        switch (look.pattern) {
        case 1:
            SetRgb(cr, look.detail);
            cairo_set_line_width(cr, 1.2);
            cairo_move_to(cr, x, y + 2);
            cairo_line_to(cr, x - 1.5, y - 3);
            cairo_move_to(cr, x + 1, y + 2);
            cairo_line_to(cr, x + 2.5, y - 2.5);
            cairo_stroke(cr);
            break;
        case 2:
            // Colours alternate by the number of the try, not of the flower drawn, so skipped
            // points can leave two flowers of one colour in succession.
            SetRgb(cr, i % 2 ? look.detail : HexRgb(0xFFF07A));
            cairo_arc(cr, x, y, 1.8, 0, 2 * kPi);
            cairo_fill(cr);
            break;
        case 3:
            SetRgb(cr, look.detail, 0.7);
            EllipsePath(cr, x, y, 3.5, 1.8);
            cairo_fill(cr);
            break;
        case 4:
            SetRgb(cr, look.detail, 0.8);
            cairo_set_line_width(cr, 1.0);
            EllipsePath(cr, x, y, 5, 1.6);
            cairo_stroke(cr);
            break;
        default:
            SetRgb(cr, look.detail, 0.8);
            EllipsePath(cr, x, y, 3.2, 1.7, rng.Uniform(-20, 20));
            cairo_fill(cr);
            break;
        }
    }
}

void DrawFloorChip(cairo_t* cr, const std::string& name, double w, double h) {
    const FloorLook look = FloorLookFor(name);
    // One pixel smaller than the cell, so the outline's centre line runs half a pixel inside it:
    // on a 64 px chip from 0.5 to 63.5. The 1 px stroke then fits without being cut.
    Diamond(cr, w / 2, h / 2, w - 1, h - 1);
    auto g = Linear(0, 0, 0, h);
    AddStop(g.get(), 0, Lighten(look.base, 0.15));
    AddStop(g.get(), 1, Darken(look.base, 0.08));
    cairo_set_source(cr, g.get());
    // Keeps the path alive, because the stroke below outlines the same diamond.
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(look.base, 0.25), 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Seeding from the name gives a floor the same scatter of marks on each run, whatever its
    // place in the table.
    Rng rng(HashText(name));
    // Marks have a size of their own and could reach over the edge from a point near it. The clip,
    // slightly inside the outline, cuts them off, and the restore lifts it again.
    cairo_save(cr);
    Diamond(cr, w / 2, h / 2, w - 2, h - 2);
    cairo_clip(cr);
    DrawFloorDetail(cr, look, rng, w, h);
    cairo_restore(cr);
}

// Works like FloorLookFor: the first matching word wins, and an unknown name gets a hue from its
// hash with fixed saturation and value.
Rgb WallColour(const std::string& name) {
    if (name.find("brick") != std::string::npos) return HexRgb(0xC7766A);
    if (name.find("crystal") != std::string::npos) return HexRgb(0xA98BE0);
    if (name.find("rock") != std::string::npos) return HexRgb(0x8E8794);
    return Hsv(static_cast<double>(HashText(name) % 360), 0.35, 0.7);
}

// A block one chip wide: the top diamond, then the left and right faces below it.
void DrawWallChip(cairo_t* cr, const std::string& name, double w, double h) {
    const Rgb c = WallColour(name);
    // For a 64 px high block, top is 16 (the middle of the upper diamond) and side is 64 - 32 =
    // 32. The left face then runs from (0.5, 16) to (32, 32), down to (32, 63.5) and back to (0.5,
    // 48).
    const double top = kChipH / 2.0, side = h - kChipH;
    // left face
    cairo_move_to(cr, 0.5, top);
    cairo_line_to(cr, w / 2, kChipH);
    cairo_line_to(cr, w / 2, kChipH + side - 0.5);
    cairo_line_to(cr, 0.5, top + side);
    cairo_close_path(cr);
    SetRgb(cr, Darken(c, 0.18));
    cairo_fill(cr);
    // right face
    cairo_move_to(cr, w - 0.5, top);
    cairo_line_to(cr, w / 2, kChipH);
    cairo_line_to(cr, w / 2, kChipH + side - 0.5);
    cairo_line_to(cr, w - 0.5, top + side);
    cairo_close_path(cr);
    // The right face is darker than the left and the top is lightened, which makes the flat shapes
    // read as a lit block.
    SetRgb(cr, Darken(c, 0.35));
    cairo_fill(cr);
    // top
    Diamond(cr, w / 2, top, w - 1, kChipH - 1);
    // The top comes after both faces so that its outline covers the edges where they meet it.
    SetRgb(cr, Lighten(c, 0.2));
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(c, 0.45), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // courses of bricks or facets on the faces
    SetRgb(cr, Darken(c, 0.5), 0.5);
    cairo_set_line_width(cr, 0.8);
    const bool crystal = name.find("crystal") != std::string::npos;
    for (int k = 1; k < 4; ++k) {
        // Splits the side into four courses: with top 16 and side 32 the lines start at y = 24, 32
        // and 40. In the middle they sit 16 px lower, which keeps them parallel to the lower edges
        // of the faces.
        const double y = top + side * k / 4.0;
        if (crystal) {
            // The facets are three slanted lines on the left face, starting at x = 7.68, 15.36 and
            // 23.04 on a 64 px chip.
            cairo_move_to(cr, w * 0.12 * k, top + side * 0.2);
            cairo_line_to(cr, w * 0.12 * k + 4, top + side * 0.9);
        } else {
            cairo_move_to(cr, 1, y);
            cairo_line_to(cr, w / 2, y + top);
            cairo_line_to(cr, w - 1, y);
        }
    }
    // One stroke paints the three courses or facets collected in the path. The sparkle follows so
    // that it lies on top.
    cairo_stroke(cr);
    if (crystal) Sparkle(cr, w / 2, top, 6, HexRgb(0xFFFFFF), 0.9);
}

void DrawSlope(cairo_t* cr, bool goal, double w, double h) {
    // The stairs fill the lowest 32 px of the cell and leave the space above for the flag. In a 64
    // px cell the centre is at y = 48.
    const double cy = h - kChipH / 2.0;
    Diamond(cr, w / 2, cy, w - 4, kChipH - 4);
    SetRgb(cr, goal ? HexRgb(0x5B4A7A) : HexRgb(0xF2D58A));
    cairo_fill(cr);
    // steps going down into the floor (goal) or up out of it (start)
    for (int s = 0; s < 4; ++s) {
        const double t = s / 4.0;
        // Each step is smaller than the one before: with w = 64 the widths are 52, 44.2, 36.4 and
        // 28.6. They must be drawn from large to small, or a big step would hide the smaller ones.
        const double sw = (w - 12) * (1 - t * 0.6), sh = (kChipH - 10) * (1 - t * 0.6);
        // The sign sets the direction: goal steps move 2.5 px further down each time and start
        // steps the same amount up, so the fourth is 7.5 px away from the centre.
        Diamond(cr, w / 2, cy - (goal ? -1 : 1) * s * 2.5, sw, sh);
        const Rgb c = goal ? Darken(HexRgb(0x8C7AB8), t * 0.7) : Lighten(HexRgb(0xE0A84E), t * 0.6);
        SetRgb(cr, c);
        cairo_fill_preserve(cr);
        SetRgb(cr, HexRgb(0x3B2A4A), 0.5);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    // a small flag so the stairs read at a glance
    const double fx = w / 2 + 10, fy = cy - 26;
    // In a 64 x 64 cell the pole stands at x = 42 and reaches up to y = 22, and the tip of the
    // flag ends at x = 56, inside the cell.
    SetRgb(cr, HexRgb(0x6B4A6E));
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, fx, cy - 4);
    cairo_line_to(cr, fx, fy);
    cairo_stroke(cr);
    cairo_move_to(cr, fx, fy);
    cairo_line_to(cr, fx + 14, fy + 5);
    cairo_line_to(cr, fx, fy + 10);
    cairo_close_path(cr);
    SetRgb(cr, goal ? HexRgb(0xFF5E9A) : HexRgb(0x5EC6FF));
    cairo_fill(cr);
}

// Returns each picture name once, in the order the table first mentions it, followed by defaults
// not yet listed. That order is also the order of the sprites in the sheet. The first row with a
// name decides whether it is a wall.
std::vector<std::pair<std::string, bool>> DungeonPictureNames(const fs::path& resources) {
    std::vector<std::pair<std::string, bool>> names;  // name, is wall
    std::set<std::string> seen;
    std::ifstream in(resources / "Texts" / "Master" / "DungeonMapMaster.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Exceptions are turned off, so a missing, empty or broken file gives a value that is not an
    // array. The loop is then skipped and the defaults remain.
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_array())
        for (const auto& row : doc) {
            if (!row.is_object() || !row.contains("name") || !row["name"].is_string()) continue;
            const std::string name = row["name"].get<std::string>();
            const bool wall = row.contains("tileType") && row["tileType"] == "Wall";
            // The insert comes last on purpose: an empty name or one of 64 bytes or more is
            // rejected before it can enter the set.
            if (!name.empty() && name.size() < 64 && seen.insert(name).second) names.emplace_back(name, wall);
        }
    // The defaults keep the sheet usable on a table that lists none.
    for (const char* n : {"floor_stone", "floor_grass"})
        if (seen.insert(n).second) names.emplace_back(n, false);
    // The set guards the defaults as well: a table that already names "wall_brick" keeps its own
    // entry and wall flag. With no usable rows the result is floor_stone, floor_grass and
    // wall_brick.
    if (seen.insert("wall_brick").second) names.emplace_back("wall_brick", true);
    return names;
}

// ---- the puzzle-stage tilesets ---------------------------------------------------------------------

struct TerrainKind {
    Rgb base;
    Rgb detail;
    // Selects the case in DrawTerrainSquare: 1 grass blades, 2 flowers, 3 small dots, 4 ripples,
    // anything else tilted ovals.
    int pattern;
};

// The position in this table is the row in the terrain sheet, so reordering entries changes what
// an existing tile name shows. The last entry is also tied to the extra frame that
// DrawTerrainSquare draws for kind 7.
const TerrainKind kTerrain[8] = {
    {HexRgb(0x9ED77C), HexRgb(0x6BAF52), 1},  // meadow
    {HexRgb(0xD9B98C), HexRgb(0xB08E62), 0},  // earth path
    {HexRgb(0xF3E1A6), HexRgb(0xD9C07E), 0},  // sand
    {HexRgb(0x79C3EC), HexRgb(0xE4F5FF), 4},  // water
    {HexRgb(0xC4BCCB), HexRgb(0x9A8FA6), 0},  // stone
    {HexRgb(0xF4F7FF), HexRgb(0xC9D6F0), 3},  // snow
    {HexRgb(0xA9DB8A), HexRgb(0xFF94C4), 2},  // flower field
    {HexRgb(0xF6C9DD), HexRgb(0xE69AC0), 0},  // rose tiles (the idols' stage floor)
};

// The index holds both kind and variant: 42 is kind 42 / 8 = 5 (snow) and variant 42 % 8 = 2. A
// higher variant carries more marks, from 3 up to 10.
void DrawTerrainSquare(cairo_t* cr, int index, double w, double h) {
    const TerrainKind& k = kTerrain[(index / 8) % 8];
    const int variant = index % 8;
    // Variants 0 to 3 mix in 0, 5, 10 and 15 percent white, and 4 to 7 mix in 0, 4, 8 and 12
    // percent black. Variants 0 and 4 share the plain colour and differ in their marks.
    const Rgb base = variant < 4 ? Mix(k.base, HexRgb(0xFFFFFF), variant * 0.05) : Mix(k.base, HexRgb(0x000000), (variant - 4) * 0.04);
    cairo_rectangle(cr, 0, 0, w, h);
    SetRgb(cr, base);
    cairo_fill(cr);
    // The seed depends on the index alone, so the flat tile and its quarter-view twin get the same
    // marks.
    Rng rng(MixSeed(static_cast<uint64_t>(index) + 11, 0x71ED));
    const int spots = 3 + variant;
    for (int i = 0; i < spots; ++i) {
        // Mark centres keep 3 px from the border, 3 to 29 on a 32 px tile. A ripple reaches 4 px
        // sideways, so its end can still be cut by the caller's clip.
        const double x = rng.Uniform(3, w - 3), y = rng.Uniform(3, h - 3);
        switch (k.pattern) {
        case 1:
            SetRgb(cr, k.detail);
            cairo_set_line_width(cr, 1.2);
            cairo_move_to(cr, x, y + 3);
            cairo_line_to(cr, x - 1.5, y - 2);
            cairo_move_to(cr, x + 1, y + 3);
            cairo_line_to(cr, x + 2.5, y - 1.5);
            cairo_stroke(cr);
            break;
        case 2:
            SetRgb(cr, i % 2 ? k.detail : HexRgb(0xFFF27C));
            cairo_arc(cr, x, y, 1.8, 0, 2 * kPi);
            cairo_fill(cr);
            break;
        case 3:
            SetRgb(cr, k.detail, 0.8);
            cairo_arc(cr, x, y, 1.4, 0, 2 * kPi);
            cairo_fill(cr);
            break;
        case 4:
            SetRgb(cr, k.detail, 0.8);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, x - 4, y);
            cairo_curve_to(cr, x - 2, y - 2, x + 2, y + 2, x + 4, y);
            cairo_stroke(cr);
            break;
        default:
            SetRgb(cr, k.detail, 0.7);
            EllipsePath(cr, x, y, 2.6, 1.6, rng.Uniform(0, 180));
            cairo_fill(cr);
            break;
        }
    }
    // rose tiles are laid as a checker of soft squares
    if ((index / 8) % 8 == 7) {
        SetRgb(cr, HexRgb(0xFFFFFF), 0.35);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
        cairo_stroke(cr);
    }
}

void DrawPuzzleObject(cairo_t* cr, int index, double w, double h) {
    // Objects stand on the bottom centre of their cell.
    const double cx = w / 2, base = h - std::min(w, h) * 0.12, s = std::min(w, 32.0) / 32.0;
    // soft shadow
    SetRgb(cr, HexRgb(0x000000), 0.18);
    EllipsePath(cr, cx, base, 9 * s, 3 * s);
    cairo_fill(cr);
    switch (index) {
    case 0:  // round tree
    case 1:  // pine
        SetRgb(cr, HexRgb(0x8A5A3C));
        cairo_rectangle(cr, cx - 2 * s, base - 9 * s, 4 * s, 9 * s);
        cairo_fill(cr);
        if (index == 0) {
            SetRgb(cr, HexRgb(0x5DB65A));
            cairo_arc(cr, cx, base - 17 * s, 10 * s, 0, 2 * kPi);
            cairo_fill(cr);
            SetRgb(cr, HexRgb(0x8FDB7D), 0.8);
            cairo_arc(cr, cx - 3 * s, base - 20 * s, 4 * s, 0, 2 * kPi);
            cairo_fill(cr);
        } else {
            SetRgb(cr, HexRgb(0x3F9A64));
            cairo_move_to(cr, cx, base - 29 * s);
            cairo_line_to(cr, cx + 10 * s, base - 7 * s);
            cairo_line_to(cr, cx - 10 * s, base - 7 * s);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        break;
    case 2:  // rock
        SetRgb(cr, HexRgb(0x9C95A6));
        EllipsePath(cr, cx, base - 6 * s, 10 * s, 7 * s);
        cairo_fill(cr);
        SetRgb(cr, HexRgb(0xC9C3D2));
        EllipsePath(cr, cx - 3 * s, base - 9 * s, 4 * s, 2.5 * s);
        cairo_fill(cr);
        break;
    case 3:  // bush
        SetRgb(cr, HexRgb(0x6CC26A));
        for (int i = -1; i <= 1; ++i) {
            // Three overlapping circles at -6, 0 and +6, with the middle one 3 units higher to
            // round off the top.
            cairo_arc(cr, cx + i * 6 * s, base - 6 * s - (i == 0 ? 3 * s : 0), 6.5 * s, 0, 2 * kPi);
            cairo_fill(cr);
        }
        break;
    case 4:  // pink flowers
    case 5:  // yellow flowers
        for (int i = 0; i < 3; ++i) {
            // The middle flower stands 8 + 4 = 12 units high and the outer two 8, spaced 7 units
            // apart.
            const double fx = cx + (i - 1) * 7 * s, fy = base - (8 + (i % 2) * 4) * s;
            SetRgb(cr, HexRgb(0x4F9E4E));
            cairo_set_line_width(cr, 1.2 * s);
            cairo_move_to(cr, fx, base);
            cairo_line_to(cr, fx, fy);
            cairo_stroke(cr);
            SetRgb(cr, index == 4 ? HexRgb(0xFF7FB6) : HexRgb(0xFFD34E));
            cairo_arc(cr, fx, fy, 3.2 * s, 0, 2 * kPi);
            cairo_fill(cr);
        }
        break;
    case 6:  // star
        StarPath(cr, cx, base - 12 * s, 10 * s, 4.5 * s);
        SetRgb(cr, HexRgb(0xFFD94E));
        cairo_fill_preserve(cr);
        SetRgb(cr, HexRgb(0xE09A2E));
        cairo_set_line_width(cr, 1.2 * s);
        cairo_stroke(cr);
        break;
    case 7:  // chest
        RoundedRect(cr, cx - 10 * s, base - 14 * s, 20 * s, 13 * s, 2 * s);
        SetRgb(cr, HexRgb(0xB9773E));
        cairo_fill(cr);
        // This colour serves both the band and the lock, which are filled one after the other.
        SetRgb(cr, HexRgb(0xF2C14E));
        cairo_rectangle(cr, cx - 10 * s, base - 10 * s, 20 * s, 2.5 * s);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - 2 * s, base - 11 * s, 4 * s, 5 * s);
        cairo_fill(cr);
        break;
    case 8:  // signpost
        SetRgb(cr, HexRgb(0x8A5A3C));
        cairo_rectangle(cr, cx - 1.5 * s, base - 18 * s, 3 * s, 18 * s);
        cairo_fill(cr);
        RoundedRect(cr, cx - 10 * s, base - 22 * s, 20 * s, 9 * s, 2 * s);
        SetRgb(cr, HexRgb(0xE8C08E));
        cairo_fill(cr);
        break;
    case 9:  // fence
        SetRgb(cr, HexRgb(0xF2E6D8));
        for (int i = -1; i <= 1; ++i) {
            cairo_rectangle(cr, cx + i * 9 * s - 2 * s, base - 14 * s, 4 * s, 14 * s);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, cx - 13 * s, base - 10 * s, 26 * s, 3 * s);
        cairo_fill(cr);
        break;
    case 10:  // heart
        HeartPath(cr, cx, base - 12 * s, 20 * s);
        SetRgb(cr, HexRgb(0xFF6FA8));
        cairo_fill(cr);
        break;
    case 11:  // crystal
        cairo_move_to(cr, cx, base - 26 * s);
        cairo_line_to(cr, cx + 7 * s, base - 10 * s);
        cairo_line_to(cr, cx, base - 1 * s);
        cairo_line_to(cr, cx - 7 * s, base - 10 * s);
        cairo_close_path(cr);
        SetRgb(cr, HexRgb(0xA98BE0));
        cairo_fill(cr);
        Sparkle(cr, cx + 2 * s, base - 18 * s, 5 * s, HexRgb(0xFFFFFF));
        break;
    case 12:  // mushroom
        SetRgb(cr, HexRgb(0xF6EBDD));
        cairo_rectangle(cr, cx - 3 * s, base - 9 * s, 6 * s, 9 * s);
        cairo_fill(cr);
        SetRgb(cr, HexRgb(0xE8505B));
        // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle, and
        // the fill closes it along the bottom to form the cap.
        cairo_arc(cr, cx, base - 9 * s, 9 * s, kPi, 2 * kPi);
        cairo_fill(cr);
        SetRgb(cr, HexRgb(0xFFFFFF));
        cairo_arc(cr, cx - 3 * s, base - 13 * s, 1.8 * s, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    case 13:  // lamp
        SetRgb(cr, HexRgb(0x5B4A6E));
        cairo_rectangle(cr, cx - 1.5 * s, base - 22 * s, 3 * s, 22 * s);
        cairo_fill(cr);
        // The glow is painted before the bulb, which then stays crisp on top of it.
        Bokeh(cr, cx, base - 24 * s, 8 * s, HexRgb(0xFFE9A0), 0.9);
        SetRgb(cr, HexRgb(0xFFE07A));
        cairo_arc(cr, cx, base - 24 * s, 3.5 * s, 0, 2 * kPi);
        cairo_fill(cr);
        break;
    case 14:  // stage marker: a round pad with a note
        EllipsePath(cr, cx, base - 4 * s, 12 * s, 5 * s);
        SetRgb(cr, HexRgb(0xFFB3D4));
        cairo_fill_preserve(cr);
        SetRgb(cr, HexRgb(0xE0609A));
        cairo_set_line_width(cr, 1.5 * s);
        cairo_stroke(cr);
        TwinklePath(cr, cx, base - 14 * s, 7 * s);
        SetRgb(cr, HexRgb(0xFFFFFF));
        cairo_fill(cr);
        break;
    // Takes any index from 15 up. With 16 objects in the sheet that is just the last one, so a new
    // kind needs its own case before this.
    default:  // goal flag
        SetRgb(cr, HexRgb(0x6B4A6E));
        cairo_rectangle(cr, cx - 1.2 * s, base - 26 * s, 2.4 * s, 26 * s);
        cairo_fill(cr);
        cairo_move_to(cr, cx + 1 * s, base - 26 * s);
        cairo_line_to(cr, cx + 14 * s, base - 21 * s);
        cairo_line_to(cr, cx + 1 * s, base - 16 * s);
        cairo_close_path(cr);
        SetRgb(cr, HexRgb(0xFF5E9A));
        cairo_fill(cr);
        break;
    }
}

// The square picture turned into its quarter-view diamond (rotated 45 degrees, squashed to half height).
void DrawAsDiamond(cairo_t* cr, int index, double w, double h,
                   const std::function<void(cairo_t*, int, double, double)>& square) {
    cairo_save(cr);
    // A hard edge: neighbouring diamonds meet without a see-through seam.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // One pixel larger each way than the cell, so the edge lies half a pixel outside and adjoining
    // tiles overlap a little instead of leaving a gap.
    Diamond(cr, w / 2, h / 2, w + 1, h + 1);
    cairo_clip(cr);
    // Smoothing goes back on for the picture itself, and the clip keeps the hard edge it was made
    // with.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_translate(cr, w / 2, h / 2);
    // Cairo applies these steps to the drawing in reverse order: the square is centred on the
    // origin, enlarged, turned, then squashed and moved to the cell's middle. Squashing before
    // turning would give a slanted shape instead of a 2:1 diamond.
    cairo_scale(cr, 1.0, 0.5);
    cairo_rotate(cr, kPi / 4);
    // The side of a square whose diagonal is w: 64 / 1.414 = 45.25. Turned by 45 degrees it spans
    // 64 px across, and the squash makes it 32 px high.
    const double side = w / std::sqrt(2.0);
    cairo_scale(cr, side / kPuzzleTile, side / kPuzzleTile);
    cairo_translate(cr, -kPuzzleTile / 2.0, -kPuzzleTile / 2.0);
    // The square is drawn at its own tile size and enlarged by the transform, so its marks keep
    // their proportions to the tile.
    square(cr, index, kPuzzleTile, kPuzzleTile);
    cairo_restore(cr);
}

}  // namespace

void WriteMapSheets(const fs::path& resources, const fs::path& out, std::vector<SheetRecord>& sheets,
                    std::vector<std::string>& errors) {
    std::vector<Named> chips;
    for (const auto& [name, wall] : DungeonPictureNames(resources)) {
        // The lambda needs its own copy: WriteRow calls it after this loop, when the list of names
        // is gone. A structured binding also cannot be captured directly before C++20.
        const std::string n = name;
        if (wall) chips.push_back({n, kChipW, kWallH, [n](cairo_t* cr, double w, double h) { DrawWallChip(cr, n, w, h); }});
        else chips.push_back({n, kChipW, kChipH, [n](cairo_t* cr, double w, double h) { DrawFloorChip(cr, n, w, h); }});
    }
    // Floor chips are 32 px high and wall chips 64, so a single wall makes the whole row 64 px
    // high, with the floors in its upper half.
    WriteRow(out, kMapSheet, chips, sheets, errors);
    WriteRow(out, kMapObjectSheet,
             {{"start_slope", kChipW, kWallH, [](cairo_t* cr, double w, double h) { DrawSlope(cr, false, w, h); }},
              {"goal_slope", kChipW, kWallH, [](cairo_t* cr, double w, double h) { DrawSlope(cr, true, w, h); }}},
             sheets, errors);

    WriteGrid(out, kPuzzleTerrainSheet, kPuzzleTile, kPuzzleTile, 8, kPuzzleTerrainCount, DrawTerrainSquare, sheets, errors);
    WriteGrid(out, kPuzzleObjectSheet, kPuzzleTile, kPuzzleTile, 4, kPuzzleObjectCount, DrawPuzzleObject, sheets, errors);
    // The first part must be a std::string, since two C strings cannot be joined with a plus sign.
    WriteGrid(out, std::string(kPuzzleTerrainSheet) + kQuarterSuffix, kChipW, kChipH, 8, kPuzzleTerrainCount,
              [](cairo_t* cr, int i, double w, double h) { DrawAsDiamond(cr, i, w, h, DrawTerrainSquare); }, sheets, errors);
    // Objects stay upright in quarter view: drawn twice the size, standing on the chip's centre.
    WriteGrid(out, std::string(kPuzzleObjectSheet) + kQuarterSuffix, kChipW, kWallH, 4, kPuzzleObjectCount,
              [](cairo_t* cr, int i, double w, double h) {
                  cairo_save(cr);
                  // Brings the object's ground line to the chip's centre. DrawPuzzleObject gets a
                  // 64 px square, so its base is at 64 * 0.88 = 56.32; the shift is 64 - 16 -
                  // 56.32 = -8.32, which puts it at y = 48. The 0.88 has to match the 12 percent
                  // used there.
                  cairo_translate(cr, 0, h - kChipH / 2.0 - w * 0.88);
                  DrawPuzzleObject(cr, i, w, w);
                  cairo_restore(cr);
              },
              sheets, errors);
}

}  // namespace artgen
