// Pointer events through the canvas pass's hit targets: which button a tap clicks, and the presses
// that must not click.
#include "engine/render/CanvasTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

using namespace enginetest;
using engine::Color;
using engine::Vec2;

namespace {

// Canvas centre, where the test buttons sit.
constexpr Vec2 kCentre{320, 568};

// Takes drags, like a scroll list around its rows.
class DragCatcher : public engine::Component, public engine::IBeginDragHandler, public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    // Callbacks in the order they arrive, with a run of drags kept as one entry, so a test can
    // compare the whole list without counting moves.
    std::vector<std::string> seen;
    void OnBeginDrag(engine::PointerEvent&) override { seen.push_back("begin"); }
    // Reads the last entry, so a begin must already have been recorded; an empty list has no
    // back().
    void OnDrag(engine::PointerEvent&) override { if (seen.back() != "drag") seen.push_back("drag"); }
    void OnEndDrag(engine::PointerEvent&) override { seen.push_back("end"); }
};

class Events : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = MakeCanvas();
    }
    // A 200 x 100 button; its clicks are counted in clicks[name].
    engine::Button* MakeButton(SceneObject* parent, const std::string& name, Vec2 pos) {
        auto* obj = AddChild(parent, name, pos, {200, 100});
        AddImage(obj, Color::White());
        auto* b = obj->AddComponent<engine::Button>();
        // The name is captured by value because the listener runs long after the parameter has
        // gone.
        b->onClick.AddListener([this, name] { clicks.push_back(name); }).Release();  // goes with the button
        return b;
    }
    std::shared_ptr<SceneObject> canvas;
    std::vector<std::string> clicks;
};

using Clicks = std::vector<std::string>;

// Back covers x 220 to 420 and Front, shifted by 60, covers 280 to 480. The centre at 320 lies in
// both, and the later sibling must win alone.
TEST_F(Events, TapClicksTheFrontMostButtonOnly) {
    MakeButton(canvas.get(), "Back", {0, 0});
    MakeButton(canvas.get(), "Front", {60, 0});
    Frames(1);
    Tap(kCentre);
    EXPECT_EQ(clicks, Clicks{"Front"});
    // x is 230 here, inside Back but left of Front's edge at 280.
    Tap({kCentre.x - 90, kCentre.y});
    EXPECT_EQ(clicks, (Clicks{"Front", "Back"}));
    Tap({20, 20});
    EXPECT_EQ(clicks.size(), 2u) << "the backdrop is hit but does not click";
}

TEST_F(Events, LabelsOnAButtonDoNotStopItsClicks) {
    auto* b = MakeButton(canvas.get(), "Start", {0, 0});
    // Larger than the 200 x 100 button, so the label lies over all of it, including both tapped
    // points.
    auto* label = AddChild(b->sceneObject(), "Label", {0, 0}, {300, 150});
    AddLabel(label, "开始", 40);
    auto* icon = AddChild(b->sceneObject(), "Icon", {50, 0}, {40, 40});
    AddImage(icon, Color::White());  // a raycast target child: the click bubbles to the button
    Frames(1);
    Tap(kCentre);
    // x is 370, the middle of the icon, which covers 350 to 390.
    Tap({kCentre.x + 50, kCentre.y});
    EXPECT_EQ(clicks, (Clicks{"Start", "Start"}));
}

TEST_F(Events, AnImageInFrontBlocksUnlessItIsNoRaycastTarget) {
    MakeButton(canvas.get(), "Start", {0, 0});
    // A later sibling, large enough to cover the whole button. Being half transparent does not let
    // the tap through; only the raycastTarget flag decides that.
    auto* cover = AddImage(AddChild(canvas.get(), "Cover", {0, 0}, {400, 400}), Color{0, 0, 0, 0.5f});
    Frames(1);
    Tap(kCentre);
    EXPECT_TRUE(clicks.empty());
    cover->raycastTarget = false;
    // Another canvas pass, so that the tap meets hit targets gathered with the new flag.
    Frames(1);
    Tap(kCentre);
    EXPECT_EQ(clicks, Clicks{"Start"});
}

// A is centred at y 768 and B at 368, each 100 tall, so no point belongs to both. The first
// gesture ends on the wrong button; the second leaves B, crosses A and returns before the release.
TEST_F(Events, PressAndReleaseMustMeetOnTheSameButton) {
    MakeButton(canvas.get(), "A", {0, 200});
    MakeButton(canvas.get(), "B", {0, -200});
    Frames(1);
    const Vec2 a{kCentre.x, kCentre.y + 200}, b{kCentre.x, kCentre.y - 200};
    Down(a);
    Move(b);
    Up(b);
    EXPECT_TRUE(clicks.empty()) << "press on A, release on B";
    Down(b);
    Move(a);
    Move(b);
    Up(b);
    EXPECT_EQ(clicks, Clicks{"B"}) << "leaving and coming back still clicks";
}

