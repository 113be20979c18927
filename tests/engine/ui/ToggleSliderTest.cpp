// Toggles, toggle groups and the volume slider: flipping with a tap, one-on rules of a group, values
// set by tap and drag, whole numbers, and the fill and handle following the value.
#include <vector>

#include "engine/core/ObjectLoader.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetFixture.h"

using engine::SceneObject;
using engine::Slider;
using engine::Toggle;
using engine::ToggleGroup;
using engine::Vec2;
using widgettest::Centred;
using widgettest::Child;

namespace {

// Taps go through the canvas at fixed points, so every test runs a frame after building its
// toggles and before the first tap.
class ToggleTest : public widgettest::WidgetTest {
protected:
    // A 60 x 60 toggle at (x, 568) with its check mark.
    Toggle* MakeToggle(SceneObject* parent, float x, bool on, ToggleGroup* group = nullptr) {
        // The canvas is 640 wide and Centred takes an offset from its middle, so x 160 becomes
        // -160 and x 320 becomes 0.
        SceneObject* obj = Child(parent, "Toggle", Centred({60, 60}, {x - 320, 0}));
        obj->AddComponent<engine::Image>();
        auto* t = obj->AddComponent<Toggle>();
        // The starting state is set silently and before the toggle joins its group, so listeners
        // and the group see it as a given and not as a change.
        t->SetIsOnWithoutNotify(on);
        auto* check = Child(obj, "Check", widgettest::Filling())->AddComponent<engine::Image>();
        // The check mark fills the whole box and is drawn over it. With raycasts off, it does not
        // become the target in place of the toggle's own image.
        check->raycastTarget = false;
        t->graphic = check->handleAs<engine::Graphic>();
        if (group) t->SetGroup(group);
        return t;
    }
    static std::vector<bool> States(const std::vector<Toggle*>& ts) {
        std::vector<bool> out;
        for (auto* t : ts) out.push_back(t->isOn());
        return out;
    }
};

TEST_F(ToggleTest, TapFlipsItAndShowsTheCheckOnlyWhileOn) {
    SceneObject* canvas = widgettest::Canvas();
    Toggle* t = MakeToggle(canvas, 320, true);
    std::vector<bool> seen;
    auto listening = t->onValueChanged.AddListener([&](const bool& on) { seen.push_back(on); });
    Frames(1);
    EXPECT_TRUE(t->graphic->enabled());
    Tap({320, 568});
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(t->graphic->enabled());
    Tap({320, 568});
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    // The silent setter changes the state but leaves the recorded list at two entries. It also
    // turns the toggle off first, so a tap that got through while it is not interactable would be
    // seen as on.
    t->SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen.size(), 2u);
    t->interactable = false;
    Tap({320, 568});
    EXPECT_FALSE(t->isOn()) << "a switched-off toggle ignores taps";
}

TEST_F(ToggleTest, GroupKeepsExactlyOneOn) {
    SceneObject* canvas = widgettest::Canvas();
    auto* group = canvas->AddComponent<ToggleGroup>();
    // All three start off, which breaks the group's rule of keeping one on. The frame that follows
    // is what gives the group the chance to repair it.
    std::vector<Toggle*> ts = {MakeToggle(canvas, 160, false, group), MakeToggle(canvas, 320, false, group),
                               MakeToggle(canvas, 480, false, group)};
    Frames(1);
    EXPECT_EQ(States(ts), (std::vector<bool>{true, false, false})) << "a group that must keep one on starts with the first";

    std::vector<bool> firstSeen;
    auto listening = ts[0]->onValueChanged.AddListener([&](const bool& on) { firstSeen.push_back(on); });
    Tap({320, 568});
    EXPECT_EQ(States(ts), (std::vector<bool>{false, true, false}));
    // The list holds a single false: the first toggle hears once that it went off when its
    // neighbour went on.
    EXPECT_EQ(firstSeen, std::vector<bool>{false}) << "the one turned off is told";
    Tap({320, 568});
    EXPECT_EQ(States(ts), (std::vector<bool>{false, true, false})) << "tapping the one that is on keeps it on";
    EXPECT_EQ(group->ActiveToggle(), ts[1]);

    // With this flag the toggle that is on may be tapped off, leaving none. The group still allows
    // only one at a time, as the tap on the third toggle shows.
    group->allowSwitchOff = true;
    Tap({320, 568});
    EXPECT_EQ(States(ts), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(group->AnyTogglesOn());
    Tap({480, 568});
    EXPECT_EQ(States(ts), (std::vector<bool>{false, false, true}));
}

TEST_F(ToggleTest, GroupFromDataResolvesSeveralOnToTheFirst) {
    auto scene = nlohmann::json::parse(R"({
      "name": "Tabs",
      "roots": [{
        "name": "Canvas", "rect": {"anchor": "stretch"},
        "components": [{"type": "ToggleGroup"}],
        "children": [
          {"name": "A", "components": [{"type": "Image"}, {"type": "Toggle", "group": "..", "isOn": false}]},
          {"name": "B", "components": [{"type": "Image"}, {"type": "Toggle", "group": "..", "isOn": true}]},
          {"name": "C", "components": [{"type": "Image"}, {"type": "Toggle", "group": ".."}]}
        ]
      }]
    })");
    std::string error;
    ASSERT_TRUE(engine::ObjectLoader::BuildScene(scene, "Tabs.json", world(), &error)) << error;
    Frames(1);
    // Each lookup goes through the scene path, so the states read belong to the objects built from
    // the data.
    auto on = [&](const char* path) { return world().FindByPath(std::string("Canvas/") + path)->GetComponent<Toggle>()->isOn(); };
    // A names its state as off, B as on, and C leaves it out and so takes the default, which is
    // on. The group path ".." leads each of them to the ToggleGroup on their parent, the canvas,
    // where B and C compete and child order decides.
    EXPECT_FALSE(on("A"));
    EXPECT_TRUE(on("B"));
    EXPECT_FALSE(on("C")) << "C is on by default but B came first";
}

