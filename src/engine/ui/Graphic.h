#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Renderer;
class Graphic;

// What the canvas pass knows while it walks the tree.
struct DrawContext {
    Renderer* renderer = nullptr;  // null: lay out and collect hit targets without drawing pixels
    float alpha = 1.0f;            // product of the canvas groups above
    bool interactable = true;
    bool blocksRaycasts = true;
    bool hasClip = false;
    Rect clip;
};

// A drawn thing that may also receive pointer hits.
class Graphic : public Component {
public:
    Color color = Color::White();
    Color tint = Color::White();  // set by the control that owns the graphic (pressed, disabled looks)
    bool raycastTarget = true;
    [[nodiscard]] Color drawColor(const DrawContext& ctx) const {
        Color c = color * tint;
        c.a *= ctx.alpha;
        return c;
    }
    virtual void Draw(DrawContext& ctx, const Placement& placement) {}
    // Whether a canvas point inside the rectangle counts as a hit (images may test their pixels).
    [[nodiscard]] virtual bool HitTest(Vec2 localPoint, const Placement& placement) const;
    void CrossFadeAlpha(float alpha) { color.a = alpha; }
};

// Components that change how a subtree is drawn. The canvas pass asks these before the children.
class CanvasModifier {
public:
    virtual ~CanvasModifier() = default;
    // Alpha, interactable and raycast blocking for the subtree (canvas groups).
    virtual void ModifyContext(DrawContext& ctx) {}
    // A clipping rectangle on the canvas for the children (masks, scroll views).
    [[nodiscard]] virtual bool ClipsChildren() const { return false; }
};

// Components that place their children before they are drawn (layout groups, fitters).
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void ApplyLayout(SceneObject& self, const Placement& placement) = 0;
};

// A spot the pointer can hit, recorded in draw order by the canvas pass.
struct HitTarget {
    Handle<Graphic> graphic;
    Placement placement;
    bool hasClip = false;
    Rect clip;
    bool interactable = true;
    bool outsideClip = false;  // wholly outside its clipping parent: drawn nowhere, never hit
};

// The canvas pass: lays out, draws every active graphic in hierarchy order and records hit targets.
class CanvasPass {
public:
    // Roots with a sorting order from kOverlayOrder up are drawn after the immediate-mode pass, so
    // message boxes stay visible above a scene fade.
    static constexpr int kOverlayOrder = 1000;
    void Run(class World& world, Renderer* renderer, const std::function<void()>& betweenPass = {});
    [[nodiscard]] const std::vector<HitTarget>& hitTargets() const { return hits_; }
    // The front-most graphic under a canvas point, or null.
    [[nodiscard]] Graphic* Raycast(Vec2 canvasPoint, bool* interactable = nullptr) const;
    [[nodiscard]] int graphicsDrawn() const { return drawn_; }

private:
    void Visit(SceneObject& obj, const Placement& parent, DrawContext ctx);
    std::vector<HitTarget> hits_;
    int drawn_ = 0;
};

}  // namespace engine
