// Scroll views: flings that coast and come to rest inside the list, the spring at the ends, the
// wheel, the normalized position, clipping of what lies outside the view, and drags that start on a
// card scrolling the list instead of clicking the card.
#include <cmath>
#include <vector>

#include "engine/ui/WidgetFixture.h"

using engine::ScrollRect;
using engine::Vec2;
using widgettest::ScrollView;

namespace {

// Positions here come in two forms. The content's anchored y is 0 at the top of the list and grows
// to the hidden height at the bottom, while the normalized position runs the other way, from 1 at
// the top to 0 at the bottom.
class ScrollRectTest : public widgettest::WidgetTest {
protected:
    // Content twice as tall as the view: 600 canvas units can be hidden below.
    ScrollView MakeList(ScrollRect::MovementType type = ScrollRect::MovementType::Elastic) {
        ScrollView s = widgettest::MakeScrollView(1200);
        s.scroll->movementType = type;
        Frames(1);  // hit targets come from the last drawn frame
        return s;
    }
    static float ContentY(const ScrollView& s) { return s.content->rect().anchoredPosition.y; }
};

// Five moves of stepPerFrame make up the drag, so the gentle cases travel 100 units and the hard
// ones 350. Both are short of the 600 available, so reaching the bottom depends on the coasting.
struct FlingCase {
    const char* name;
    ScrollRect::MovementType type;
    float stepPerFrame;  // finger speed while dragging up (scrolling down the list)
    bool reachesBottom;
};

class Fling : public ScrollRectTest, public ::testing::WithParamInterface<FlingCase> {};

TEST_P(Fling, CoastsAfterReleaseAndComesToRestInsideTheList) {
    const FlingCase& c = GetParam();
    ScrollView s = MakeList(c.type);
    Vec2 start{320, 400};
    Down(start);
    // Each point is computed from the start and not from the previous one, so the finger moves by
    // an equal step every time. Up then reuses the last point, adding no extra movement at
    // release.
    for (int i = 1; i <= 5; ++i) Move(start + Vec2{0, c.stepPerFrame * i});
    Up(start + Vec2{0, c.stepPerFrame * 5});
    float atRelease = ContentY(s);
    EXPECT_GT(s.scroll->velocity().y, 0) << "a fling leaves the content moving";

    // The extremes start at the opposite ends of the range, so the first sample replaces them
    // unless it already lies at or beyond that end. Sampling every frame catches a brief overshoot
    // that the resting position alone would hide.
    float lowest = 1, highest = 0;
    for (int f = 0; f < 7 * 60; ++f) {
        Frames(1);
        lowest = std::min(lowest, s.scroll->verticalNormalizedPosition());
        highest = std::max(highest, s.scroll->verticalNormalizedPosition());
    }
    float rest = s.scroll->verticalNormalizedPosition();
    EXPECT_EQ(s.scroll->velocity().y, 0) << "the fling has died out after seven seconds";
    // Comparing with the position at release separates coasting from the distance the finger
    // itself dragged.
    EXPECT_GT(ContentY(s), atRelease + 50) << "the content coasted on after the finger left";
    EXPECT_GE(rest, -0.001f);
    EXPECT_LE(rest, 1.001f);
    EXPECT_LE(highest, 1.001f);
    if (c.reachesBottom) {
        EXPECT_NEAR(rest, 0, 0.001f) << "a hard fling ends at the bottom of the list";
        EXPECT_NEAR(ContentY(s), 600, 0.5f);
        // Past the bottom the normalized position turns negative. With 600 hidden, -0.01 means
        // more than 6 units of overshoot, so rounding cannot pass for the elastic stretch.
        if (c.type == ScrollRect::MovementType::Clamped) EXPECT_GE(lowest, -0.001f) << "clamped never passes the end";
        else EXPECT_LT(lowest, -0.01f) << "elastic runs past the end and springs back";
    } else {
        EXPECT_GT(rest, 0.01f) << "a gentle fling stops short of the end";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScrollRect, Fling,
    ::testing::Values(FlingCase{"GentleElastic", ScrollRect::MovementType::Elastic, 20, false},
                      FlingCase{"GentleClamped", ScrollRect::MovementType::Clamped, 20, false},
                      FlingCase{"HardElastic", ScrollRect::MovementType::Elastic, 70, true},
                      FlingCase{"HardClamped", ScrollRect::MovementType::Clamped, 70, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollRectTest, PullingPastTheTopStretchesLessThanTheFingerAndSpringsBack) {
    ScrollView s = MakeList(ScrollRect::MovementType::Elastic);
    Vec2 start{320, 600};
    Down(start);
    for (int i = 1; i <= 10; ++i) Move(start - Vec2{0, 20.0f * i});
    // Pulling the content down past the top makes its anchored y negative, so the sign is flipped
    // to compare it with the finger's travel.
    float pulled = -ContentY(s);
    EXPECT_GT(pulled, 20) << "the content follows the finger past the top";
    EXPECT_LT(pulled, 190) << "but less than the finger moved (200 less the drag threshold)";
    // Beyond the top the normalized position exceeds 1: a pull of 60 units, for example, reads as
    // 1 + 60 / 600 = 1.1.
    EXPECT_GT(s.scroll->verticalNormalizedPosition(), 1);
    Up(start - Vec2{0, 200});
    Frames(60);
    EXPECT_NEAR(ContentY(s), 0, 0.01f) << "one second after release it is back at the top";
    EXPECT_EQ(s.scroll->velocity().y, 0);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtTheTopWhileDragged) {
    ScrollView s = MakeList(ScrollRect::MovementType::Clamped);
    Vec2 start{320, 600};
    Down(start);
    for (int i = 1; i <= 10; ++i) Move(start - Vec2{0, 20.0f * i});
    // This is checked before Up, while the finger is still down, so it proves that the clamp acts
    // during the drag and not only as a correction after release.
    EXPECT_EQ(ContentY(s), 0);
    Up(start - Vec2{0, 200});
}

TEST_F(ScrollRectTest, PressingTheListCatchesAFling) {
    ScrollView s = MakeList();
    Vec2 start{320, 400};
    Down(start);
    for (int i = 1; i <= 5; ++i) Move(start + Vec2{0, 20.0f * i});
    Up(start + Vec2{0, 100});
    // A few frames of coasting, after which the assertion makes sure there is still a fling to
    // catch. Without it the checks below would also pass on a list that had already stopped.
    Frames(5);
    ASSERT_GT(s.scroll->velocity().y, 0);
    Down({320, 500});
    float caught = ContentY(s);
    EXPECT_EQ(s.scroll->velocity().y, 0);
    // The finger stays down without moving for half a second. The content must keep the exact
    // position it was caught at, so the old velocity may not return.
    Frames(30);
    EXPECT_EQ(ContentY(s), caught);
    Up({320, 500});
}

TEST_F(ScrollRectTest, WheelScrollsBySensitivityAndStopsAtTheEnds) {
    ScrollView s = MakeList(ScrollRect::MovementType::Elastic);
    s.scroll->scrollSensitivity = 50;
    Vec2 over{320, 568};
    // Each notch moves the content by the sensitivity, and a negative notch scrolls down: -2 * 50
    // gives 100, and one notch back gives 50. Five notches up would reach -200 and 100 down would
    // reach 5000, so both stop at the limits 0 and 600, even in an elastic list.
    Wheel(over, -2);  // two notches towards the user: further down the list
    EXPECT_FLOAT_EQ(ContentY(s), 100);
    Wheel(over, 1);
    EXPECT_FLOAT_EQ(ContentY(s), 50);
    Wheel(over, 5);
    EXPECT_FLOAT_EQ(ContentY(s), 0) << "the wheel does not pull past the top";
    Wheel(over, -100);
    EXPECT_FLOAT_EQ(ContentY(s), 600) << "nor past the bottom";
    // The point lies under the view's bottom edge at y 268. Had the list taken these three
    // notches, it would have moved from 600 to 450.
    Wheel({40, 40}, 3);
    EXPECT_FLOAT_EQ(ContentY(s), 600) << "a wheel outside the view leaves it alone";
}

TEST_F(ScrollRectTest, NormalizedPositionRoundTripsOnBothAxes) {
    // 600 hidden below and 400 hidden to the right.
    ScrollView s = widgettest::MakeScrollView(1200, true, true, 400);
    Frames(1);
    struct Case { Vec2 set; Vec2 anchored; };
    // The anchored values follow from x = -h * 400 and y = (1 - v) * 600. For {0.25, 0.75} that
    // gives -100 and 0.25 * 600 = 150. The signs differ because content moves left to show its
    // right side and up to show its bottom.
    const Case cases[] = {{{0, 1}, {0, 0}}, {{0, 0}, {0, 600}}, {{1, 0.5f}, {-400, 300}}, {{0.25f, 0.75f}, {-100, 150}}};
    for (const auto& c : cases) {
        s.scroll->setNormalizedPosition(c.set);
        Vec2 back = s.scroll->normalizedPosition();
        EXPECT_NEAR(back.x, c.set.x, 1e-4f) << c.set.x << "," << c.set.y;
        EXPECT_NEAR(back.y, c.set.y, 1e-4f) << c.set.x << "," << c.set.y;
        EXPECT_NEAR(s.content->rect().anchoredPosition.x, c.anchored.x, 0.01f);
        EXPECT_NEAR(s.content->rect().anchoredPosition.y, c.anchored.y, 0.01f);
        // Frames give the elastic spring and any leftover velocity a chance to act; inside the
        // limits neither may shift the position.
        Frames(2);
        EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), c.set.y, 1e-4f) << "a position inside the limits stays put";
    }
}

TEST_F(ScrollRectTest, ShortContentRestsAtTheTopAndCannotBeScrolled) {
    // Content of 300 in a view of 600 hides nothing, so the scrollable distance is zero. Asking
    // for the bottom must leave it at the top, and a drag may stretch it only until the spring
    // brings it back.
    ScrollView s = widgettest::MakeScrollView(300);
    Frames(1);
    s.scroll->setVerticalNormalizedPosition(0);
    EXPECT_EQ(ContentY(s), 0);
    Drag({320, 600}, {0, 150}, 5);
    Frames(60);
    EXPECT_NEAR(ContentY(s), 0, 0.01f);
}

TEST_F(ScrollRectTest, ReportsItsPositionWhileMoving) {
    ScrollView s = MakeList();
    std::vector<Vec2> seen;
    // The vector is declared before the subscription, so it is destroyed after it and the captured
    // reference stays valid throughout.
    auto listening = s.scroll->onValueChanged.AddListener([&](const Vec2& p) { seen.push_back(p); });
    Frames(3);
    EXPECT_TRUE(seen.empty()) << "nothing moved";
    Drag({320, 400}, {0, 150}, 5);
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.back().y, 1);
    // An upward drag only lowers the position, so no report may exceed the one before it, apart
    // from rounding.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i].y, seen[i - 1].y + 1e-5f) << "scrolling down only";
}

TEST_F(ScrollRectTest, ContentOutsideTheViewIsNeitherHitNorClicked) {
    ScrollView s = widgettest::MakeScrollView(1200);
    int inside = 0, below = 0;
    auto* shown = widgettest::Card(s.content, "Shown", widgettest::FromTopLeft(20, 20, 360, 100), &inside);
    auto* hidden = widgettest::Card(s.content, "Hidden", widgettest::FromTopLeft(20, 700, 360, 100), &below);
    Frames(1);
    // Hidden sits at canvas y 68..168, under the view's bottom edge at 268.
    Vec2 hiddenCentre{320, ScrollView::kTop - 750};
    EXPECT_EQ(eng->canvas().Raycast({320, ScrollView::kTop - 70}), static_cast<engine::Graphic*>(shown->GetComponent<engine::Image>()));
    EXPECT_EQ(eng->canvas().Raycast(hiddenCentre), nullptr);
    Tap(hiddenCentre);
    EXPECT_EQ(below, 0);

    // Scrolled into view, the same card takes the tap.
    s.scroll->setVerticalNormalizedPosition(0);
    // Scrolling to the bottom lifts the content by 600, taking the card's centre from 118 to 718,
    // inside the view's 268..868. The frame is needed before tapping, since hit targets date from
    // the last one drawn.
    Frames(1);
    Vec2 nowCentre = hidden->sceneObject()->screenRect().center();
    ASSERT_TRUE((engine::Rect{ScrollView::kLeft, ScrollView::kTop - ScrollView::kHeight, ScrollView::kWidth, ScrollView::kHeight}
                     .contains(nowCentre)));
    Tap(nowCentre);
    EXPECT_EQ(below, 1);
}

TEST_F(ScrollRectTest, DragStartingOnACardScrollsAndDoesNotClickIt) {
    ScrollView s = widgettest::MakeScrollView(1200);
    int clicks = 0;
    widgettest::Card(s.content, "Card", widgettest::FromTopLeft(20, 20, 360, 100), &clicks);
    Frames(1);
    Vec2 onCard{320, ScrollView::kTop - 70};
    Tap(onCard);
    // An assertion that stops the test here, because the unchanged count after the drag would mean
    // nothing if the card could not be clicked at all.
    ASSERT_EQ(clicks, 1) << "a plain tap clicks the card";

    Drag(onCard, {0, 120}, 6);
    EXPECT_EQ(clicks, 1) << "the drag did not click";
    // The finger travels 120; the bound of 80 leaves room for the part used up by the drag
    // threshold.
    EXPECT_GT(ContentY(s), 80) << "the drag scrolled the list";

    // A wobble under the drag threshold is still a tap.
    Frames(120);
    // The two seconds above let the fling end, so nothing carries the content away again after it
    // is put back at the top and the card's centre is read.
    s.scroll->setVerticalNormalizedPosition(1);
    Frames(1);
    Vec2 card = s.content->Find("Card")->screenRect().center();
    Down(card);
    Move(card + Vec2{0, 4});
    Up(card + Vec2{0, 4});
    EXPECT_EQ(clicks, 2);
}

}  // namespace
