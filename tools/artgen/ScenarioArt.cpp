/*
 * Paints the backdrops and small sprites of the story and flock scenes with cairo.
 * DrawScenarioBackground paints at once, choosing Office or Stage by name, while ScenarioSprites
 * and BoidSprites only return items whose draw callbacks run later, when PackAndDraw has given
 * each a cell. The backdrops set their main areas as fractions of w and h and derive their scatter
 * from a hash of a fixed text. Shapes are laid back to front, so the order of the drawing blocks
 * decides what covers what.
 */
#include "artgen/ScenarioArt.h"

#include <cmath>

namespace artgen {
namespace {

// Leaves the border at zeros and the aliases empty; a nine-slice sprite gets its border through
// items.back() once it is pushed. The callback runs after the caller's loops and local arrays are
// gone, so it must capture by value.
PackItem Sprite(std::string name, int w, int h, std::function<void(cairo_t*, double, double)> draw) {
    PackItem it;
    it.name = std::move(name);
    it.w = w;
    it.h = h;
    it.draw = std::move(draw);
    return it;
}

// cairo_fill consumes the current path, so a shape that also needs an outline has to be traced
// again afterwards, as the window sprite does.
void Fill(cairo_t* cr, const Rgb& c, double alpha = 1.0) {
    SetRgb(cr, c, alpha);
    cairo_fill(cr);
}

void Office(cairo_t* cr, double w, double h) {
    // Dusk sky through a wide window, a warm wall and a floor.
    auto sky = Linear(0, 0, 0, h * 0.55);
    AddStop(sky.get(), 0.0, HexRgb(0x3B2C6B));
    AddStop(sky.get(), 0.55, HexRgb(0xC86A9B));
    AddStop(sky.get(), 1.0, HexRgb(0xFFC79A));
    cairo_set_source(cr, sky.get());
    cairo_paint(cr);
    // City skyline.
    uint64_t seed = HashText("office");
    // The seed is chained from building to building and on into the bokeh below, so adding or
    // dropping a MixSeed call reshuffles what follows. At w = 640 the buildings start 49.2 apart,
    // from x = -20 to 620, and are 30 to 69 wide, so neighbours may overlap or leave a gap.
    for (int i = 0; i < 14; ++i) {
        seed = MixSeed(seed, i);
        const double bw = 30 + double(seed % 40);
        const double bh = 90 + double((seed >> 8) % 200);
        const double x = i * (w / 13.0) - 20;
        cairo_rectangle(cr, x, h * 0.55 - bh, bw, bh);
        Fill(cr, HexRgb(0x4A3566), 0.85);
        for (int k = 0; k < 6; ++k) {
            const double wy = h * 0.55 - bh + 12 + k * 22;
            // Stops before an 8 high window would cross the base of the skyline. The lowest
            // possible building, bh = 90, has rows starting 78, 56, 34 and 12 above the base; a
            // fifth would start 10 below it.
            if (wy > h * 0.55 - 8) break;
            if ((seed >> (k + 16)) & 1) {
                cairo_rectangle(cr, x + 6, wy, 6, 8);
                Fill(cr, HexRgb(0xFFE7A0), 0.9);
            }
        }
    }
    for (int i = 0; i < 18; ++i) {
        seed = MixSeed(seed, 100 + i);
        Bokeh(cr, double(seed % 640) / 640.0 * w, double((seed >> 12) % 400) / 1136.0 * h, 10 + double(seed % 18),
              HexRgb(0xFFF1C8), 0.25);
    }
    // Wall around the window and window frame.
    cairo_rectangle(cr, 0, h * 0.55, w, h * 0.45);
    Fill(cr, HexRgb(0xF6DCE6));
    cairo_set_line_width(cr, 18);
    SetRgb(cr, HexRgb(0xFFFFFF));
    // A stroke is centred on its path, so with a width of 18 the inset of 9 puts the frame's outer
    // edge on the picture's edge. The wall has to be painted first, because the lower bar reaches
    // 9 units down over it.
    cairo_rectangle(cr, 9, 9, w - 18, h * 0.55 - 9);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 10);
    cairo_move_to(cr, w / 2, 9);
    cairo_line_to(cr, w / 2, h * 0.55);
    cairo_stroke(cr);
    // Curtains.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 0 : w;
        const double dir = side == 0 ? 1 : -1;
        cairo_move_to(cr, x0, 0);
        cairo_line_to(cr, x0 + dir * 120, 0);
        cairo_curve_to(cr, x0 + dir * 70, h * 0.2, x0 + dir * 140, h * 0.4, x0 + dir * 60, h * 0.58);
        cairo_line_to(cr, x0, h * 0.58);
        cairo_close_path(cr);
        auto curtain = Linear(x0, 0, x0 + dir * 120, 0);
        AddStop(curtain.get(), 0, HexRgb(0xE0709F));
        AddStop(curtain.get(), 1, HexRgb(0xFF9CC4));
        cairo_set_source(cr, curtain.get());
        cairo_fill(cr);
    }
    // Floor and a poster of the agency.
    auto floor = Linear(0, h * 0.78, 0, h);
    AddStop(floor.get(), 0, HexRgb(0xC99A8A));
    AddStop(floor.get(), 1, HexRgb(0x8E6160));
    cairo_rectangle(cr, 0, h * 0.78, w, h * 0.22);
    cairo_set_source(cr, floor.get());
    cairo_fill(cr);
    RoundedRect(cr, w * 0.08, h * 0.6, 150, 110, 10);
    Fill(cr, HexRgb(0xFFFFFF));
    StarPath(cr, w * 0.08 + 75, h * 0.6 + 52, 36, 15);
    Fill(cr, HexRgb(0xFFC94D));
}

