// Layout groups and fitters: where a fixed-column grid puts its cells, rows and columns with spacing,
// alignment and expansion, inactive children left out, and content that grows with its rows.
#include <string>
#include <vector>

#include "engine/core/ObjectLoader.h"
#include "engine/core/World.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFixture.h"

using engine::ContentSizeFitter;
using engine::GridLayoutGroup;
using engine::Rect;
using engine::SceneObject;
using engine::TextAnchor;
using engine::VerticalLayoutGroup;
using widgettest::Child;
using widgettest::FromTopLeft;

namespace {

// Each test builds its panel, sets public fields on the layout components, then runs a frame so
// the layout pass can act before rectangles are read. Reading a rectangle before Frames would show
// the sizes given to Child, not the laid out ones.
class LayoutTest : public widgettest::WidgetTest {
protected:
    // A 400 x 800 panel in the canvas's top-left corner: x 0..400, y 336..1136.
    SceneObject* Panel() { return Child(widgettest::Canvas(), "Panel", FromTopLeft(0, 0, 400, 800)); }
    // The position is always the parent's corner, so children start stacked on one another and any
    // spread seen in a test comes from the layout group. The size matters only along an axis where
    // the group leaves the child's own size alone.
    static SceneObject* Item(SceneObject* parent, int i, float w = 50, float h = 50) {
        return Child(parent, "Item" + std::to_string(i), FromTopLeft(0, 0, w, h));
    }
    // A child's rectangle as (x, yDown, w, h) from the panel's top-left corner.
    static Rect FromPanelTop(SceneObject* child) {
        // Screen rectangles have y growing upwards from the lower edge, while the expected values
        // count down from the top. A child with y 1016 and height 100 has its top at 1116, so it
        // comes out as 1136 - 1116 = 20. This equals the distance from the panel's top only
        // because the panel touches the canvas's top edge.
        Rect r = child->screenRect();
        return {r.x, engine::kCanvasHeight - (r.y + r.h), r.w, r.h};
    }
};

// The tolerance of 0.01 absorbs float rounding in the canvas arithmetic, and the label tells which
// case or cell failed, since many calls share one loop line.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.w, want.w, 0.01f) << what;
    EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

TEST_F(LayoutTest, ThreeColumnGridPlacesCellsRowByRowFromTheUpperLeft) {
    SceneObject* panel = Panel();
    auto* grid = panel->AddComponent<GridLayoutGroup>();
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->cellSize = {100, 120};
    grid->spacing = {15, 10};
    // The order is left, right, top, bottom: the expected cells start at x 10 and y 20, and the 5
    // shows up only at the end of the preferred height.
    grid->padding = {10, 10, 20, 5};
    std::vector<SceneObject*> cells;
    // The children's own 33 x 33 differs from the 100 x 120 cell, so a grid that only moved its
    // children without resizing them would fail.
    for (int i = 0; i < 7; ++i) cells.push_back(Item(panel, i, 33, 33));
    Frames(1);

    // index → (x, yDown, w, h) from the panel's top-left corner
    const Rect expected[] = {{10, 20, 100, 120},  {125, 20, 100, 120},  {240, 20, 100, 120},
                             {10, 150, 100, 120}, {125, 150, 100, 120}, {240, 150, 100, 120},
                             {10, 280, 100, 120}};
    // Columns step by 100 + 15 = 115, giving x 10, 125 and 240. Rows step by 120 + 10 = 130,
    // giving y 20, 150 and 280. The seventh cell opens a third row alone.
    for (int i = 0; i < 7; ++i) ExpectRect(FromPanelTop(cells[i]), expected[i], "cell " + std::to_string(i));
    // Three rows need only two gaps: 20 + 360 + 20 + 5 = 405. The lone cell in the last row counts
    // as a full row.
    EXPECT_FLOAT_EQ(grid->PreferredSize(*panel).y, 20 + 3 * 120 + 2 * 10 + 5);
    EXPECT_FLOAT_EQ(grid->PreferredSize(*panel).x, 10 + 3 * 100 + 2 * 15 + 10);
}

TEST_F(LayoutTest, GridLeavesOutInactiveChildrenAndHonoursAlignmentAndCorner) {
    SceneObject* panel = Panel();
    auto* grid = panel->AddComponent<GridLayoutGroup>();
    grid->constraintCount = 3;
    grid->cellSize = {100, 100};
    grid->spacing = {15, 10};
    grid->padding = {10, 10, 0, 0};
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Item(panel, i));
    // With index 1 switched off, the active children are 0, 2, 3 and 4. Child 4 is therefore the
    // fourth in the grid and starts row two, where it would have been in the middle column had the
    // inactive one kept its cell.
    cells[1]->SetActive(false);

