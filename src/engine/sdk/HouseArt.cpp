/*
 * Paints the house adverts' pictures and the game's icon out of signed-distance shapes: each shape
 * is a function that is negative inside its outline and positive outside, handed to Painter::Fill
 * with a box and a colour or a colour function. Coordinates are pixels with y growing downwards,
 * and later fills lie over earlier ones, so the order of calls is the stacking order. The cupcake
 * is shared by the advert's poster and icon, which keeps the product recognisable in both. Each
 * picture has its own Painter, ended by Finish and turned into a sprite, so the painting functions
 * share no mutable state.
 */
#include "engine/sdk/HouseArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/sdk/OverlayKit.h"

namespace engine::sdk {
namespace {

constexpr float kPi = 3.14159265f;

// Colour channels are given as 0 to 255 and scaled to 0 to 1, but alpha is already a fraction:
// 0.9f means 90 percent, not 0.9 of 255.
Color rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Scales the point so that the ellipse becomes a unit circle, then turns the excess over 1 back
// into pixels with the shorter radius. The result is 0 exactly on the outline but only an
// approximate distance elsewhere. Both radii must be above zero.
float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
}

// Projects the point onto the segment from a to b, clamps to its ends and subtracts the radius,
// which gives a thick line with round caps. The two ends must differ, or the projection divides by
// zero.
float capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h) - r;
}

// A convex polygon (points in clockwise order on screen): the largest distance to its edge lines.
float convex(float x, float y, const std::vector<Vec2>& pts) {
    // Starts far below any real distance so that the first edge replaces it. Neighbouring points
    // must differ, because the edge length is a divisor.
    float d = -1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        float ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
        // Outward normal of a polygon that runs clockwise on screen (y down).
        float nx = ey / len, ny = -ex / len;
        d = std::max(d, (x - a.x) * nx + (y - a.y) * ny);
    }
    return d;
}

// Leaves 2 px of room on each side of the shape: around(80, 50, 10, 5) gives {68, 43, 24, 14}.
Rect around(float cx, float cy, float rx, float ry) { return {cx - rx - 2, cy - ry - 2, 2 * rx + 4, 2 * ry + 4}; }

void sparkle(Painter& p, float cx, float cy, float r, Color c) {
    p.Fill(
        around(cx, cy, r, r), [=](float x, float y) { return Painter::Star(x, y, cx, cy, r, 0.35f); }, c);
}

// A cupcake standing on (cx, baseY), s = scale (1: about 220 px tall).
void cupcake(Painter& p, float cx, float baseY, float s) {
    float wrapTop = baseY - 90 * s;
    // Top left, top right, bottom right, bottom left: the clockwise order that convex needs for
    // its normals to point outwards.
    std::vector<Vec2> wrapper = {
        {cx - 78 * s, wrapTop}, {cx + 78 * s, wrapTop}, {cx + 58 * s, baseY}, {cx - 58 * s, baseY}};
    p.Fill(
        around(cx, baseY - 45 * s, 80 * s, 48 * s), [&](float x, float y) { return convex(x, y, wrapper); },
        [=](float x, float) {
            // Stripes 13 wide in a period of 26, mirrored about cx. At s = 1 the light stripe in
            // the middle reaches 4 px to each side, dark follows up to 17 px and light again up to
            // 30 px.
            float stripe = std::fmod(std::fabs(x - cx) + 9 * s, 26 * s) < 13 * s ? 1.0f : 0.0f;
            return Lerp(rgb(236, 112, 142), rgb(248, 150, 172), stripe);
        });
    // Cream in three swirls, a little darker at the bottom of each.
    struct Swirl {
        float dy, rx, ry;
    };
    // Offsets from baseY and radii at scale 1, lowest and widest first, so each swirl overlaps the
    // one below it. The first reaches down to -104 + 36 = -68, which hangs 22 over the wrapper's
    // top edge at -90.
    const Swirl swirls[] = {{-104, 92, 36}, {-142, 72, 32}, {-176, 48, 28}};
    for (auto& w : swirls) {
        float cy = baseY + w.dy * s, rx = w.rx * s, ry = w.ry * s;
        p.Fill(
            around(cx, cy, rx, ry), [=](float x, float y) { return ellipse(x, y, cx, cy, rx, ry); },
            [=](float, float y) {
                // Runs from 0 at the swirl's top to 1 at its bottom. The clamp covers the rows of
                // the box that lie beyond the ellipse.
                return Lerp(rgb(255, 250, 246), rgb(250, 214, 224), std::clamp((y - cy + ry) / (2 * ry), 0.0f, 1.0f));
            });
    }
    // Sprinkles on the cream.
    const float sprinkles[][3] = {{-50, -110, 20}, {30, -100, -30}, {-20, -146, 60},
                                  {40, -150, 10},  {-8, -180, -50}, {58, -118, 80}};
    const Color colours[] = {rgb(108, 198, 236), rgb(255, 206, 84),  rgb(150, 222, 150),
                             rgb(186, 140, 236), rgb(255, 140, 100), rgb(108, 198, 236)};
    // Each row is x offset, y offset and tilt in degrees, and colours needs one entry per row. A
    // sprinkle reaches 8 + 3.2 = 11.2 from its centre at scale 1, which fits the box of 12.
    for (int i = 0; i < 6; ++i) {
        float sx = cx + sprinkles[i][0] * s, sy = baseY + sprinkles[i][1] * s, a = sprinkles[i][2] * kPi / 180;
        float dx = std::cos(a) * 8 * s, dy = std::sin(a) * 8 * s;
        p.Fill(
            around(sx, sy, 12 * s, 12 * s),
            [=](float x, float y) { return capsule(x, y, sx - dx, sy - dy, sx + dx, sy + dy, 3.2f * s); }, colours[i]);
    }
    // The cherry with its stem and a highlight.
    float chx = cx + 6 * s, chy = baseY - 214 * s, cr = 22 * s;
    // The stem goes first because it starts 4 * s inside the cherry, whose fill then hides that
    // end.
    p.Fill(
        around(chx + 14 * s, chy - 30 * s, 24 * s, 24 * s),
        [=](float x, float y) { return capsule(x, y, chx, chy - cr + 4 * s, chx + 22 * s, chy - cr - 30 * s, 3 * s); },
        rgb(120, 170, 80));
    p.Fill(
        around(chx, chy, cr, cr), [=](float x, float y) { return Painter::Circle(x, y, chx, chy, cr); },
        [=](float x, float y) {
            return Lerp(rgb(240, 60, 80), rgb(196, 24, 52), std::clamp((y - chy + cr) / (2 * cr), 0.0f, 1.0f));
        });
    p.Fill(
        around(chx - 8 * s, chy - 8 * s, 7 * s, 5 * s),
        [=](float x, float y) { return ellipse(x, y, chx - 8 * s, chy - 8 * s, 7 * s, 5 * s); }, Color{1, 1, 1, 0.75f});
}

