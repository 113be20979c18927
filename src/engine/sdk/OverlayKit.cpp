/*
 * Paints simple shapes in code, wraps them as sprites and builds the object trees that show them.
 * A Painter collects shapes in a float RGBA buffer, each given by a signed distance, and Finish
 * turns that buffer into a texture. OverlayArt::Make takes this path for each shared picture, with
 * SpriteOf adding the slicing border. The functions in ui then attach objects, images, labels and
 * buttons; a graphic has to be on an object before its button is added.
 */
#include "engine/sdk/OverlayKit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::sdk {

Painter::Painter(int width, int height) : w_(std::max(1, width)), h_(std::max(1, height)) {
    // Zeros mean transparent black. The cast comes first so that the whole product is computed in
    // size_t.
    px_.assign(static_cast<size_t>(w_) * h_ * 4, 0.0f);
}

void Painter::Fill(const Rect& bounds, const Distance& distance, const Shade& shade) {
    // Bounds are rounded outwards and clipped to the picture, so a shape may hang over the edge,
    // and bounds wholly outside give an empty loop.
    int x0 = std::max(0, static_cast<int>(std::floor(bounds.x))),
        y0 = std::max(0, static_cast<int>(std::floor(bounds.y)));
    int x1 = std::min(w_, static_cast<int>(std::ceil(bounds.x + bounds.w))),
        y1 = std::min(h_, static_cast<int>(std::ceil(bounds.y + bounds.h)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            // The soft edge is one pixel wide: a centre 0.25 inside (-0.25) gets 0.75, one on the
            // outline 0.5, and one 0.5 or more outside gets nothing.
            float coverage = std::clamp(0.5f - distance(fx, fy), 0.0f, 1.0f);
            if (coverage <= 0) continue;
            Color c = shade(fx, fy);
            float a = c.a * coverage;
            float* d = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            float outA = a + d[3] * (1 - a);
            if (outA <= 0) continue;
            // Source-over blending with straight alpha: colours are weighted by alpha, then
            // divided by the result. White at 0.5 over opaque black gives alpha 0.5 + 1 * 0.5 = 1
            // and red (1 * 0.5 + 0) / 1 = 0.5.
            d[0] = (c.r * a + d[0] * d[3] * (1 - a)) / outA;
            d[1] = (c.g * a + d[1] * d[3] * (1 - a)) / outA;
            d[2] = (c.b * a + d[2] * d[3] * (1 - a)) / outA;
            d[3] = outA;
        }
    }
}

void Painter::Fill(const Rect& bounds, const Distance& distance, Color color) {
    Fill(bounds, distance, [color](float, float) { return color; });
}

std::shared_ptr<Texture> Painter::Finish(const std::string& name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < h_; ++y) {
        // Rows are stepped by pitch because SDL may pad them beyond w_ * 4 bytes.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w_; ++x) {
            const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            for (int k = 0; k < 4; ++k) row[x * 4 + k] = Color::ToByte(p[k]);
        }
    }
    return Texture::FromSurface(s, name);
}

float Painter::Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float Painter::RoundBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    // q is measured from the inner box left once the radius is taken off each side. At the centre
    // of a 20 x 20 box with radius 4, q is (-6, -6), giving 0 - 6 - 4 = -10, the way to the
    // nearest side.
    float qx = std::fabs(x - cx) - (halfW - radius), qy = std::fabs(y - cy) - (halfH - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Painter::Star(float x, float y, float cx, float cy, float outer, float innerRatio) {
    // Folds the plane into one tip of a five-pointed star (tip pointing up on screen).
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    float px = std::fabs(x - cx), py = -(y - cy);
    // Each fold mirrors points beyond a line through the centre back across it; d1 is 0 for points
    // already on the near side, which leaves them unmoved.
    float d1 = std::max(k1x * px + k1y * py, 0.0f);
    px -= 2 * d1 * k1x;
    py -= 2 * d1 * k1y;
    float d2 = std::max(k2x * px + k2y * py, 0.0f);
    px -= 2 * d2 * k2x;
    py -= 2 * d2 * k2y;
    px = std::fabs(px);
    py -= outer;
    // Edge from the tip to the neighbouring inner corner, for an outer radius of 1; that is why h
    // runs to outer and not to 1.
    float bax = innerRatio * -k1y, bay = innerRatio * k1x - 1;
    float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, outer);
    float dx = px - bax * h, dy = py - bay * h;
    // The cross product tells the side of the edge: at the star's centre px is 0 and py is -outer,
    // so side is negative and so is the distance.
    float side = py * bax - px * bay;
    return std::hypot(dx, dy) * (side > 0 ? 1.0f : -1.0f);
}

std::shared_ptr<Sprite> OverlayArt::SpriteOf(std::shared_ptr<Texture> texture, float border) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = texture->name();
    s->w = texture->width();
    s->h = texture->height();
    s->border = {border, border, border, border};
    s->texture = std::move(texture);
    return s;
}

