/*
 * Walks the scene tree, places active objects, draws their graphics and records where the pointer
 * can hit them. Run clears the previous results and hands the roots to Visit, which recurses with
 * its own copy of the drawing context. Visit appends to hits_ in draw order and Raycast reads that
 * list backwards, so a raycast answers from the last Run and finds nothing before the first.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiFields.h"

namespace engine {

bool Graphic::HitTest(Vec2 localPoint, const Placement& placement) const { return placement.rect.contains(localPoint); }

// betweenPass runs once at most: before the first root at or above kOverlayOrder, or after the
// loop if there is none. With sorting orders 0, 5 and 1000 it runs before the third root.
void CanvasPass::Run(World& world, Renderer* renderer, const std::function<void()>& betweenPass) {
    hits_.clear();
    drawn_ = 0;
    Placement canvas{{0, 0, kCanvasWidth, kCanvasHeight}, {}};
    DrawContext ctx;
    ctx.renderer = renderer;
    bool betweenDone = false;
    for (auto* root : world.RootsInDrawOrder()) {
        if (!betweenDone && root->sortingOrder >= kOverlayOrder) {
            if (betweenPass) betweenPass();
            betweenDone = true;
        }
        Visit(*root, canvas, ctx);
    }
    if (!betweenDone && betweenPass) betweenPass();
}

// ctx is taken by value, so what a modifier or clip changes here reaches the children but not the
// siblings.
void CanvasPass::Visit(SceneObject& obj, const Placement& parent, DrawContext ctx) {
    if (!obj.activeSelf() || obj.destroyed()) return;
    Placement self = SceneObject::PlaceChild(parent, obj.rect());
    bool clips = false;
    for (auto& c : obj.components()) {
        if (!c->enabled() || c->destroyed()) continue;
        if (auto* layout = dynamic_cast<LayoutController*>(c.get())) {
            layout->ApplyLayout(obj, self);
            // ApplyLayout may have changed this object's own rectangle, so the placement is worked
            // out again before later components and the children use it.
            self = SceneObject::PlaceChild(parent, obj.rect());
        }
        if (auto* mod = dynamic_cast<CanvasModifier*>(c.get())) {
            mod->ModifyContext(ctx);
            clips = clips || mod->ClipsChildren();
        }
    }
    // Inside a clipping parent, an object wholly outside the clip draws nothing and cannot be hit
    // (its children may still reach into view, so they are visited).
    bool outside = false;
    if (ctx.hasClip) {
        const Rect& r = self.rect;
        // All four corners are transformed because a rotated rectangle can have its extremes at
        // any of them.
        Vec2 c0 = self.world.apply({r.x, r.y}), c1 = self.world.apply({r.x + r.w, r.y}),
             c2 = self.world.apply({r.x, r.y + r.h}), c3 = self.world.apply({r.x + r.w, r.y + r.h});
        Rect box{std::min({c0.x, c1.x, c2.x, c3.x}), std::min({c0.y, c1.y, c2.y, c3.y}), 0, 0};
        box.w = std::max({c0.x, c1.x, c2.x, c3.x}) - box.x;
        box.h = std::max({c0.y, c1.y, c2.y, c3.y}) - box.y;
        Rect in = box.intersect(ctx.clip);
        outside = in.w <= 0 || in.h <= 0;
    }
    for (auto& c : obj.components()) {
        if (!c->enabled() || c->destroyed()) continue;
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g) continue;
        // A fully transparent graphic is not drawn, yet it can still become a hit target below.
        if (!outside && ctx.alpha > 0.0f) {
            g->Draw(ctx, self);
            ++drawn_;
        }
        // One scrolled out of view is kept (marked) so the keyboard focus can still reach it.
        if (g->raycastTarget && ctx.blocksRaycasts) {
            hits_.push_back({std::static_pointer_cast<Graphic>(obj.sharedComponent(g)), self, ctx.hasClip, ctx.clip,
                             ctx.interactable, outside});
        }
    }
    bool pushed = false;
    // The clip is set after the object's own graphics, so it limits only the children. It is
    // tracked without a renderer too, since the hit targets need it.
    if (clips) {
        const Rect& r = self.rect;
        Vec2 a = self.world.apply({r.x, r.y}), b = self.world.apply({r.x + r.w, r.y + r.h});
        Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        ctx.clip = ctx.hasClip ? ctx.clip.intersect(box) : box;
        ctx.hasClip = true;
        if (ctx.renderer) {
            ctx.renderer->PushClip(ctx.clip);
            pushed = true;
        }
    }
    auto kids = obj.children();
    for (auto& ch : kids) Visit(*ch, self, ctx);
    if (pushed) ctx.renderer->PopClip();
}

// The first match from the back of the list wins even if it is not interactable, so it still
// covers what lies behind it. On a miss, *interactable is left as it was.
Graphic* CanvasPass::Raycast(Vec2 p, bool* interactable) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        auto* g = it->graphic.get();
        if (!g || !g->isActiveAndEnabled() || it->outsideClip) continue;
        if (it->hasClip && !it->clip.contains(p)) continue;
        Vec2 local = it->placement.world.inverse().apply(p);
        if (!g->HitTest(local, it->placement)) continue;
        if (interactable) *interactable = it->interactable;
        return g;
    }
    return nullptr;
}

LUMIROSE_COMPONENT(Graphic, "Graphic") {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
