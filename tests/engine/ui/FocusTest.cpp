// The keyboard focus: Tab and Shift+Tab over the controls a tap could reach now (hidden, disabled and
// covered ones skipped, rows scrolled out of view reached and scrolled to), Return and Space pressing,
// the default control and the cancel action, and the ring that shows where the focus is.
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetFixture.h"

using engine::SceneObject;
using widgettest::Card;
using widgettest::FromTopLeft;
using widgettest::ScrollView;

namespace {

// Drives the keyboard focus through injected keys and reads the result back from the engine's
// event system as the focused control's name. Tests lay out cards on a canvas or in a scroll view
// and run a frame before the first key, since focus and taps go by what has been drawn. Press
// counters passed to the cards tell moving the focus apart from pressing a control. The focus ring
// is checked by the object it is parented to.
class FocusTest : public widgettest::WidgetTest {
protected:
    engine::EventSystem& events() { return eng->events(); }
    [[nodiscard]] std::string Focused() {
        auto* s = events().focused();
        return s ? s->sceneObject()->name() : "none";
    }
    void ShiftTab() {
        NextFrameInput([] { engine::Input::InjectShiftedKey(engine::Key::Tab); });
        Frames(1);
    }
};

TEST_F(FocusTest, TabVisitsTheTouchableControlsInLayoutOrderAndWraps) {
    SceneObject* canvas = widgettest::Canvas();
    // One counter for each card in creation order, so clicks[5] belongs to C; the switch has none
    // and is checked through isOn().
    int clicks[6] = {};
    Card(canvas, "A", FromTopLeft(20, 20, 200, 80), &clicks[0]);
    Card(canvas, "B", FromTopLeft(20, 120, 200, 80), &clicks[1]);
    auto* disabled = Card(canvas, "Disabled", FromTopLeft(20, 220, 200, 80), &clicks[2]);
    disabled->interactable = false;
    auto* hidden = Card(canvas, "Hidden", FromTopLeft(20, 320, 200, 80), &clicks[3]);
    hidden->sceneObject()->SetActive(false);
    Card(canvas, "Covered", FromTopLeft(20, 420, 200, 80), &clicks[4]);
    // A panel drawn later over the covered card, as a dialog's backdrop would be.
    widgettest::Child(canvas, "Cover", FromTopLeft(0, 400, 640, 120))->AddComponent<engine::Image>();
    // The cover spans 400 to 520 from the top, which hides the card at 420 to 500 whole and leaves
    // this switch at 620 clear.
    SceneObject* toggleObj = widgettest::Child(canvas, "Switch", FromTopLeft(20, 620, 200, 80));
    toggleObj->AddComponent<engine::Image>();
    auto* toggle = toggleObj->AddComponent<engine::Toggle>();
    toggle->SetIsOn(false);
    Card(canvas, "C", FromTopLeft(20, 720, 200, 80), &clicks[5]);
    Frames(1);

    EXPECT_EQ(Focused(), "none") << "nothing has the focus before the first Tab";
    // The ring may not exist before the first focus, so both a null ring and an inactive one pass.
    EXPECT_FALSE(events().focusRing() && events().focusRing()->activeInHierarchy());
    std::vector<std::string> visited;
    // Four controls can be reached, so the fifth press shows the wrap back to A.
    for (int i = 0; i < 5; ++i) {
        Key(engine::Key::Tab);
        visited.push_back(Focused());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"A", "B", "Switch", "C", "A"}));
    ShiftTab();
    EXPECT_EQ(Focused(), "C") << "Shift+Tab wraps back to the last";
    ASSERT_NE(events().focusRing(), nullptr);
    EXPECT_TRUE(events().focusRing()->activeInHierarchy());
    EXPECT_EQ(events().focusRing()->parent()->name(), "C") << "the ring sits on the focused control";

    Key(engine::Key::Enter);
    EXPECT_EQ(clicks[5], 1) << "Return presses the focused button";
    Key(engine::Key::Up);
    EXPECT_EQ(Focused(), "Switch") << "the arrows move a focus that is shown";
    Key(engine::Key::Space);
    EXPECT_TRUE(toggle->isOn()) << "Space flips a focused switch";
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2] + clicks[3] + clicks[4], 0);

    // The mouse takes over: the ring goes, and the next Tab starts again.
    Tap({320, 20});
    // Screen y runs upwards, so the tap at y 20 lands near the bottom edge, clear of the cards
    // laid out from the top.
    EXPECT_EQ(Focused(), "none");
    EXPECT_FALSE(events().focusRing()->activeInHierarchy());
}

