// Labels in the player's language: the game's translation of their text, fitted into their box.
#include "engine/render/CanvasTestSupport.h"

using namespace enginetest;

namespace {

class TextFit : public EngineTest {
protected:
    engine::EngineOptions Options() override { return {.renderEveryFrame = true}; }
};

TEST_F(TextFit, ALabelTooLongForItsBoxShrinksToItsFloorThenWraps) {
    struct Case {
        const char* name;
        const char* text;
        engine::Vec2 box;
        bool wrap;
        // 0 leaves the label its default floor, which the check below expects to be no lower than
        // 18 for a font size of 30.
        int minFontSize;
        bool shrinks;
        int lines;
    };
    // The third row wraps although wrap is false, because even size 24 is too wide for one line.
    // The last is the reverse: wrap is true, but shrinking to one line comes first.
    const Case cases[] = {
        {"fits", "Close", {300, 50}, false, 0, false, 1},
        {"shrinks on one line", "Feedback and bug reports", {260, 50}, false, 0, true, 1},
        {"wraps at its floor", "Feedback and bug reports, and a little more", {200, 120}, false, 24, true, 3},
        {"wraps, then shrinks to the height", "Draw cards to your heart's content and collect your idols", {300, 60}, true, 0,
         true, 2},
        {"a single line taller than its box is drawn as it is", "成员", {200, 20}, true, 0, false, 1},
        {"a kana label in a button of one line shrinks before it wraps", "スライドショー", {146, 44}, true, 0, true, 1},
    };
    auto canvas = MakeCanvas();
    for (const auto& c : cases) {
        auto* obj = AddChild(canvas.get(), c.name, {0, 0}, c.box);
        auto* label = AddLabel(obj, c.text, 30);
        label->wrap = c.wrap;
        label->minFontSize = c.minFontSize;
        Frames(1);
        // Asks for the layout at the box size the label was given, so the measurements below
        // belong to the fitted text.
        const auto& laid = label->layout(c.box.x, c.box.y);
        EXPECT_EQ(label->fittedFontSize() < 30, c.shrinks) << c.name << ": " << label->fittedFontSize();
        EXPECT_GE(label->fittedFontSize(), c.minFontSize > 0 ? c.minFontSize : 18) << c.name;
        EXPECT_EQ(laid.lines, c.lines) << c.name;
        EXPECT_LE(laid.width, c.box.x + 0.5f) << c.name;
        // A single line may be taller than its box, as in the row 20 units high that keeps its
        // size of 30, so the height is checked only for wrapped text.
        if (c.lines > 1) EXPECT_LE(laid.height, c.box.y + 0.5f) << c.name;
    }
}

TEST_F(TextFit, LabelsShowTheGamesTranslationOfTheirText) {
    auto canvas = MakeCanvas();
    auto* label = AddLabel(AddChild(canvas.get(), "Label", {0, 0}, {300, 50}), "关闭", 30);
    EXPECT_EQ(label->shown(), "关闭");  // nothing installed: the text as it is
    std::string language = "English";
    // The translator reads language by reference, so assigning to it changes the answers without
    // the engine being told. Texts it does not know come back unchanged.
    eng->SetTextTranslator([&](const std::string& text) {
        return text == "关闭" ? (language == "English" ? "Close" : "閉じる") : text;
    });
    // The label had already shown its source text; installing a translator must replace that
    // without a separate notice.
    EXPECT_EQ(label->shown(), "Close");
    EXPECT_EQ(label->text, "关闭");  // the source stays what code and scripts read
    language = "Japanese";
    EXPECT_EQ(label->shown(), "Close");  // kept until the translations are said to have changed
    eng->TextTranslationsChanged();
    EXPECT_EQ(label->shown(), "閉じる");
    // Turning this off brings back the source text at once, though a translation is still
    // available.
    label->localize = false;
    EXPECT_EQ(label->shown(), "关闭");
}

}  // namespace