// Bottom shell, filling, top shell, each partly covering the one before. With r = 40 the shells
// are centred 14 above and below cy and the filling is 12.8 high, so it shows as a band that
// widens towards the sides.
void macaron(Painter& p, float cx, float cy, float r, Color shell, Color filling) {
    float top = cy - r * 0.35f, bottom = cy + r * 0.35f;
    p.Fill(
        around(cx, bottom, r, r * 0.5f), [=](float x, float y) { return ellipse(x, y, cx, bottom, r, r * 0.48f); },
        shell * Color{0.92f, 0.92f, 0.92f, 1});
    p.Fill(
        around(cx, cy, r * 0.92f, r * 0.2f),
        [=](float x, float y) { return Painter::RoundBox(x, y, cx, cy, r * 0.9f, r * 0.16f, r * 0.16f); }, filling);
    p.Fill(
        around(cx, top, r, r * 0.5f), [=](float x, float y) { return ellipse(x, y, cx, top, r, r * 0.48f); }, shell);
    p.Fill(
        around(cx - r * 0.35f, top - r * 0.18f, r * 0.3f, r * 0.12f),
        [=](float x, float y) { return ellipse(x, y, cx - r * 0.35f, top - r * 0.18f, r * 0.3f, r * 0.1f); },
        Color{1, 1, 1, 0.5f});
}

std::shared_ptr<Sprite> paintPoster() {
    const float W = 520, H = 400;
    Painter p(static_cast<int>(W), static_cast<int>(H));
    p.Fill(
        {0, 0, W, H}, [=](float x, float y) { return Painter::RoundBox(x, y, W / 2, H / 2, W / 2, H / 2, 26); },
        [=](float, float y) { return Lerp(rgb(255, 226, 170), rgb(255, 166, 190), y / H); });
    // Soft light behind the cake and a shop window's scallops along the top.
    p.Fill(
        {0, 0, W, H}, [=](float x, float y) { return Painter::Circle(x, y, W / 2, H * 0.5f, 170); },
        Color{1, 1, 1, 0.28f});
    // Nine circles centred on the top edge, so only their lower halves fall on the canvas. They
    // stand 57.5 apart with a radius of 32, which makes neighbours overlap by 6.5 and leaves no
    // gap between them.
    for (int i = 0; i < 9; ++i) {
        float cx = 30 + i * 57.5f;
        p.Fill(
            around(cx, 0, 34, 34),
            [=](float x, float y) {
                // The larger of two signed distances is the intersection of the shapes. It stops
                // the outer scallops from filling the poster's rounded corners.
                return std::max(Painter::Circle(x, y, cx, 0, 32),
                                Painter::RoundBox(x, y, W / 2, H / 2, W / 2, H / 2, 26));
            },
            i % 2 ? rgb(255, 255, 255, 0.9f) : rgb(236, 112, 142, 0.9f));
    }
    // Plate, cake and sweets.
    p.Fill(
        around(W / 2, 338, 170, 26), [=](float x, float y) { return ellipse(x, y, W / 2, 338, 168, 24); },
        rgb(255, 255, 255, 0.95f));
    p.Fill(
        around(W / 2, 334, 130, 14), [=](float x, float y) { return ellipse(x, y, W / 2, 334, 128, 12); },
        rgb(236, 222, 230));
    // The base at 334 is the centre line of the plate's inner ellipse, so moving the plate means
    // moving the cake too.
    cupcake(p, W / 2, 334, 1.0f);
    macaron(p, 96, 300, 38, rgb(160, 226, 196), rgb(255, 250, 240));
    macaron(p, 100, 244, 34, rgb(200, 170, 240), rgb(255, 240, 248));
    macaron(p, 424, 302, 38, rgb(255, 206, 120), rgb(255, 248, 236));
    sparkle(p, 80, 120, 16, Color{1, 1, 1, 0.95f});
    sparkle(p, 440, 110, 20, Color{1, 1, 1, 0.95f});
    sparkle(p, 400, 200, 10, Color{1, 1, 1, 0.85f});
    sparkle(p, 140, 176, 9, Color{1, 1, 1, 0.85f});
    return OverlayArt::SpriteOf(p.Finish("house-poster"));
}

