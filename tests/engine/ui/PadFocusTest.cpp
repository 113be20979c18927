// The focus in space and with a game controller: the arrows, the d-pad and the stick move it to the
// nearest control in their direction; a screen can keep the arrows for itself; a control covered by
// a dialog gets the focus back when the dialog goes (and a dialog that closes takes its controls'
// focus with it); a virtual controller's buttons and sticks arrive through SDL's controller events,
// and the controller's focus starts by itself and is unplugged and plugged in again.
#include <map>
#include <string>
#include <vector>

#include "engine/input/GameControllers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/WidgetFixture.h"

using engine::Key;
using engine::PadButton;
using engine::SceneObject;
using widgettest::Card;
using widgettest::FromTopLeft;

namespace {

class PadFocusTest : public widgettest::WidgetTest {
protected:
    engine::EventSystem& events() { return eng->events(); }
    [[nodiscard]] std::string Focused() {
        auto* s = events().focused();
        return s ? s->sceneObject()->name() : "none";
    }
    // A    .    B
    // C    D    E
    //    F (wide)
    void Layout() {
        canvas = widgettest::Canvas();
        cards["A"] = Card(canvas, "A", FromTopLeft(20, 20, 200, 80), &clicks);
        cards["B"] = Card(canvas, "B", FromTopLeft(420, 20, 200, 80), &clicks);
        cards["C"] = Card(canvas, "C", FromTopLeft(20, 200, 200, 80), &clicks);
        cards["D"] = Card(canvas, "D", FromTopLeft(230, 220, 160, 80), &clicks);
        cards["E"] = Card(canvas, "E", FromTopLeft(420, 200, 200, 80), &clicks);
        cards["F"] = Card(canvas, "F", FromTopLeft(120, 400, 400, 80), &clicks);
        Frames(1);
    }
    void Pad(PadButton b) {
        eng->controllers().SetVirtualButton(b, true);
        Frames(1);
        eng->controllers().SetVirtualButton(b, false);
        Frames(1);
    }
    SceneObject* canvas = nullptr;
    std::map<std::string, engine::Button*> cards;
    int clicks = 0;
};

TEST_F(PadFocusTest, ArrowsMoveToTheNearestControlInTheirDirection) {
    Layout();
    struct Case {
        const char* from;
        engine::Key key;
        const char* to;
    } cases[] = {
        {"A", Key::Right, "B"},  // across the empty middle
        {"A", Key::Down, "C"},  {"C", Key::Right, "D"}, {"D", Key::Right, "E"},
        {"E", Key::Up, "B"},    {"B", Key::Left, "A"},  {"C", Key::Down, "F"},
        {"E", Key::Down, "F"},  {"F", Key::Up, "D"},  // straight above beats the corners
        {"D", Key::Up, "A"},                          // nothing straight above: the nearer of the two
        {"A", Key::Up, "A"},                          // nothing that way: the focus stays
        {"F", Key::Down, "F"},
    };
    for (const auto& c : cases) {
        events().SetFocus(cards[c.from]);
        Key(c.key);
        EXPECT_EQ(Focused(), c.to) << "from " << c.from << " by " << engine::NameOfEnum(c.key);
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(PadFocusTest, ArrowsStartTheFocusUnlessTheScreenKeepsThem) {
    Layout();
    Key(Key::Down);
    EXPECT_EQ(Focused(), "A") << "the first arrow starts on the first control in reading order";
    events().SetFocus(nullptr);
    // A slideshow keeps the arrows for its own steps while it shows.
    auto keep = eng->AddBeforeUpdateHook([this] { events().KeepArrowKeys(); });
    Frames(1);
    Key(Key::Right);
    EXPECT_EQ(Focused(), "none") << "a kept arrow starts no focus";
    Key(Key::Tab);
    EXPECT_EQ(Focused(), "A");
    Key(Key::Right);
    EXPECT_EQ(Focused(), "B") << "once the focus is shown the arrows move it";
}

TEST_F(PadFocusTest, ACoveredControlGetsTheFocusBackAndAClosedDialogDoesNot) {
    Layout();
    events().SetFocus(cards["E"]);
    Frames(2);
    // A dialog opens over everything, with its own button (what is drawn is hit from the next frame).
    SceneObject* dialog = widgettest::Child(canvas, "Dialog", widgettest::Filling());
    dialog->AddComponent<engine::Image>();
    auto* ok = Card(dialog, "Ok", FromTopLeft(220, 500, 200, 80), &clicks);
    Frames(2);
    EXPECT_EQ(Focused(), "none");
    Key(Key::Tab);
    EXPECT_EQ(Focused(), "Ok");
    dialog->SetActive(false);
    Frames(2);
    EXPECT_EQ(Focused(), "E") << "the dialog closed: the focus is back where it was";

    // The same dialog asks again: it starts afresh, not on the button pressed last time.
    dialog->SetActive(true);
    Frames(2);
    events().SetFocus(ok);
    events().Forget(dialog);
    EXPECT_EQ(Focused(), "none") << "a dialog that closes takes the focus from its controls";
    dialog->SetActive(false);
    Frames(2);
    EXPECT_EQ(Focused(), "E");
    dialog->SetActive(true);
    Frames(2);
    EXPECT_EQ(Focused(), "none") << "its button is not given the focus again";

    // The mouse takes over: nothing comes back.
    dialog->SetActive(false);
    Frames(2);
    Tap({320, 1100});
    Frames(2);
    EXPECT_EQ(Focused(), "none");
}

TEST_F(PadFocusTest, AVirtualControllerDrivesTheFocusThroughSdlEvents) {
    Layout();
    ASSERT_EQ(eng->controllers().AttachVirtual(), "");
    Frames(1);
    EXPECT_EQ(eng->controllers().count(), 1);
    EXPECT_EQ(Focused(), "none") << "nothing pressed yet";

    eng->controllers().SetVirtualButton(PadButton::DpadRight, true);
    Frames(1);
    EXPECT_TRUE(engine::Input::GetPadButtonDown(PadButton::DpadRight));
    EXPECT_TRUE(engine::Input::GetKeyDown(Key::Right)) << "the d-pad is also the arrow keys";
    EXPECT_EQ(engine::Input::lastDevice(), engine::InputDevice::Controller);
    EXPECT_EQ(Focused(), "B") << "the controller's focus started on A and moved right";
    eng->controllers().SetVirtualButton(PadButton::DpadRight, false);
    Frames(1);
    EXPECT_FALSE(engine::Input::GetPadButtonDown(PadButton::DpadRight));

    // The left stick steps once when pushed, not every frame it is held.
    eng->controllers().SetVirtualStick(engine::PadStick::Left, {0, -1});
    Frames(3);
    EXPECT_EQ(Focused(), "E");
    eng->controllers().SetVirtualStick(engine::PadStick::Left, {});
    Frames(1);

    Pad(PadButton::A);
    EXPECT_EQ(clicks, 1) << "A presses the focused control";
    int cancels = 0;
    events().cancelAction = [&cancels] { return ++cancels > 0; };
    Pad(PadButton::B);
    EXPECT_EQ(cancels, 1) << "B is the back key";
    events().cancelAction = nullptr;

    std::vector<PadButton> shortcuts;
    events().padShortcut = [&](PadButton b) -> engine::Selectable* {
        shortcuts.push_back(b);
        return b == PadButton::R1 ? cards["F"] : nullptr;
    };
    Pad(PadButton::R1);
    Pad(PadButton::Start);
    EXPECT_EQ(shortcuts, (std::vector<PadButton>{PadButton::R1, PadButton::Start}));
    EXPECT_EQ(clicks, 2) << "R1 pressed what it stands for";
    events().padShortcut = nullptr;

    // Unplugged: the controller closes; plugged in again, it works as before.
    eng->controllers().DetachVirtual();
    Frames(2);
    EXPECT_EQ(eng->controllers().count(), 0);
    ASSERT_EQ(eng->controllers().AttachVirtual(), "");
    Frames(1);
    EXPECT_EQ(eng->controllers().count(), 1);
    events().SetFocus(cards["A"]);
    Pad(PadButton::DpadDown);
    EXPECT_EQ(Focused(), "C");

    // Held, the d-pad repeats after a moment, as a held arrow key does.
    events().SetFocus(cards["A"]);
    eng->controllers().SetVirtualButton(PadButton::DpadDown, true);
    Frames(20);
    EXPECT_EQ(Focused(), "C") << "a third of a second: one step";
    Frames(10);
    EXPECT_EQ(Focused(), "F") << "past 0.4 s it steps again";
    eng->controllers().SetVirtualButton(PadButton::DpadDown, false);
    Frames(30);
    EXPECT_EQ(Focused(), "F");
}

TEST_F(PadFocusTest, TheRightStickScrollsTheListTheFocusIsIn) {
    widgettest::ScrollView s = widgettest::MakeScrollView(2400);
    s.scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    for (int i = 0; i < 24; ++i)
        Card(s.content, "Row" + std::to_string(i), FromTopLeft(0, 100.0f * i, 400, 100), &clicks);
    ASSERT_EQ(eng->controllers().AttachVirtual(), "");
    Frames(2);
    Key(Key::Tab);
    ASSERT_EQ(Focused(), "Row0");
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition(), 1);
    // Held down for half a second at full tilt: most of the way through the 1800 pixels of travel.
    eng->controllers().SetVirtualStick(engine::PadStick::Right, {0, -1});
    Frames(30);
    const float down = s.scroll->verticalNormalizedPosition();
    EXPECT_LT(down, 1.0f - 0.5f * eng->events().padScrollSpeed * 0.8f / 1800);
    EXPECT_GT(down, 0.0f) << "not yet at the end";
    eng->controllers().SetVirtualStick(engine::PadStick::Right, {0, 1});
    Frames(60);
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition(), 1) << "pushed up, back to the top and no further";
    eng->controllers().SetVirtualStick(engine::PadStick::Right, {});
    Frames(1);
    EXPECT_EQ(Focused(), "Row0") << "scrolling keeps the focus where it was";
}

}  // namespace
