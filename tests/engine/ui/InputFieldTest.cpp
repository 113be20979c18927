// Text fields: selected by a tap, typing with the content rules and the length limit, editing keys and
// selection, the clipboard, IME composition, and the change and end-of-edit events.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFixture.h"

using engine::InputField;
using engine::Key;
using engine::Vec2;
using widgettest::Child;

namespace {

// Exercises one text field from end to end: taps and key events go in through the frame loop, and
// the tests compare the stored text, the text drawn by the label, the caret and the recorded
// events. The stored and drawn texts are checked apart because they differ during composition and
// when a long entry is cut to fit. The fixture builds the field and its listeners before each
// test, and a test must select the field before typing reaches it.
class InputFieldTest : public widgettest::WidgetTest {
protected:
    // A 400 x 64 field in the middle of the canvas with its label and placeholder.
    void SetUp() override {
        WidgetTest::SetUp();
        engine::SceneObject* canvas = widgettest::Canvas();
        engine::SceneObject* obj = Child(canvas, "Name", widgettest::Centred({400, 64}));
        obj->AddComponent<engine::Image>();
        field = obj->AddComponent<InputField>();
        engine::RectTransform inset = widgettest::Filling();
        // Shrinks the filling rectangle to 380 x 56 inside the 400 x 64 frame. The text box then
        // starts at x 130 on screen and the frame at 120, which is why later taps at x 125 hit the
        // field but fall left of its text.
        inset.sizeDelta = {-20, -8};
        label = Child(obj, "Text", inset)->AddComponent<engine::Text>();
        label->alignment = engine::TextAnchor::MiddleLeft;
        label->color = engine::Color::Black();
        placeholder = Child(obj, "Placeholder", inset)->AddComponent<engine::Text>();
        placeholder->text = "请输入名字";
        field->textComponent = label->handleAs<engine::Text>();
        field->placeholder = placeholder->handleAs<engine::Graphic>();
        // Both listeners write into the fixture's vectors through this and stay connected for the
        // whole test, so changes and ends hold every report in order.
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); }).Release();
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); }).Release();
        Frames(1);
    }
    // Taps the centre of the canvas, where the field sits. On a field already being edited the
    // same tap would place the caret instead.
    void Select() { Tap({320, 568}); }

    InputField* field = nullptr;
    engine::Text* label = nullptr;
    engine::Text* placeholder = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TapSelectsTheFieldAndTypedTextReplacesThePlaceholder) {
    Type("ignored");
    EXPECT_EQ(field->text(), "") << "an unselected field takes no text";
    EXPECT_TRUE(placeholder->enabled());

    Select();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(eng->events().selected(), field->sceneObject());
    Type("Aoi");
    Type(" 葵");
    EXPECT_EQ(field->text(), "Aoi 葵");
    EXPECT_EQ(label->text, "Aoi 葵");
    EXPECT_FALSE(placeholder->enabled());
    // Each Type call arrives as one change that carries the whole new text, not just the added
    // part.
    EXPECT_EQ(changes, (std::vector<std::string>{"Aoi", "Aoi 葵"}));
    EXPECT_EQ(field->caretPosition(), 5) << "the caret counts characters, not bytes";
}

