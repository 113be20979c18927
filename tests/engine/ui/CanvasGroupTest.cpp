// Canvas groups and masks: group alpha multiplies down the tree, a group that is not interactable or
// does not block raycasts changes who gets a tap, and a mask clips both drawing and hits.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/WidgetFixture.h"

using engine::CanvasGroup;
using engine::Color;
using engine::SceneObject;
using widgettest::Centred;
using widgettest::Child;

namespace {

// Each test builds a small tree under a new canvas, runs a frame, then reads pixels or taps and
// counts clicks. ReadPixel counts y from the top, while Tap counts it from the bottom.
class CanvasGroupTest : public widgettest::WidgetTest {
protected:
    engine::EngineOptions Options() override {
        engine::EngineOptions o;
        o.renderEveryFrame = true;  // the pixels are read back
        return o;
    }
    // A black canvas, so a white square drawn at alpha a reads back as grey a.
    SceneObject* BlackCanvas() {
        SceneObject* canvas = widgettest::Canvas();
        canvas->AddComponent<engine::Image>()->color = Color::Black();
        return canvas;
    }
    // One channel is enough, since the pixels read here are mixed from black and white.
    float GreyAt(int x, int yFromTop) { return eng->renderer()->ReadPixel(x, yFromTop).r; }
};

TEST_F(CanvasGroupTest, AlphaMultipliesThroughNestedGroups) {
    struct Case { const char* name; float outer, inner; bool innerIgnoresParent; float grey; };
    // The visible alpha is the product along the tree, 0.5 * 0.5 = 0.25. A group that ignores its
    // parents starts afresh, so the outer 0.2 has no effect on it.
    const Case cases[] = {
        {"both halve", 0.5f, 0.5f, false, 0.25f},
        {"outer alone", 0.5f, 1.0f, false, 0.5f},
        {"inner ignores the outer", 0.2f, 1.0f, true, 1.0f},
        {"inner hides", 1.0f, 0.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        SceneObject* canvas = BlackCanvas();
        SceneObject* outer = Child(canvas, "Outer", Centred({300, 300}));
        outer->AddComponent<CanvasGroup>()->alpha = c.outer;
        SceneObject* inner = Child(outer, "Inner", widgettest::Filling());
        auto* group = inner->AddComponent<CanvasGroup>();
        group->alpha = c.inner;
        group->ignoreParentGroups = c.innerIgnoresParent;
        inner->AddComponent<engine::Image>()->color = Color::White();
        Frames(1);
        // (320, 568) is the centre of the canvas, inside the 300 unit square; (40, 40) lies
        // outside the square and stays black.
        EXPECT_NEAR(GreyAt(320, 568), c.grey, 0.02f) << c.name;
        EXPECT_NEAR(GreyAt(40, 40), 0, 0.02f) << c.name << ": outside the square";
        // The old canvas has to go before the next case builds its own, or the two trees would
        // overlap in the same place.
        canvas->Destroy();
        Frames(1);
    }
}

TEST_F(CanvasGroupTest, GroupSettingsDecideWhichButtonATapReaches) {
    struct Case { const char* name; bool interactable, blocks; int front, back; };
    const Case cases[] = {
        {"plain group", true, true, 1, 0},
        {"not interactable: hit but inert, and nothing behind it reacts", false, true, 0, 0},
        {"not blocking: the tap falls through", true, false, 0, 1},
        {"neither", false, false, 0, 1},
    };
    for (const auto& c : cases) {
        SceneObject* canvas = widgettest::Canvas();
        int front = 0, back = 0;
        widgettest::Card(canvas, "Back", Centred({200, 200}), &back);
        // Same place and size as the back card but added later, so it lies in front and is the
        // first candidate for the tap.
        SceneObject* panel = Child(canvas, "Panel", Centred({200, 200}));
        auto* group = panel->AddComponent<CanvasGroup>();
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocks;
        widgettest::Card(panel, "Front", widgettest::Filling(), &front);
        Frames(1);
        Tap({320, 568});
        EXPECT_EQ(front, c.front) << c.name;
        EXPECT_EQ(back, c.back) << c.name;
        canvas->Destroy();
        Frames(1);
    }
}

TEST_F(CanvasGroupTest, ParentGroupsCanBeIgnoredForInput) {
    SceneObject* canvas = widgettest::Canvas();
    SceneObject* locked = Child(canvas, "Locked", widgettest::Filling());
    locked->AddComponent<CanvasGroup>()->interactable = false;
    SceneObject* popup = Child(locked, "Popup", Centred({200, 200}));
    // Without this the locked parent would make the card inert and clicks would stay 0.
    popup->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    int clicks = 0;
    widgettest::Card(popup, "Ok", widgettest::Filling(), &clicks);
    Frames(1);
    Tap({320, 568});
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasGroupTest, RectMaskClipsDrawingAndHits) {
    SceneObject* canvas = BlackCanvas();
    SceneObject* mask = Child(canvas, "Mask", Centred({200, 200}));  // x 220..420, y 468..668
    mask->AddComponent<engine::RectMask>();
    int clicks = 0;
    // The card spans x 120..520 and y 368..768, so it sticks out of the mask by 100 on each side.
    auto* card = widgettest::Card(mask, "Card", Centred({400, 400}), &clicks);
    card->GetComponent<engine::Image>()->color = Color::White();
    Frames(1);
    EXPECT_NEAR(GreyAt(320, 568), 1, 0.02f);
    // A height of 430 from the bottom is inside the card but below the mask's edge at 468; the
    // subtraction turns it into a row counted from the top.
    EXPECT_NEAR(GreyAt(320, 1136 - 430), 0, 0.02f) << "the card's lower part is cut off";
    EXPECT_NEAR(GreyAt(160, 568), 0, 0.02f) << "and its sides";
    Tap({320, 430});
    EXPECT_EQ(clicks, 0) << "the hidden part takes no taps";
    // Inside both the card and the mask, so this tap counts.
    Tap({320, 500});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