std::shared_ptr<Sprite> OverlayArt::VerticalGradient(Color top, Color bottom, const std::string& name) {
    Painter p(4, 256);
    // A constant -1 is inside everywhere, so every pixel is fully covered. Sampling at pixel
    // centres runs the blend from 0.5 / 256 to 255.5 / 256.
    p.Fill(
        {0, 0, 4, 256}, [](float, float) { return -1.0f; },
        [&](float, float y) { return Lerp(top, bottom, y / 256.0f); });
    return SpriteOf(p.Finish(name));
}

namespace {
std::shared_ptr<Sprite> paintRound(float radius, const std::string& name) {
    // Radius 24 gives 52 pixels; with a border of 25 on each side, two pixels remain in the middle
    // to stretch and the curves stay inside the corners.
    int size = static_cast<int>(radius * 2 + 4);
    Painter p(size, size);
    float c = size / 2.0f;
    p.Fill(
        {0, 0, static_cast<float>(size), static_cast<float>(size)},
        [=](float x, float y) { return Painter::RoundBox(x, y, c, c, c, c, radius); }, Color::White());
    return OverlayArt::SpriteOf(p.Finish(name), radius + 1);
}

std::shared_ptr<Sprite> paintTopRounded(float radius, const std::string& name) {
    int size = static_cast<int>(radius * 2 + 4);
    Painter p(size, size);
    float c = size / 2.0f;
    p.Fill(
        {0, 0, static_cast<float>(size), static_cast<float>(size)},
        [=](float x, float y) {
            float rounded = Painter::RoundBox(x, y, c, c, c, c, radius);
            // Below the middle the second term is -0.5 for each pixel of the picture, which is
            // full coverage, so the lower corners stay square.
            return y > c ? std::min(rounded, std::max(std::fabs(x - c) - c, 0.0f) - 0.5f) : rounded;
        },
        Color::White());
    return OverlayArt::SpriteOf(p.Finish(name), radius + 1);
}
}  // namespace

std::shared_ptr<OverlayArt> OverlayArt::Make() {
    auto art = std::make_shared<OverlayArt>();
    art->roundRect = paintRound(24, "sdk-round24");
    art->roundSmall = paintRound(10, "sdk-round10");
    art->topRounded = paintTopRounded(28, "sdk-top28");
    {
        Painter p(128, 128);
        p.Fill(
            {0, 0, 128, 128}, [](float x, float y) { return Painter::Circle(x, y, 64, 64, 62); }, Color::White());
        art->circle = SpriteOf(p.Finish("sdk-circle"));
    }
    {
        Painter p(128, 128);
        p.Fill(
            {0, 0, 128, 128},
            [](float x, float y) {
                // Taking the max with the negated inner circle cuts it out: 57 from the centre
                // gives max(-5, -5) = -5, inside; the centre gives max(-62, 52) = 52, outside.
                return std::max(Painter::Circle(x, y, 64, 64, 62), -Painter::Circle(x, y, 64, 64, 52));
            },
            Color::White());
        art->ring = SpriteOf(p.Finish("sdk-ring"));
    }
    {
        Painter p(96, 96);
        p.Fill(
            {0, 0, 96, 96}, [](float x, float y) { return Painter::Star(x, y, 48, 51, 46, 0.48f); }, Color::White());
        art->star = SpriteOf(p.Finish("sdk-star"));
    }
    return art;
}

namespace ui {

std::shared_ptr<SceneObject> Root(World& world, const std::string& name, int sortingOrder) {
    auto root = SceneObject::NewDetached(name);
    root->rect().Stretch();
    root->sortingOrder = sortingOrder;
    world.AddRoot(root);
    world.MakePersistent(root.get());
    return root;
}

SceneObject* Child(SceneObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                   Vec2 pivot) {
    auto obj = SceneObject::NewDetached(name);
    auto& r = obj->rect();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    r.pivot = pivot;
    // Taken before the move empties obj; the caller gets a pointer it does not own.
    SceneObject* raw = obj.get();
    parent->AddChild(std::move(obj));
    return raw;
}

SceneObject* Stretch(SceneObject* parent, const std::string& name) {
    return Child(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

Image* AddImage(SceneObject* obj, std::shared_ptr<Sprite> sprite, Color color, bool sliced) {
    auto* img = obj->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    if (sliced) img->type = Image::Type::Sliced;
    return img;
}

Text* AddText(SceneObject* obj, const std::string& text, int size, Color color, TextAnchor anchor, bool bold) {
    auto* t = obj->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = anchor;
    t->bold = bold;
    return t;
}

Button* AddButton(SceneObject* obj, std::function<void()> onClick) {
    auto* b = obj->AddComponent<Button>();
    if (auto* g = obj->GetComponent<Graphic>()) b->targetGraphic = g->handleAs<Graphic>();
    b->onClick.AddListener(std::move(onClick)).Release();  // goes with the button
    return b;
}

float TextHeight(const std::string& text, int size, float width, bool bold) {
    TextStyle style;
    style.fontSize = size;
    style.bold = bold;
    // The huge height limit leaves only the width to constrain the text. Size and bold have to
    // match those given to AddText for the label to fit.
    return LayoutText(text, style, width, 100000.0f).height;
}

}  // namespace ui
}  // namespace engine::sdk
