/*
 * Turns an Image into textured quads for the renderer and reads its sprite from JSON. Draw settles
 * the colour and the rectangle, then takes one of three paths: a nine-part grid for sliced
 * sprites, a partial shape for filled ones, or a single quad for the rest. These paths build their
 * vertices through quad, which maps 0..1 sprite coordinates to texture coordinates and applies the
 * world transform.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiFields.h"

namespace engine {

// Null clears the sprite and counts as success. Any other value that is not a string fails and
// leaves out untouched. For a string the result is true whatever LoadSprite returns.
bool FieldCodec<std::shared_ptr<Sprite>>::Read(const nlohmann::json& j, std::shared_ptr<Sprite>& out,
                                               LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        ctx.Fail("expected a sprite path \"Sheet/Path#name\"");
        return false;
    }
    out = Resources::LoadSprite(j.get<std::string>());
    return true;
}

void Image::SetNativeSize() {
    if (sprite && sceneObject())
        sceneObject()->rect().sizeDelta = {static_cast<float>(sprite->w), static_cast<float>(sprite->h)};
}

namespace {
// One quad from a local rectangle and a sub-rectangle of the sprite in 0..1 (u right, v up).
void quad(Vertex* out, const Placement& p, Rect local, const Sprite* s, float u0, float v0, float u1, float v1,
          Color c) {
    // Without a texture the coordinates stay at zero and only position and colour matter.
    float tu0 = 0, tv0 = 0, tu1 = 0, tv1 = 0;
    if (s && s->texture) {
        float tw = static_cast<float>(s->texture->width()), th = static_cast<float>(s->texture->height());
        // For a sprite at x 64, 32 wide, in a texture 256 wide, u 0..1 becomes 0.25..0.375.
        tu0 = (s->x + u0 * s->w) / tw;
        tu1 = (s->x + u1 * s->w) / tw;
        // Texture rows run downwards; v runs upwards.
        tv0 = (s->y + (1 - v0) * s->h) / th;
        tv1 = (s->y + (1 - v1) * s->h) / th;
    }
    // Corner order is bottom left, bottom right, top left, top right; the radial fill relies on it
    // to collapse a quad into a triangle.
    out[0] = {p.world.apply({local.x, local.y}), {tu0, tv0}, c};
    out[1] = {p.world.apply({local.x + local.w, local.y}), {tu1, tv0}, c};
    out[2] = {p.world.apply({local.x, local.y + local.h}), {tu0, tv1}, c};
    out[3] = {p.world.apply({local.x + local.w, local.y + local.h}), {tu1, tv1}, c};
}
}  // namespace

void Image::Draw(DrawContext& ctx, const Placement& p) {
    if (!ctx.renderer) return;
    Color c = drawColor(ctx);
    if (c.a <= 0.001f) return;
    Rect r = p.rect;
    Texture* tex = sprite ? sprite->texture.get() : nullptr;
    const Sprite* s = sprite.get();

    // Shrinks the rectangle around its centre to the sprite's proportions. A square sprite in 200
    // by 100 gets a width of 100 and moves right by 50.
    if (preserveAspect && s && s->w > 0 && s->h > 0 && type != Type::Sliced) {
        float aspect = static_cast<float>(s->w) / static_cast<float>(s->h);
        if (r.w / r.h > aspect) {
            float nw = r.h * aspect;
            r.x += (r.w - nw) / 2;
            r.w = nw;
        } else {
            float nh = r.w / aspect;
            r.y += (r.h - nh) / 2;
            r.h = nh;
        }
    }

    if (type == Type::Sliced && s && s->sliced()) {
        // The lower limit of 0.01 keeps the division finite; a pixelsPerUnit of 2 halves the
        // borders on screen.
        float scale = 1.0f / std::max(0.01f, pixelsPerUnit);
        float bl = s->border[0] * scale, bb = s->border[1] * scale, br = s->border[2] * scale,
              bt = s->border[3] * scale;
        // Shrink borders when the rectangle is smaller than they are.
        float fx = (bl + br) > r.w ? r.w / (bl + br) : 1.0f, fy = (bb + bt) > r.h ? r.h / (bb + bt) : 1.0f;
        // Left and right borders of 30 in a width of 40 are scaled by 2/3 to 20 each, which leaves
        // no middle column.
        bl *= fx;
        br *= fx;
        bb *= fy;
        bt *= fy;
        float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
        float ys[4] = {r.y, r.y + bb, r.y + r.h - bt, r.y + r.h};
        // The cuts in the sprite use the unscaled borders, so scaling changes how large a border
        // appears, not which pixels it shows.
        float us[4] = {0, s->border[0] / s->w, 1 - s->border[2] / s->w, 1};
        float vs[4] = {0, s->border[1] / s->h, 1 - s->border[3] / s->h, 1};
        Vertex v[36];
        int n = 0;
        for (int yi = 0; yi < 3; ++yi)
            for (int xi = 0; xi < 3; ++xi) {
                Rect cell{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
                // Empty cells are skipped and n counts only the kept ones, so the vertices stay
                // packed for DrawQuads. Nine cells of four vertices fill v at most.
                if (cell.w <= 0 || cell.h <= 0) continue;
                quad(&v[n * 4], p, cell, s, us[xi], vs[yi], us[xi + 1], vs[yi + 1], c);
                ++n;
            }
        ctx.renderer->DrawQuads(tex, v, n);
        return;
    }

    // A fill of 1 or more goes on to the single quad at the end.
    if (type == Type::Filled && fillAmount < 1.0f) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Radial360) {
            // A fan of thin wedges around the centre, clockwise from the top.
            const int steps = std::max(1, static_cast<int>(std::ceil(f * 48)));
            Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
            std::vector<Vertex> v;
            for (int i = 0; i < steps; ++i) {
                float a0 = f * i / steps, a1 = f * (i + 1) / steps;
                auto at = [&](float t) {
                    float ang = 3.14159265f / 2 - t * 2 * 3.14159265f;
                    float dx = std::cos(ang), dy = std::sin(ang);
                    // Stretches the direction until it meets the edge of a square, so the fan
                    // fills the whole rectangle rather than an ellipse. At t = 0.125 both parts
                    // are about 0.707, k is about 1.414 and the point lands on the top right
                    // corner.
                    float k = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
                    return Vec2{center.x + dx * k * r.w / 2, center.y + dy * k * r.h / 2};
                };
                // The centre is given twice, so two corners of the quad coincide and it draws as a
                // triangle.
                Vec2 pts[4] = {center, center, at(a0), at(a1)};
                for (auto& q : pts) {
                    float u = (q.x - r.x) / r.w, vv = (q.y - r.y) / r.h;
                    Vertex vert;
                    Vertex tmp[4];
                    // The rectangle has no size, so all four vertices are the same point and the
                    // first is enough.
                    quad(tmp, p, {q.x, q.y, 0, 0}, s, u, vv, u, vv, c);
                    vert = tmp[0];
                    v.push_back(vert);
                }
            }
            ctx.renderer->DrawQuads(tex, v.data(), steps);
            return;
        }
        Vertex v[4];
        if (fillMethod == FillMethod::Horizontal) {
            // The sprite is cropped along with the rectangle, not squeezed. At f = 0.25 and a
            // width of 200, origin 0 shows u 0..0.25 in the left 50 units, and the other origin
            // shows u 0.75..1 in the right 50.
            Rect part = fillOrigin == 0 ? Rect{r.x, r.y, r.w * f, r.h} : Rect{r.x + r.w * (1 - f), r.y, r.w * f, r.h};
            float u0 = fillOrigin == 0 ? 0 : 1 - f, u1 = fillOrigin == 0 ? f : 1;
            quad(v, p, part, s, u0, 0, u1, 1, c);
        } else {
            Rect part = fillOrigin == 0 ? Rect{r.x, r.y, r.w, r.h * f} : Rect{r.x, r.y + r.h * (1 - f), r.w, r.h * f};
            float v0 = fillOrigin == 0 ? 0 : 1 - f, v1 = fillOrigin == 0 ? f : 1;
            quad(v, p, part, s, 0, v0, 1, v1, c);
        }
        ctx.renderer->DrawQuads(tex, v, 1);
        return;
    }

    Vertex v[4];
    quad(v, p, r, s, 0, 0, 1, 1, c);
    ctx.renderer->DrawQuads(tex, v, 1);
}

LUMIROSE_COMPONENT(Image, "Image") {
    t.base<Graphic>();
    t.field("sprite", &Image::sprite);
    // The registered name is imageType although the member is called type.
    t.field("imageType", &Image::type);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillAmount", &Image::fillAmount);
    t.field("preserveAspect", &Image::preserveAspect);
    t.field("pixelsPerUnit", &Image::pixelsPerUnit);
    t.op("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace engine