class SliderTest : public widgettest::WidgetTest {
protected:
    // A 400-wide bar at x 120..520, y 548..588, with a fill area and a handle area spanning it.
    Slider* MakeSlider(float lo, float hi, bool whole) {
        SceneObject* canvas = widgettest::Canvas();
        // The bar is centred on the 640-wide canvas, so a point at fraction f of its length has x
        // = 120 + 400 * f. The tap positions in the tests below are written in that form.
        SceneObject* bar = Child(canvas, "Volume", Centred({400, 40}));
        bar->AddComponent<engine::Image>()->color = {0.3f, 0.3f, 0.3f, 1};
        auto* s = bar->AddComponent<Slider>();
        SceneObject* fillArea = Child(bar, "FillArea", widgettest::Filling());
        fill = Child(fillArea, "Fill", widgettest::Filling());
        // The fill is drawn over the bar, so its raycasts are off and presses on the filled part
        // still reach the bar. The handle keeps its own, as it can be grabbed.
        fill->AddComponent<engine::Image>()->raycastTarget = false;
        SceneObject* handleArea = Child(bar, "HandleArea", widgettest::Filling());
        engine::RectTransform knobRect = Centred({40, 40});
        handle = Child(handleArea, "Handle", knobRect);
        handle->AddComponent<engine::Image>();
        s->fillRect = fill->handle();
        s->handleRect = handle->handle();
        s->minValue = lo;
        s->maxValue = hi;
        s->wholeNumbers = whole;
        s->onValueChanged.AddListener([this](const float& v) { values.push_back(v); }).Release();  // goes with the slider
        // The frame makes the bar and handle available as hit targets before a test taps them.
        Frames(1);
        return s;
    }
    SceneObject* fill = nullptr;
    SceneObject* handle = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, WholeNumbersRoundAndTheRangeClamps) {
    Slider* s = MakeSlider(0, 10, true);
    struct Case { float set, value; };
    const Case cases[] = {{3.6f, 4}, {3.4f, 3}, {-2, 0}, {20, 10}, {7, 7}};
    // Each input is rounded and held within 0..10, and the visuals follow the result and not the
    // input: 3.6 becomes 4 and puts the anchors at 0.4, while 20 becomes 10 and puts them at 1.
    for (const auto& c : cases) {
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.value) << "set " << c.set;
        EXPECT_FLOAT_EQ(fill->rect().anchorMax.x, c.value / 10) << "the fill reaches the value";
        EXPECT_FLOAT_EQ(handle->rect().anchorMin.x, c.value / 10) << "the handle sits on it";
    }
    // One entry per case shows that listeners get the final value, after rounding and clamping,
    // and get it once.
    EXPECT_EQ(values, (std::vector<float>{4, 3, 0, 10, 7}));
    s->SetValue(7.2f);
    EXPECT_EQ(values.size(), 5u) << "a set that rounds to the same value is no change";
}

TEST_F(SliderTest, TapAndDragSetTheValueAlongTheBar) {
    Slider* s = MakeSlider(0, 10, true);
    // The tap is at x 256, a fraction of 0.34. On a range of ten that is 3.4, which rounds to 3.
    Tap({120 + 400 * 0.34f, 560});
    EXPECT_FLOAT_EQ(s->value(), 3);
    Down({120 + 400 * 0.5f, 560});
    EXPECT_FLOAT_EQ(s->value(), 5);
    // The finger goes from x 240 to 600, which is 80 past the bar's right end at 520. The slider
    // keeps following the drag outside its own rectangle and holds the value at the limit.
    for (int i = 1; i <= 10; ++i) Move({200.0f + 40 * i, 560});
    EXPECT_FLOAT_EQ(s->value(), 10) << "dragged past the right end";
    Move({60, 560});
    EXPECT_FLOAT_EQ(s->value(), 0) << "and past the left end";
    Up({60, 560});
}

TEST_F(SliderTest, VolumeBarGivesFractionsAndGrabbingTheHandleDoesNotJump) {
    Slider* s = MakeSlider(0, 1, false);
    Tap({120 + 400 * 0.75f, 560});
    EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
    // The tap moved the handle to x 420, and this frame brings its rectangle and hit target up to
    // date before it is grabbed there.
    Frames(1);
    // Press the handle 10 to the right of its centre: the value stays until the finger moves.
    Vec2 knob = handle->screenRect().center();
    Down(knob + Vec2{10, 0});
    EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
    // The slider remembers that the grip was 10 right of the handle's centre. At x 470 the centre
    // therefore belongs at 460, and (460 - 120) / 400 = 0.85. Ignoring the grip would give 0.875
    // here, and 0.775 already on the press.
    Move(knob + Vec2{50, 0});
    EXPECT_NEAR(s->value(), 0.85f, 1e-4f);
    Up(knob + Vec2{50, 0});
}

}  // namespace