struct DeadButtonCase {
    const char* name;
    std::function<void(engine::Button&)> spoil;
    // False spoils the button before a whole tap, with a frame in between; true spoils it while
    // the pointer is already down on it.
    bool betweenPressAndRelease;
};

class DeadButtons : public Events, public ::testing::WithParamInterface<DeadButtonCase> {};

TEST_P(DeadButtons, DoNotClick) {
    const auto& c = GetParam();
    auto* b = MakeButton(canvas.get(), "Dead", {0, 0});
    Frames(1);
    if (!c.betweenPressAndRelease) {
        c.spoil(*b);
        Frames(1);
        Tap(kCentre);
    } else {
        // The test asks for no frame between press and release, so the button's state has to count
        // at the release and not only when hit targets are gathered.
        Down(kCentre);
        c.spoil(*b);
        Up(kCentre);
    }
    EXPECT_TRUE(clicks.empty());
    // Press() needs no pointer or hit target, so this checks that the button itself refuses,
    // whatever the canvas pass did.
    b->Press();
    EXPECT_TRUE(clicks.empty()) << "nor when pressed by code";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeadButtons,
    ::testing::Values(
        DeadButtonCase{"Inactive", [](engine::Button& b) { b.sceneObject()->SetActive(false); }, false},
        DeadButtonCase{"ParentInactive", [](engine::Button& b) { b.sceneObject()->parent()->SetActive(false); }, false},
        DeadButtonCase{"Disabled", [](engine::Button& b) { b.setEnabled(false); }, false},
        DeadButtonCase{"NotInteractable", [](engine::Button& b) { b.interactable = false; }, false},
        DeadButtonCase{"DeactivatedWhilePressed", [](engine::Button& b) { b.sceneObject()->SetActive(false); }, true},
        DeadButtonCase{"DisabledWhilePressed", [](engine::Button& b) { b.setEnabled(false); }, true},
        DeadButtonCase{"NotInteractableWhilePressed", [](engine::Button& b) { b.interactable = false; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct DragCase {
    const char* name;
    // Total upward travel in canvas units, made in two equal moves.
    float distance;
    bool clicks;
};

class DragsOverAList : public Events, public ::testing::WithParamInterface<DragCase> {};

// The row reaches 50 units above the centre, so even the 45-unit drag ends on it: a lost click
// comes from the drag, not from leaving the button. The table places the threshold somewhere from
// 6 up to 30.
TEST_P(DragsOverAList, BeyondTheThresholdAreNoClick) {
    const auto& c = GetParam();
    auto* list = AddChild(canvas.get(), "List", {0, 0}, {600, 600});
    auto* drags = list->AddComponent<DragCatcher>();
    // A child of the list, so a drag that starts on the row has to find its handler on the parent.
    MakeButton(list, "Row", {0, 0});
    Frames(1);
    Down(kCentre);
    Move({kCentre.x, kCentre.y + c.distance / 2});
    Move({kCentre.x, kCentre.y + c.distance});
    Up({kCentre.x, kCentre.y + c.distance});
    EXPECT_EQ(clicks, c.clicks ? Clicks{"Row"} : Clicks{});
    // Clicks is only a vector of strings, reused here for the callback names. Click and drag
    // exclude each other: one list is filled and the other stays empty.
    EXPECT_EQ(drags->seen, c.clicks ? Clicks{} : (Clicks{"begin", "drag", "end"}));
}

INSTANTIATE_TEST_SUITE_P(Table, DragsOverAList,
                         ::testing::Values(DragCase{"Still", 0, true}, DragCase{"Wobble", 6, true},
                                           DragCase{"Drag", 30, false}, DragCase{"LongDrag", 45, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same 30 units that cost the row its click in the Drag case. Here no parent handles drags,
// and x 350 is still on the button, which ends at 420.
TEST_F(Events, AButtonWithNothingToDragStillClicksAfterAWobble) {
    MakeButton(canvas.get(), "Solo", {0, 0});
    Frames(1);
    Down(kCentre);
    Move({kCentre.x + 30, kCentre.y});
    Up({kCentre.x + 30, kCentre.y});
    EXPECT_EQ(clicks, Clicks{"Solo"});
}

TEST_F(Events, PressedLookLastsWhileHeldAndDisabledLookShows) {
    auto* b = MakeButton(canvas.get(), "Look", {0, 0});
    auto* img = b->sceneObject()->GetComponent<engine::Image>();
    Frames(1);
    Down(kCentre);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(img->tint, b->pressedColor);
    Up(kCentre);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(img->tint, b->normalColor);
    // The tint for this flag is read after a frame, while the pressed and normal looks are checked
    // straight after the pointer event.
    b->interactable = false;
    Frames(1);
    EXPECT_EQ(img->tint, b->disabledColor);
    EXPECT_EQ(img->color, Color::White()) << "the look is a tint; the game's own colour stays";
}

}  // namespace