    struct Case { const char* name; TextAnchor align; GridLayoutGroup::Corner corner; Rect first, last; };
    // Three columns take 330 of the 380 inside the padding.
    const Case cases[] = {
        {"upper left", TextAnchor::UpperLeft, GridLayoutGroup::Corner::UpperLeft, {10, 0, 100, 100}, {10, 110, 100, 100}},
        {"upper centre", TextAnchor::UpperCenter, GridLayoutGroup::Corner::UpperLeft, {35, 0, 100, 100}, {35, 110, 100, 100}},
        {"from the upper right", TextAnchor::UpperLeft, GridLayoutGroup::Corner::UpperRight, {240, 0, 100, 100}, {240, 110, 100, 100}},
        {"from the lower left", TextAnchor::UpperLeft, GridLayoutGroup::Corner::LowerLeft, {10, 110, 100, 100}, {10, 0, 100, 100}},
    };
    // The spare width is 380 - 330 = 50, so centring shifts the block by 25, from x 10 to 35.
    // Starting at the upper right puts the first cell in the third column, 10 + 2 * 115 = 240.
    // Starting at the lower left swaps the rows within the block, which itself stays at the top:
    // the first row lands at y 110 and the second at 0.
    for (const auto& c : cases) {
        grid->childAlignment = c.align;
        grid->startCorner = c.corner;
        // The same panel serves all cases, so each change of alignment or corner needs a new frame
        // before the cells are measured.
        Frames(1);
        ExpectRect(FromPanelTop(cells[0]), c.first, std::string(c.name) + ": first cell");
        // Four active children: the fourth one opens the second row.
        ExpectRect(FromPanelTop(cells[4]), c.last, std::string(c.name) + ": fourth active cell");
    }
}

TEST_F(LayoutTest, VerticalLayoutStacksActiveChildrenWithSpacing) {
    SceneObject* panel = Panel();
    auto* column = panel->AddComponent<VerticalLayoutGroup>();
    column->padding = {10, 20, 15, 0};
    column->spacing = 5;
    // Without this the rows would be offered shares of the panel's spare height, and the expected
    // positions, which pack the rows from the top, would not hold.
    column->childForceExpandHeight = false;
    column->childControlWidth = true;  // every row as wide as the column
    const float heights[] = {50, 80, 30, 60};
    std::vector<SceneObject*> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(Item(panel, i, 120, heights[i]));
    rows[2]->SetActive(false);
    Frames(1);

    // The width is 400 - 10 - 20 = 370, whatever the child's own 120. Going down, row 1 starts at
    // 15 + 50 + 5 = 70 and row 3 at 70 + 80 + 5 = 155.
    ExpectRect(FromPanelTop(rows[0]), {10, 15, 370, 50}, "row 0");
    ExpectRect(FromPanelTop(rows[1]), {10, 70, 370, 80}, "row 1");
    ExpectRect(FromPanelTop(rows[3]), {10, 155, 370, 60}, "row 3 follows row 1: the inactive row takes no room");
    EXPECT_FLOAT_EQ(column->PreferredSize(*panel).y, 15 + 50 + 5 + 80 + 5 + 60);

    // Switching row 2 back on must cause a new layout by itself. It takes its old place by child
    // order, pushing row 3 down by its height and one gap: 155 + 30 + 5 = 190.
    rows[2]->SetActive(true);
    Frames(1);
    ExpectRect(FromPanelTop(rows[3]), {10, 190, 370, 60}, "row 3 after row 2 came back");
}

TEST_F(LayoutTest, RowsShareFreeSpaceOrAlignAsABlock) {
    struct Case {
        const char* name;
        bool expand, control;
        TextAnchor align;
        Rect first, second;
    };
    // Two 100-wide children in a 400-wide row with 20 spacing: 180 is free.
    const Case cases[] = {
        {"packed left", false, false, TextAnchor::UpperLeft, {0, 0, 100, 40}, {120, 0, 100, 40}},
        {"packed in the middle", false, false, TextAnchor::MiddleCenter, {90, 380, 100, 40}, {210, 380, 100, 40}},
        {"slots shared, sizes kept", true, false, TextAnchor::UpperLeft, {0, 0, 100, 40}, {210, 0, 100, 40}},
        {"slots shared and filled", true, true, TextAnchor::UpperLeft, {0, 0, 190, 40}, {210, 0, 190, 40}},
    };
    // Packed, the pair is 100 + 20 + 100 = 220 wide, so the middle case starts at 180 / 2 = 90,
    // and (800 - 40) / 2 = 380 down. With expansion each slot is (400 - 20) / 2 = 190 wide, so the
    // second starts at 190 + 20 = 210. Only when the group also controls the width does the child
    // fill its slot.
    for (const auto& c : cases) {
        SceneObject* panel = Panel();
        auto* row = panel->AddComponent<engine::HorizontalLayoutGroup>();
        row->spacing = 20;
        row->childForceExpandWidth = c.expand;
        row->childControlWidth = c.control;
        row->childForceExpandHeight = false;
        row->childAlignment = c.align;
        SceneObject* a = Item(panel, 0, 100, 40);
        SceneObject* b = Item(panel, 1, 100, 40);
        Frames(1);
        ExpectRect(FromPanelTop(a), c.first, std::string(c.name) + ": first");
        ExpectRect(FromPanelTop(b), c.second, std::string(c.name) + ": second");
        // The panel's parent is the canvas, so this removes the whole tree and the next case lays
        // out a new panel with no leftover children.
        panel->parent()->Destroy();
    }
}

