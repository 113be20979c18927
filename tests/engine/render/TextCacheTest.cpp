// The label cache: an unchanged label is not laid out again, and a re-laid label draws its known
// glyphs from the atlas without rasterising them again.
#include "engine/render/CanvasTestSupport.h"
#include "engine/render/Font.h"

using namespace enginetest;

namespace {

// One change made to a label that has already been drawn, with what it may cost: a new layout, new
// rasterising, both or neither.
struct ChangeCase {
    const char* name;
    std::function<void(engine::Text&, SceneObject&)> change;
    bool relayout;
    bool rasterises;  // new glyphs (or a new size) reach the font
};

class TextCache : public EngineTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    engine::EngineOptions Options() override { return {.renderEveryFrame = true}; }
};

TEST_P(TextCache, RelaysOnlyWhatChanged) {
    const auto& c = GetParam();
    auto canvas = MakeCanvas();
    auto* obj = AddChild(canvas.get(), "Coins", {0, 0}, {400, 60});
    auto* label = AddLabel(obj, "金币 1200 コイン", 30);
    Frames(3);
    ASSERT_EQ(label->layoutCount(), 1u) << "three frames of an unchanged label are one layout";

    auto& fonts = engine::FontLibrary::Get();
    // Both counters are read after the label has settled, so its first layout and first glyphs are
    // not charged to the change. Only differences from here on are compared.
    const uint64_t layouts = label->layoutCount(), raster = fonts.rasterizations();
    c.change(*label, *obj);
    Frames(3);
    // Three frames follow the change, yet at most one layout is allowed: the new result must be
    // cached again after the first of them.
    EXPECT_EQ(label->layoutCount() - layouts, c.relayout ? 1u : 0u);
    // The number of new glyphs is left open, but a change that needs none must leave the counter
    // exactly where it was.
    if (c.rasterises) EXPECT_GT(fonts.rasterizations(), raster);
    else EXPECT_EQ(fonts.rasterizations(), raster);
}

// KnownGlyphs reorders the characters already drawn, so it needs a layout but no rasterising;
// FontSize and Bold keep the characters and still need new glyphs, as those differ by size and
// weight. Colour, position and scale must not cause a layout. Most properties are assigned
// directly, not through a setter, so the label has to notice them itself. The last argument turns
// each row's name into the test's name, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, TextCache,
    ::testing::Values(
        ChangeCase{"Nothing", [](engine::Text&, SceneObject&) {}, false, false},
        ChangeCase{"SameText", [](engine::Text& t, SceneObject&) { t.SetText("金币 1200 コイン"); }, false, false},
        ChangeCase{"KnownGlyphs", [](engine::Text& t, SceneObject&) { t.SetText("コイン 2100 金币"); }, true, false},
        ChangeCase{"NewGlyph", [](engine::Text& t, SceneObject&) { t.SetText("金币 1200 コイン 星"); }, true, true},
        ChangeCase{"Colour", [](engine::Text& t, SceneObject&) { t.color = {1, 0.8f, 0.2f, 1}; }, false, false},
        ChangeCase{"Moved", [](engine::Text&, SceneObject& o) { o.rect().anchoredPosition = {30, -200}; }, false, false},
        ChangeCase{"Scaled", [](engine::Text&, SceneObject& o) { o.rect().localScale = {2, 2, 1}; }, false, false},
        // Still one line wide: a box the text overflows would draw it smaller (new glyph sizes).
        ChangeCase{"Resized", [](engine::Text&, SceneObject& o) { o.rect().sizeDelta = {300, 60}; }, true, false},
        ChangeCase{"Alignment", [](engine::Text& t, SceneObject&) { t.alignment = engine::TextAnchor::UpperLeft; }, true, false},
        ChangeCase{"FontSize", [](engine::Text& t, SceneObject&) { t.fontSize = 31; }, true, true},
        ChangeCase{"Bold", [](engine::Text& t, SceneObject&) { t.bold = true; }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

class TextAtlas : public EngineTest {};

TEST_F(TextAtlas, ManyLabelsShareOneAtlas) {
    auto canvas = MakeCanvas();
    std::vector<engine::Text*> labels;
    for (int i = 0; i < 20; ++i)
        labels.push_back(AddLabel(AddChild(canvas.get(), "L" + std::to_string(i), {0, 500.0f - i * 50}, {400, 40}),
                                  "偶像 " + std::to_string(i % 10), 24));
    // This frame rasterises all that the test needs: i % 10 over 20 labels shows each digit from 0
    // to 9 twice.
    Frames(1);
    auto& fonts = engine::FontLibrary::Get();
    const uint64_t raster = fonts.rasterizations();
    for (int f = 0; f < 30; ++f) {
        // Shifts each label's digit by one per frame, so no text equals the one before: label 0
        // goes from 0 to 1 at f = 0 and is back at 0 at f = 29.
        for (size_t i = 0; i < labels.size(); ++i) labels[i]->SetText("偶像 " + std::to_string((i + f + 1) % 10));
        Frames(1);
    }
    EXPECT_EQ(fonts.rasterizations(), raster) << "digits and the two characters were all rasterised once";
    // One layout from the first frame and one for each of the 30 changed texts.
    EXPECT_EQ(labels[0]->layoutCount(), 31u);
}

}  // namespace