// A press elsewhere gives up the field; a press whose own action selects a field (a menu entry that
// opens a name prompt as the finger goes down) leaves that field selected, ready for typing.
TEST_F(InputFieldTest, APressThatSelectsAFieldLeavesItSelected) {
    // Activates the field while the press is still being handled. The press first takes the
    // selection from the field, so the activation has to come after that to last.
    struct Opener : engine::Component, engine::IPointerDownHandler {
        InputField* field = nullptr;
        void OnPointerDown(engine::PointerEvent&) override { field->ActivateInputField(); }
    };
    engine::SceneObject* entry = Child(field->sceneObject()->parent(), "Entry", widgettest::Centred({200, 60}, {0, -300}));
    entry->AddComponent<engine::Image>();
    entry->AddComponent<Opener>()->field = field;
    // The entry sits 300 below the centre, and screen y runs upwards: 568 - 300 = 268.
    const Vec2 entryAt{320, 268};
    Frames(1);

    Select();
    Tap(entryAt);
    EXPECT_TRUE(field->isFocused()) << "the press re-selected the field it had given up";
    // Starts the second tap from an unfocused field, so both ways into the press are covered.
    field->DeactivateInputField();
    Tap(entryAt);
    EXPECT_TRUE(field->isFocused());
    Type("葵");
    EXPECT_EQ(field->text(), "葵");
    // This point lies outside both the field and the entry, so no handler selects anything again.
    Tap({40, 100});
    EXPECT_FALSE(field->isFocused()) << "a press on nothing still gives up the field";
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterWhatIsTyped) {
    struct Case { const char* name; InputField::ContentType type; int limit; const char* typed; const char* kept; };
    // A limit of 0 means no limit. In "-12a3-4.5" the first minus leads and stays, while the
    // letter, the second minus and the point are dropped, leaving "-12345". Some literals are
    // split after a hex escape because a following b or c would be read as another hex digit. Text
    // that is not valid UTF-8 is refused whole, so even the plain a and b around the bad bytes are
    // lost.
    const Case cases[] = {
        {"limit in characters", InputField::ContentType::Standard, 3, "偶像卡牌", "偶像卡"},
        {"limit with latin", InputField::ContentType::Standard, 5, "lumirose", "lumir"},
        {"integer keeps digits and a leading sign", InputField::ContentType::IntegerNumber, 0, "-12a3-4.5", "-12345"},
        {"integer with a limit", InputField::ContentType::IntegerNumber, 4, "20240601", "2024"},
        {"alphanumeric drops the rest", InputField::ContentType::Alphanumeric, 0, "a b_c9!字", "abc9"},
        {"control characters never enter", InputField::ContentType::Standard, 0, "a\tb\x01" "c", "abc"},
        {"nor C1 controls and separators", InputField::ContentType::Standard, 0, "a\xC2\x85" "b\xE2\x80\xA8" "c", "abc"},
        {"text that is not UTF-8 goes in not at all", InputField::ContentType::Standard, 0, "a\xED\xA0\x80" "b", ""},
        {"nor does a code point above U+10FFFF", InputField::ContentType::Standard, 0, "\xF4\x90\x80\x80", ""},
    };
    Select();
    for (const auto& c : cases) {
        // Emptied before each case so that earlier text does not count towards the new limit; the
        // field stays selected throughout.
        field->SetText("");
        field->contentType = c.type;
        field->characterLimit = c.limit;
        Type(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.name;
    }
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 0;
    field->SetText("42");
    // The call finds the fixture's Key method, while the name before :: can only be a type or
    // namespace and so finds the engine's enum.
    Key(Key::Home);
    Type("7");
    EXPECT_EQ(field->text(), "742");
    field->SetText("-5");
    Key(Key::Home);
    Type("9");
    EXPECT_EQ(field->text(), "-5") << "nothing goes in front of the sign";
}

TEST_F(InputFieldTest, EditingKeysMoveTheCaretAndDelete) {
    Select();
    Type("abcd");
    // The caret goes from 4 to 2, so Backspace removes b and leaves it at 1, and Delete then
    // removes c without moving it.
    Key(Key::Left);
    Key(Key::Left);
    Key(Key::Backspace);
    EXPECT_EQ(field->text(), "acd");
    EXPECT_EQ(field->caretPosition(), 1);
    Key(Key::Delete);
    EXPECT_EQ(field->text(), "ad");
    Key(Key::Home);
    Key(Key::Backspace);
    EXPECT_EQ(field->text(), "ad") << "backspace at the start does nothing";
    Type("x");
    // The text is "xad" here; Delete at its end removes nothing, so y is simply appended.
    Key(Key::End);
    Key(Key::Delete);
    Type("y");
    EXPECT_EQ(field->text(), "xady");
    EXPECT_EQ(changes.back(), "xady");
    size_t before = changes.size();
    Key(Key::Left);
    Key(Key::Right);
    EXPECT_EQ(changes.size(), before) << "moving the caret is not a change";
}

TEST_F(InputFieldTest, SelectionIsReplacedByTypingAndGoesThroughTheClipboard) {
    Select();
    Type("idol card");
    // Four steps left with Shift held stretch the selection from 9 back to 5, which covers "card".
    Chord(SDLK_LEFT, KMOD_LSHIFT);
    Chord(SDLK_LEFT, KMOD_LSHIFT);
    Chord(SDLK_LEFT, KMOD_LSHIFT);
    Chord(SDLK_LEFT, KMOD_LSHIFT);
    EXPECT_EQ(field->selectedText(), "card");
    Type("star");
    EXPECT_EQ(field->text(), "idol star");

    Chord(SDLK_a, KMOD_LCTRL);
    EXPECT_EQ(field->selectedText(), "idol star");
    Chord(SDLK_c, KMOD_LCTRL);
    // SDL hands over a copy that the caller must release with SDL_free.
    char* clip = SDL_GetClipboardText();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, "idol star");
    SDL_free(clip);

    Chord(SDLK_x, KMOD_LCTRL);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());
    // Each paste leaves the caret after the pasted text, so the second copy follows the first.
    Chord(SDLK_v, KMOD_LCTRL);
    Chord(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->text(), "idol staridol star");

    ASSERT_EQ(SDL_SetClipboardText("two\nlines"), 0);
    // The field already holds 18 characters, so a limit of 21 leaves room for just "two".
    field->characterLimit = 21;
    Chord(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->text(), "idol staridol startwo") << "the paste keeps to one line and to the limit";
}