TEST_F(LayoutTest, FitterGrowsScrollContentWithItsRows) {
    // The content starts only 10 high, far less than its rows need, so the height checked below
    // can come only from the fitter.
    widgettest::ScrollView s = widgettest::MakeScrollView(10);
    auto* column = s.content->AddComponent<VerticalLayoutGroup>();
    column->padding = {0, 0, 20, 20};
    column->spacing = 10;
    column->childForceExpandHeight = false;
    auto* fitter = s.content->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i) Item(s.content, i, 400, 100);
    Frames(1);
    EXPECT_FLOAT_EQ(s.content->size().y, 20 + 5 * 100 + 4 * 10 + 20);
    EXPECT_FLOAT_EQ(s.content->size().x, 400) << "the width stays with the anchors";

    // A sixth row adds its height and one more gap: 580 + 100 + 10 = 690.
    Item(s.content, 5, 400, 100);
    Frames(1);
    EXPECT_FLOAT_EQ(s.content->size().y, 690);
    EXPECT_NEAR(FromPanelTop(s.content->child(0)).y, engine::kCanvasHeight - widgettest::ScrollView::kTop + 20, 0.01f)
        << "rows grow downwards: the first stays under the top padding";
    // Position 0 is the bottom of the list. The view is 600 high, so content of 690 can move by
    // 90, which shows that the scroll view works with the fitted height and not the initial one.
    s.scroll->setVerticalNormalizedPosition(0);
    EXPECT_NEAR(s.content->rect().anchoredPosition.y, 90, 0.01f) << "the scroll view sees the taller content";
}

TEST_F(LayoutTest, FitterSizesALabelToItsText) {
    SceneObject* panel = Panel();
    SceneObject* label = Child(panel, "Label", FromTopLeft(0, 0, 200, 10));
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 24;
    text->text = "短";
    auto* fitter = label->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Frames(1);
    float oneLine = label->size().y;
    EXPECT_GT(oneLine, 20);
    EXPECT_FLOAT_EQ(label->size().x, 200);

    // The text contains no spaces, so wrapping has to break between characters. The factor 2.5
    // asks for at least three lines without relying on exact line spacing.
    text->text = "一行放不下这么多偶像的名字，所以它会换成好几行来显示";
    Frames(1);
    EXPECT_GT(label->size().y, 2.5f * oneLine) << "a long text wraps and the label grows";
    EXPECT_FLOAT_EQ(label->size().y, text->preferredHeight());

    // Once the width is fitted too, it shrinks from 200 to the short text. The height needs no
    // check here because only the horizontal axis changed mode.
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    text->text = "Lv10";
    Frames(1);
    EXPECT_NEAR(label->size().x, text->preferredWidth(), 0.01f);
    EXPECT_LT(label->size().x, 200);
}

TEST_F(LayoutTest, LayoutsAndFittersLoadFromData) {
    auto scene = nlohmann::json::parse(R"({
      "name": "GridScene",
      "roots": [{
        "name": "Canvas", "rect": {"anchor": "stretch"},
        "children": [{
          "name": "Content", "rect": {"anchor": "topStretch", "size": [0, 0]},
          "components": [
            {"type": "GridLayoutGroup", "cellSize": [180, 220], "spacing": [10, 12], "padding": [20, 20, 16, 16],
             "constraint": "FixedColumnCount", "constraintCount": 3, "childAlignment": "UpperCenter"},
            {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}
          ],
          "children": [{"name": "A", "rect": {"size": [1, 1]}}, {"name": "B"}, {"name": "C"}, {"name": "D"}]
        }]
      }]
    })");
    std::string error;
    ASSERT_TRUE(engine::ObjectLoader::BuildScene(scene, "GridScene.json", world(), &error)) << error;
    Frames(1);
    SceneObject* content = world().FindByPath("Canvas/Content");
    ASSERT_NE(content, nullptr);
    // Four children in three columns make two rows, so the height declared as 0 in the data
    // becomes 16 + 220 + 12 + 220 + 16 = 484.
    EXPECT_FLOAT_EQ(content->size().y, 16 + 220 + 12 + 220 + 16);
    // 3 × 180 + 2 × 10 = 560 of the 600 inside the padding, centred.
    EXPECT_NEAR(content->Find("A")->screenRect().x, 40, 0.01f);
    // D is the fourth child and starts the second row, so it shares A's x: 20 of padding plus half
    // of the 40 left over.
    EXPECT_NEAR(content->Find("D")->screenRect().x, 40, 0.01f);

    // The assignment copies the JSON, so only the copy gets the unknown constraint name. The load
    // has to fail and name the offending key instead of falling back to a default.
    auto bad = scene;
    bad["roots"][0]["children"][0]["components"][0]["constraint"] = "ThreeColumns";
    EXPECT_FALSE(engine::ObjectLoader::BuildScene(bad, "Bad.json", world(), &error));
    EXPECT_NE(error.find("constraint"), std::string::npos) << error;
}

}  // namespace