void Stage(cairo_t* cr, double w, double h) {
    auto back = Linear(0, 0, 0, h);
    AddStop(back.get(), 0.0, HexRgb(0x140C2E));
    AddStop(back.get(), 0.7, HexRgb(0x3A1F5C));
    AddStop(back.get(), 1.0, HexRgb(0x5A2A6E));
    cairo_set_source(cr, back.get());
    cairo_paint(cr);
    // Spotlight beams.
    const Rgb beams[] = {HexRgb(0xFF8EC7), HexRgb(0x8ED8FF), HexRgb(0xFFE27A)};
    for (int i = 0; i < 3; ++i) {
        // The beams lean towards the middle: at w = 640 their tops are at 128, 320 and 512 and
        // their feet at 240, 320 and 400. Each widens from 28 to 300, so the feet overlap and
        // their faint ends blend.
        const double top = w * (0.2 + 0.3 * i);
        cairo_move_to(cr, top - 14, 0);
        cairo_line_to(cr, top + 14, 0);
        cairo_line_to(cr, w * 0.5 + (i - 1) * 80 + 150, h * 0.8);
        cairo_line_to(cr, w * 0.5 + (i - 1) * 80 - 150, h * 0.8);
        cairo_close_path(cr);
        auto beam = Linear(0, 0, 0, h * 0.8);
        AddStop(beam.get(), 0, beams[i], 0.55);
        AddStop(beam.get(), 1, beams[i], 0.05);
        cairo_set_source(cr, beam.get());
        cairo_fill(cr);
    }
    uint64_t seed = HashText("stage");
    for (int i = 0; i < 40; ++i) {
        seed = MixSeed(seed, i);
        Sparkle(cr, double(seed % 1000) / 1000.0 * w, double((seed >> 16) % 1000) / 1000.0 * h * 0.6,
                4 + double(seed % 9), HexRgb(0xFFFFFF), 0.7);
    }
    // The stage floor.
    cairo_move_to(cr, 0, h * 0.8);
    cairo_line_to(cr, w, h * 0.8);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    auto boards = Linear(0, h * 0.8, 0, h);
    AddStop(boards.get(), 0, HexRgb(0x7A4A8C));
    AddStop(boards.get(), 1, HexRgb(0x2A1640));
    cairo_set_source(cr, boards.get());
    cairo_fill(cr);
    EllipsePath(cr, w / 2, h * 0.82, w * 0.42, 36);
    Fill(cr, HexRgb(0xFFE6F4), 0.35);
}