std::shared_ptr<Sprite> paintIcon() {
    const float S = 160;
    Painter p(static_cast<int>(S), static_cast<int>(S));
    p.Fill(
        {0, 0, S, S}, [=](float x, float y) { return Painter::RoundBox(x, y, S / 2, S / 2, S / 2, S / 2, 34); },
        [=](float, float y) { return Lerp(rgb(255, 214, 160), rgb(255, 150, 180), y / S); });
    // At 0.55 the widest swirl reaches 50.6 px from the middle, inside the icon's half width of
    // 80.
    cupcake(p, S / 2, 146, 0.55f);
    return OverlayArt::SpriteOf(p.Finish("house-icon"));
}

std::shared_ptr<Sprite> paintButton() {
    const int S = 64;
    Painter p(S, S);
    p.Fill(
        {0, 0, static_cast<float>(S), static_cast<float>(S)},
        [=](float x, float y) { return Painter::RoundBox(x, y, S / 2.0f, S / 2.0f, S / 2.0f, S / 2.0f, 30); },
        [=](float, float y) { return Lerp(rgb(255, 150, 90), rgb(242, 86, 96), y / S); });
    // The slice border of 31 is one more than the corner radius of 30, so the round corners stay
    // out of the stretched part, a strip of 64 - 62 = 2 px.
    return OverlayArt::SpriteOf(p.Finish("house-button"), 31);
}

}  // namespace

// Paints everything anew on each call and keeps no copy, so the caller should hold on to the
// result.
HouseArt HouseArt::Paint() {
    HouseArt art;
    art.poster = paintPoster();
    art.icon = paintIcon();
    art.background = OverlayArt::VerticalGradient(rgb(70, 42, 96), rgb(28, 20, 46), "house-background");
    art.button = paintButton();
    return art;
}

std::shared_ptr<Sprite> PaintGameIcon() {
    const float S = 160;
    Painter p(static_cast<int>(S), static_cast<int>(S));
    p.Fill(
        {0, 0, S, S}, [=](float x, float y) { return Painter::RoundBox(x, y, S / 2, S / 2, S / 2, S / 2, 34); },
        [=](float, float y) { return Lerp(rgb(255, 120, 168), rgb(150, 72, 196), y / S); });
    // A rose: rings of petals around a curled centre, over two leaves.
    float cx = S / 2, cy = S / 2 - 6;
    for (float side : {-1.0f, 1.0f}) {
        float lx = cx + side * 40, ly = cy + 42;
        p.Fill(
            around(lx, ly, 26, 14), [=](float x, float y) { return ellipse(x, y, lx, ly, 24, 11); },
            rgb(110, 200, 130));
    }
    // rings, radius, size and shades are read with the same index, outermost ring first, so that
    // inner petals cover outer ones.
    const int rings[] = {7, 6, 5};
    const float radius[] = {34, 22, 11}, size[] = {20, 16, 11};
    const Color shades[] = {rgb(255, 236, 244), rgb(255, 206, 224), rgb(255, 170, 200)};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < rings[r]; ++i) {
            // Spreads a ring's petals evenly and turns ring r by r half steps of its own spacing.
            // The second ring is turned by 30 degrees; the third by a whole step of 72, which puts
            // its petals where no turn would.
            float a = (i + r * 0.5f) * 2 * kPi / rings[r];
            float px = cx + std::cos(a) * radius[r], py = cy + std::sin(a) * radius[r];
            p.Fill(
                around(px, py, size[r], size[r]),
                [=](float x, float y) { return Painter::Circle(x, y, px, py, size[r]); }, shades[r]);
        }
    }
    // The innermost petals have a radius equal to their distance from the centre, so they all meet
    // there; this disc covers the meeting point.
    p.Fill(
        around(cx, cy, 9, 9), [=](float x, float y) { return Painter::Circle(x, y, cx, cy, 8); }, rgb(236, 90, 140));
    return OverlayArt::SpriteOf(p.Finish("game-icon"));
}

}  // namespace engine::sdk
