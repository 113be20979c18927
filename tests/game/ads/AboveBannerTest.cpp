#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "game/ads/AboveBanner.h"

using Client::Game::AboveBanner;
using engine::RectTransform;

namespace {

struct Edges {
    float top, bottom, left, right;
};

// The object's edges on a 640 x 1136 canvas, in layout space (y grows upwards from the bottom edge).
Edges EdgesOf(const RectTransform& rt) {
    engine::Placement canvas{{0, 0, 640, 1136}, {}};
    auto pl = engine::SceneObject::PlaceChild(canvas, rt);
    auto a = pl.world.apply({pl.rect.x, pl.rect.y});
    auto b = pl.world.apply({pl.rect.x + pl.rect.w, pl.rect.y + pl.rect.h});
    return {std::max(a.y, b.y), std::min(a.y, b.y), std::min(a.x, b.x), std::max(a.x, b.x)};
}

RectTransform Rect(engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 pos,
                   engine::Vec2 size) {
    RectTransform rt;
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

}  // namespace

// A full-screen view ends on the banner's top edge: stretched views keep their top and lose height
// from below, whatever their pivot; bars and panels of fixed height move up whole. Taking the banner
// away puts everything back where the layout had it.
TEST(AboveBannerTest, TheBottomEdgeRisesByTheBannerHeight) {
    struct Case {
        const char* what;
        RectTransform rect;
        bool stretched;
    } cases[] = {
        {"full-screen view", Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), true},
        {"content area, lifted already", Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 14}, {0, -236}), true},
        {"stretched, pivot at the top", Rect({0, 0}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, -40}), true},
        {"stretched, pivot at the bottom", Rect({0, 0}, {1, 1}, {0.5f, 0}, {0, 30}, {0, -60}), true},
        {"bottom button bar", Rect({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 44}, {620, 84}), false},
        {"bottom-stretched bar", Rect({0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 40}, {-20, 150}), false},
        {"centred panel", Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {600, 960}), false},
    };
    const float banner = 88.9f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform rt = c.rect;
        Edges before = EdgesOf(rt);
        AboveBanner::RaiseBottom(rt, banner);
        Edges after = EdgesOf(rt);
        EXPECT_NEAR(after.bottom, before.bottom + banner, 1e-3);
        EXPECT_NEAR(after.top, c.stretched ? before.top : before.top + banner, 1e-3);
        EXPECT_NEAR(after.left, before.left, 1e-3);
        EXPECT_NEAR(after.right, before.right, 1e-3);
        AboveBanner::RaiseBottom(rt, -banner);
        Edges back = EdgesOf(rt);
        EXPECT_NEAR(back.top, before.top, 1e-3);
        EXPECT_NEAR(back.bottom, before.bottom, 1e-3);
    }
}