TEST_F(InputFieldTest, CompositionShowsAtTheCaretUntilCommitted) {
    Select();
    Type("ab");
    // Puts the caret between a and b, so text shown at the caret can be told from text added at
    // the end.
    Key(Key::Left);
    NextFrameInput([] { engine::Input::HandleEvent(widgettest::CompositionEvent("ni")); });
    Frames(1);
    EXPECT_EQ(field->text(), "ab") << "the composition is not yet part of the text";
    EXPECT_EQ(label->text, "anib") << "it is shown at the caret";
    auto geometry = field->caretGeometry({0, 0, 380, 56});
    EXPECT_TRUE(geometry.composition);
    EXPECT_GT(geometry.underline.w, 0);

    NextFrameInput([] { engine::Input::HandleEvent(widgettest::CommitEvent("你")); });
    Frames(1);
    // The commit replaces the composition: "ni" leaves the label and only the committed character
    // enters the text.
    EXPECT_EQ(field->text(), "a你b");
    EXPECT_EQ(label->text, "a你b");
    EXPECT_FALSE(field->caretGeometry({0, 0, 380, 56}).composition);
}

TEST_F(InputFieldTest, EnterSubmitsAndTappingElsewhereEndsTheEdit) {
    Select();
    Type("1234");
    Key(Key::Enter);
    EXPECT_EQ(ends, (std::vector<std::string>{"1234"}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(eng->events().selected(), nullptr);
    Type("5");
    EXPECT_EQ(field->text(), "1234") << "typing after submitting goes nowhere";

    // Selecting again puts the caret after the old text, so the 5 makes "12345".
    Select();
    Type("5");
    Tap({320, 100});
    EXPECT_EQ(ends, (std::vector<std::string>{"1234", "12345"}));
    Frames(3);
    EXPECT_EQ(ends.size(), 2u) << "an edit ends once";

    Select();
    field->sceneObject()->parent()->SetActive(false);
    // No frame runs between the hiding and these checks, so the edit must end within SetActive
    // itself.
    EXPECT_EQ(ends.size(), 3u) << "hiding the dialog ends the edit";
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(eng->events().selected(), nullptr);
}

TEST_F(InputFieldTest, TapPlacesTheCaretAndTheCaretBlinks) {
    Select();
    Type("abcdef");
    Tap({125, 568});  // inside the frame, left of the text box
    EXPECT_EQ(field->caretPosition(), 0);
    std::vector<bool> lit;
    // Ninety frames are about a second and a half, long enough to catch the caret in its dark
    // phase.
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        lit.push_back(field->caretVisible());
    }
    EXPECT_TRUE(lit.front()) << "the caret shows at once after it moved";
    EXPECT_NE(std::find(lit.begin(), lit.end(), false), lit.end()) << "and then blinks";
}

// A field that gains focus, by a tap or because a prompt focused it, keeps its caret after the old
// text, so what the player types goes at the end; only a later tap places the caret.
TEST_F(InputFieldTest, GainingFocusPutsTheCaretAtTheEnd) {
    struct Case {
        const char* how;
        bool focusedByCode;
    };
    for (const Case& c : {Case{"tapped", false}, Case{"focused by a prompt, then tapped", true}}) {
        SCOPED_TRACE(c.how);
        // The second case would otherwise start with the field still focused from the first, and
        // nothing would gain focus.
        field->DeactivateInputField();
        field->SetText("abcdef");
        if (c.focusedByCode) field->ActivateInputField();
        Tap({125, 568});  // left of the text box: a placing tap would put the caret at 0
        EXPECT_TRUE(field->isFocused());
        // In the prompt case the field already has focus when tapped, yet this first tap must not
        // place the caret; the second one below does.
        EXPECT_EQ(field->caretPosition(), 6);
        Type("g");
        EXPECT_EQ(field->text(), "abcdefg");
        Tap({125, 568});
        EXPECT_EQ(field->caretPosition(), 0) << "a tap on a field being edited places the caret";
    }
}

TEST_F(InputFieldTest, LongEntriesShowThePartAroundTheCaret) {
    Select();
    std::string digits;
    for (int i = 0; i < 6; ++i) digits += "0123456789";
    Type(digits);
    // A reference, not a copy: it follows the label, so the checks on the end of the text must
    // come before Home changes what is shown.
    const std::string& shown = label->text;
    EXPECT_LT(shown.size(), digits.size()) << "sixty digits do not fit in 380 units";
    EXPECT_GT(shown.size(), 10u);
    EXPECT_TRUE(digits.ends_with(shown)) << "the end is shown while typing there: " << shown;
    // Caret geometry is measured in the box passed in, so a box at the origin with the label's
    // size makes box.w the right edge.
    engine::Rect box{0, 0, label->sceneObject()->size().x, label->sceneObject()->size().y};
    EXPECT_LE(field->caretGeometry(box).caretRect.x, box.w) << "the caret stays inside";

    Key(Key::Home);
    EXPECT_TRUE(digits.starts_with(label->text)) << "and the start after Home: " << label->text;
    // The caret is centred on its position, so at the start of the text its rectangle begins half
    // a caret width left of zero.
    EXPECT_NEAR(field->caretGeometry(box).caretRect.x, -field->caretWidth / 2, 0.01f);

    // Selecting everything first lets the typed word replace all sixty digits at once.
    Chord(SDLK_a, KMOD_LCTRL);
    Type("short");
    EXPECT_EQ(label->text, "short") << "a short entry shows whole again";
}

}  // namespace
