#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace engine {
class World;
class Image;
class Text;
class Button;
}  // namespace engine

namespace engine::sdk {

// Pictures for the screens the simulated SDKs draw themselves (house adverts, alerts, the review
// sheet). They are painted in code with anti-aliased shapes, so the SDK screens need no asset files.
class Painter {
public:
    Painter(int width, int height);
    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }

    // A shape given by its signed distance in pixels (negative inside), over pixel centres; the colour
    // function may vary across the shape (gradients).
    using Distance = std::function<float(float x, float y)>;
    using Shade = std::function<Color(float x, float y)>;
    void Fill(const Rect& bounds, const Distance& distance, const Shade& shade);
    void Fill(const Rect& bounds, const Distance& distance, Color color);
    [[nodiscard]] std::shared_ptr<Texture> Finish(const std::string& name);

    // Distances, with y down as in the picture.
    static float Circle(float x, float y, float cx, float cy, float r);
    static float RoundBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
    static float Star(float x, float y, float cx, float cy, float outer, float inner);

private:
    int w_, h_;
    std::vector<float> px_;  // straight RGBA
};

// Shared pictures (white, tinted by the images that use them).
struct OverlayArt {
    std::shared_ptr<Sprite> roundRect;   // 9-sliced, radius 24
    std::shared_ptr<Sprite> roundSmall;  // 9-sliced, radius 10
    std::shared_ptr<Sprite> topRounded;  // 9-sliced, rounded top corners only (bottom sheets)
    std::shared_ptr<Sprite> circle;
    std::shared_ptr<Sprite> ring;
    std::shared_ptr<Sprite> star;
    static std::shared_ptr<OverlayArt> Make();
    static std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<Texture> texture, float border = 0);
    static std::shared_ptr<Sprite> VerticalGradient(Color top, Color bottom, const std::string& name);
};

// Small builders for the SDK screens' object trees.
namespace ui {
// A persistent root above the scene (and above message boxes): sortingOrder decides which SDK screen is on top.
std::shared_ptr<SceneObject> Root(World& world, const std::string& name, int sortingOrder);
// A child placed by anchors; pos is the anchored position, size the size delta.
SceneObject* Child(SceneObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                   Vec2 pivot = {0.5f, 0.5f});
SceneObject* Stretch(SceneObject* parent, const std::string& name);
Image* AddImage(SceneObject* obj, std::shared_ptr<Sprite> sprite, Color color, bool sliced = false);
Text* AddText(SceneObject* obj, const std::string& text, int size, Color color, TextAnchor anchor, bool bold = false);
Button* AddButton(SceneObject* obj, std::function<void()> onClick);
// Height a label needs for the text at a width.
float TextHeight(const std::string& text, int size, float width, bool bold = false);
}  // namespace ui

}  // namespace engine::sdk