TEST_F(FocusTest, AControlThatGoesAwayTakesTheFocusWithIt) {
    SceneObject* canvas = widgettest::Canvas();
    // Both cards share the counter, so zero means that neither was pressed.
    int clicks = 0;
    Card(canvas, "A", FromTopLeft(20, 20, 200, 80), &clicks);
    Card(canvas, "B", FromTopLeft(20, 120, 200, 80), &clicks);
    Frames(1);
    Key(engine::Key::Tab);
    ASSERT_EQ(Focused(), "A");
    // A dialog opens over everything: A can no longer be touched, so Return must not press it.
    auto* blocker = widgettest::Child(canvas, "Dialog", widgettest::Filling());
    blocker->AddComponent<engine::Image>();
    // The dialog covers A only once it has been drawn, so a frame must pass before Return is sent.
    Frames(1);
    Key(engine::Key::Enter);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Focused(), "none");
    EXPECT_FALSE(events().MoveFocus(1)) << "the backdrop is not a control";
}

TEST_F(FocusTest, RowsScrolledOutOfViewAreReachedAndScrolledIntoView) {
    // Twelve rows of 100 fill the 1200 of content exactly, so the last row's lower edge is the end
    // of the list.
    ScrollView s = widgettest::MakeScrollView(1200);
    s.scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    int clicks = 0;
    for (int i = 0; i < 12; ++i) Card(s.content, "Row" + std::to_string(i), FromTopLeft(0, 100.0f * i, 400, 100), &clicks);
    Frames(1);
    for (int i = 0; i < 12; ++i) {
        Key(engine::Key::Tab);
        Frames(1);
        ASSERT_EQ(Focused(), "Row" + std::to_string(i));
        // The assertion above also guards this dereference: with no focus the name would be "none"
        // and the test would stop there.
        auto row = events().focused()->sceneObject()->screenRect();
        auto view = s.scroll->viewBounds();
        EXPECT_GE(row.y, view.y - 0.5f) << "row " << i << " is inside the view";
        EXPECT_LE(row.y + row.h, view.y + view.h + 0.5f) << "row " << i;
    }
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition(), 0) << "the last row brings the list to its end";
}

TEST_F(FocusTest, ReturnWithNoFocusPressesTheDefaultAndEscapeCancels) {
    SceneObject* canvas = widgettest::Canvas();
    int yes = 0, no = 0, cancels = 0;
    Card(canvas, "Yes", FromTopLeft(20, 20, 200, 80), &yes);
    auto* noButton = Card(canvas, "No", FromTopLeft(20, 120, 200, 80), &no);
    Frames(1);
    Key(engine::Key::Enter);
    EXPECT_EQ(yes + no, 0) << "no default: Return does nothing";
    events().defaultSelectable = [noButton] { return noButton; };
    events().cancelAction = [&cancels] {
        ++cancels;
        return true;
    };
    Key(engine::Key::Enter);
    EXPECT_EQ(no, 1);
    Key(engine::Key::Tab);
    // Yes comes first in the layout, so this is the default at work. It also shows that Return
    // pressed No without focusing it, or Tab would have wrapped on to Yes.
    EXPECT_EQ(Focused(), "No") << "the first Tab lands on the default";
    Key(engine::Key::Escape);
    Key(engine::Key::Back);
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(yes, 0);
    // The cancel action holds a reference to a local counter, so the callbacks are cleared before
    // the test body returns.
    events().defaultSelectable = nullptr;
    events().cancelAction = nullptr;
}

}  // namespace