void Petal(cairo_t* cr, double s, const Rgb& c) {
    cairo_save(cr);
    // The origin moves to the middle of the tile so that the rotation turns the petal in place,
    // and the notch below shares its tilt.
    cairo_translate(cr, s / 2, s / 2);
    cairo_rotate(cr, Radians(-30));
    cairo_move_to(cr, 0, -s * 0.44);
    cairo_curve_to(cr, s * 0.36, -s * 0.2, s * 0.3, s * 0.3, 0, s * 0.44);
    cairo_curve_to(cr, -s * 0.3, s * 0.3, -s * 0.36, -s * 0.2, 0, -s * 0.44);
    cairo_close_path(cr);
    auto fill = Radial(0, 0, 1, s * 0.5);
    AddStop(fill.get(), 0, Lighten(c, 0.6));
    AddStop(fill.get(), 1, c);
    cairo_set_source(cr, fill.get());
    cairo_fill_preserve(cr);
    SetRgb(cr, Darken(c, 0.2), 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The notch at the tip of a cherry petal.
    cairo_move_to(cr, -s * 0.06, -s * 0.44);
    cairo_line_to(cr, 0, -s * 0.34);
    cairo_line_to(cr, s * 0.06, -s * 0.44);
    SetRgb(cr, Lighten(c, 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void GlowStar(cairo_t* cr, double s, const Rgb& c) {
    // The halo goes down first so that the star lies over it. The gradient ends at the larger star
    // radius: with s = 64 it runs from 1 to 23, which leaves the inner corners at 9.6 only about
    // 39% of the way to c.
    Bokeh(cr, s / 2, s / 2, s * 0.48, c, 0.35);
    StarPath(cr, s / 2, s / 2, s * 0.36, s * 0.15);
    auto fill = Radial(s / 2, s / 2, 1, s * 0.36);
    AddStop(fill.get(), 0, HexRgb(0xFFFFFF));
    AddStop(fill.get(), 1, c);
    cairo_set_source(cr, fill.get());
    cairo_fill(cr);
}

void GlowHeart(cairo_t* cr, double s, const Rgb& c) {
    Bokeh(cr, s / 2, s / 2, s * 0.48, c, 0.3);
    HeartPath(cr, s / 2, s * 0.56, s * 0.5);
    auto fill = Radial(s * 0.42, s * 0.42, 1, s * 0.4);
    AddStop(fill.get(), 0, Lighten(c, 0.7));
    AddStop(fill.get(), 1, c);
    cairo_set_source(cr, fill.get());
    cairo_fill(cr);
}

}  // namespace

const std::vector<std::string>& ScenarioBackgrounds() {
    static const std::vector<std::string> names{"bg_office", "bg_stage"};
    return names;
}

// Any name but bg_stage, even an unknown one, gives the office, so a new entry in
// ScenarioBackgrounds needs its own branch here.
void DrawScenarioBackground(cairo_t* cr, const std::string& name, double w, double h) {
    if (name == "bg_stage") Stage(cr, w, h);
    else Office(cr, w, h);
}

std::vector<PackItem> ScenarioSprites() {
    std::vector<PackItem> items;
    // Over the frames the large sparkle grows from 31.7 to 57.6 while its alpha falls from 1.0 to
    // 0.64. The second one shrinks and the third grows, so the three don't pulse in step.
    for (int f = 0; f < 4; ++f)
        items.push_back(Sprite("twinkle_" + std::to_string(f), 128, 128, [f](cairo_t* cr, double w, double) {
            const double grow = 0.55 + 0.15 * f;
            Sparkle(cr, w / 2, w / 2, w * 0.45 * grow, HexRgb(0xFFE27A), 1.0 - 0.12 * f);
            Sparkle(cr, w * 0.25, w * 0.3, w * 0.16 * (1.2 - 0.2 * f), HexRgb(0xFFB6DA), 0.9);
            Sparkle(cr, w * 0.78, w * 0.72, w * 0.12 * (0.6 + 0.25 * f), HexRgb(0xB8E6FF), 0.9);
        }));
    items.push_back(Sprite("next_mark", 40, 32, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 2, 4);
        cairo_line_to(cr, w - 2, 4);
        cairo_line_to(cr, w / 2, h - 3);
        cairo_close_path(cr);
        Fill(cr, HexRgb(0xFF6FAE));
    }));
    // The highlight's pointer, pointing down at what it shows (mirrored when it sits below).
    items.push_back(Sprite("pointer", 72, 80, [](cairo_t* cr, double w, double h) {
        // The 4 unit inset leaves room for the half of the outline that falls outside the path;
        // PackAndDraw clips at the tile's edge.
        cairo_move_to(cr, w * 0.3, 4);
        cairo_line_to(cr, w * 0.7, 4);
        cairo_line_to(cr, w * 0.7, h * 0.45);
        cairo_line_to(cr, w - 4, h * 0.45);
        cairo_line_to(cr, w / 2, h - 4);
        cairo_line_to(cr, 4, h * 0.45);
        cairo_line_to(cr, w * 0.3, h * 0.45);
        cairo_close_path(cr);
        auto fill = Linear(0, 0, 0, h);
        AddStop(fill.get(), 0, HexRgb(0xFFE27A));
        AddStop(fill.get(), 1, HexRgb(0xFF8EC0));
        cairo_set_source(cr, fill.get());
        cairo_fill_preserve(cr);
        SetRgb(cr, HexRgb(0xFFFFFF));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }));
    items.push_back(Sprite("window", 120, 120, [](cairo_t* cr, double w, double h) {
        RoundedRect(cr, 3, 3, w - 6, h - 6, 26);
        Fill(cr, HexRgb(0xFFFFFF), 0.92);
        RoundedRect(cr, 3, 3, w - 6, h - 6, 26);
        SetRgb(cr, HexRgb(0xFF8EC0));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        RoundedRect(cr, 12, 12, w - 24, h - 24, 18);
        SetRgb(cr, HexRgb(0xFFD3E6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }));
    // Must directly follow its push_back, since it edits the last item. The outer corners end at 3
    // + 26 = 29 and the inner ones at 12 + 18 = 30, so a border of 40 holds them whole and leaves
    // a plain 40 x 40 centre to stretch.
    items.back().border = {40, 40, 40, 40};
    items.push_back(Sprite("name_plate", 120, 56, [](cairo_t* cr, double w, double h) {
        RoundedRect(cr, 2, 2, w - 4, h - 4, 24);
        auto fill = Linear(0, 0, 0, h);
        AddStop(fill.get(), 0, HexRgb(0xFF8EC0));
        AddStop(fill.get(), 1, HexRgb(0xE95A9A));
        cairo_set_source(cr, fill.get());
        cairo_fill(cr);
    }));
    items.back().border = {28, 26, 28, 26};
    return items;
}

std::vector<PackItem> BoidSprites() {
    std::vector<PackItem> items;
    const Rgb starColours[] = {HexRgb(0xFFD75E), HexRgb(0x9FE3FF), HexRgb(0xFFFFFF)};
    for (int i = 0; i < 3; ++i)
        items.push_back(Sprite("star_" + std::to_string(i), 64, 64,
                               [c = starColours[i]](cairo_t* cr, double w, double) { GlowStar(cr, w, c); }));
    const Rgb heartColours[] = {HexRgb(0xFF6FAE), HexRgb(0xFF9FC9)};
    for (int i = 0; i < 2; ++i)
        items.push_back(Sprite("heart_" + std::to_string(i), 64, 64,
                               [c = heartColours[i]](cairo_t* cr, double w, double) { GlowHeart(cr, w, c); }));
    const Rgb petalColours[] = {HexRgb(0xFFB7D5), HexRgb(0xFFD6E7), HexRgb(0xF49AC1)};
    for (int i = 0; i < 3; ++i)
        items.push_back(Sprite("petal_" + std::to_string(i), 64, 64,
                               [c = petalColours[i]](cairo_t* cr, double w, double) { Petal(cr, w, c); }));
    items.push_back(Sprite("target", 96, 96, [](cairo_t* cr, double w, double) {
        for (int r = 0; r < 2; ++r) {
            // cairo_stroke empties the path, so the second arc starts fresh, with no line joining
            // the rings. On the 96 tile their radii are 40.3 and 25.
            cairo_arc(cr, w / 2, w / 2, w * (0.42 - r * 0.16), 0, 2 * kPi);
            SetRgb(cr, HexRgb(0xFFFFFF), 0.85 - r * 0.2);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        HeartPath(cr, w / 2, w * 0.54, w * 0.22);
        Fill(cr, HexRgb(0xFF6FAE));
    }));
    return items;
}

}  // namespace artgen
