// Headless rendering, checked on the pixels of real screenshots: Chinese, Japanese and Latin labels,
// colour, tint and alpha, sliced borders, and drawing order.
#include "engine/render/CanvasTestSupport.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

using namespace enginetest;
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

class Render : public EngineTest {
protected:
    // Draws one frame and returns its screenshot.
    std::unique_ptr<Screenshot> Shoot() {
        // Numbered, so a test that takes several shots gets a file of its own for each.
        auto file = data / ("shot" + std::to_string(shots++) + ".png");
        bool ok = false;
        // The callback writes to a local by reference, so it has to run during the single frame
        // below, before Shoot returns. If it has not run by then, ok is still false and the check
        // fails.
        eng->RequestScreenshot(file, [&](bool done) { ok = done; });
        Frames(1);
        EXPECT_TRUE(ok);
        auto shot = std::make_unique<Screenshot>(file);
        EXPECT_TRUE(shot->ok());
        return shot;
    }
    // Canvas rectangle of an object centred at pos with the given size.
    static Rect Box(Vec2 pos, Vec2 size) {
        // Objects are placed from the canvas centre, while screenshots are read from the
        // bottom-left corner. A 520 x 80 label at {0, 300} becomes x 320 - 260 = 60 and y 568 +
        // 300 - 40 = 828.
        return {engine::kCanvasWidth / 2 + pos.x - size.x / 2, engine::kCanvasHeight / 2 + pos.y - size.y / 2, size.x, size.y};
    }
    int shots = 0;
};

// The colour the tests expect wherever nothing is drawn on a canvas made without a colour.
const Rgb kBlack{0, 0, 0};

TEST_F(Render, ScreenshotIsTheWholePortraitCanvas) {
    auto canvas = MakeCanvas(Color{0.2f, 0.4f, 0.6f, 1});
    auto shot = Shoot();
    EXPECT_EQ(shot->width(), 640);
    EXPECT_EQ(shot->height(), 1136);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153. The two points lie at opposite corners, so the
    // backdrop must reach across the whole picture.
    EXPECT_TRUE(Near(shot->At(1, 1), Rgb{51, 102, 153}));
    EXPECT_TRUE(Near(shot->At(639, 1135), Rgb{51, 102, 153}));
}

TEST_F(Render, ChineseJapaneseAndLatinLabelsDrawTheirGlyphs) {
    auto& fonts = engine::FontLibrary::Get();
    ASSERT_TRUE(fonts.ready());
    // Pins the font file as well as its glyphs, and prints the path when another one was loaded.
    EXPECT_NE(fonts.file().find("NotoSansCJK"), std::string::npos) << fonts.file();
    for (uint32_t cp : {U'偶', U'像', U'あ', U'ア', U'A', U'z', U'！'}) EXPECT_TRUE(fonts.HasGlyph(cp)) << cp;
    EXPECT_FALSE(fonts.HasGlyph(0x10FFFD)) << "the check can fail: a private-use code point has no glyph";

    auto canvas = MakeCanvas();
    struct Label { const char* text; Vec2 pos; };
    const Label labels[] = {{"偶像卡牌", {0, 300}}, {"アイドル", {0, 100}}, {"Idol cards", {0, -100}},
                            {"收集 あつめる Collect", {0, -300}}};
    const Vec2 size{520, 80};
    for (auto& l : labels) AddLabel(AddChild(canvas.get(), l.text, l.pos, size), l.text, 40);
    auto shot = Shoot();

    int inside = 0;
    for (auto& l : labels) {
        // 400 is under one per cent of the 41600 pixels in the box, enough to catch a label that
        // draws nothing or next to nothing.
        int n = shot->CountNot(Box(l.pos, size), kBlack);
        EXPECT_GT(n, 400) << l.text << " shows too few glyph pixels";
        inside += n;
    }
    // The boxes are 80 tall and 200 apart, so no pixel is counted twice, and the sum equals the
    // whole canvas only if every drawn pixel lies in some box.
    EXPECT_EQ(shot->CountNot({0, 0, 640, 1136}, kBlack), inside) << "nothing is drawn outside the labels";
}

TEST_F(Render, GlyphsAddedToAPageAlreadyOnScreenShowAsAWholeNewCopyWould) {
    // The second label's glyphs go onto the glyph page the first one already drew from, and only that
    // part of the renderer's copy is updated: the frame must equal one drawn from a whole new copy.
    auto canvas = MakeCanvas(Color{0.1f, 0.2f, 0.3f, 1});
    const Vec2 size{560, 90};
    AddLabel(AddChild(canvas.get(), "First", {0, 200}, size), "偶像卡牌", 37, Color{1, 0.8f, 0.3f, 1});
    (void)Shoot();
    // The shot before this one is thrown away. It is taken so that the page has been drawn from
    // before these glyphs join it; without it both labels would arrive together and the partial
    // update would go untested.
    AddLabel(AddChild(canvas.get(), "Second", {0, -200}, size), "星光闪耀 Lumi", 37, Color{0.4f, 1, 0.8f, 1});
    auto inPlace = Shoot();
    // The backdrop in bytes: 0.1, 0.2 and 0.3 of 255 give 25.5, 51 and 76.5, rounded to 26, 51 and
    // 77.
    const Rgb backdrop{26, 51, 77};
    EXPECT_GT(inPlace->CountNot(Box({0, -200}, size), backdrop), 400) << "the new glyphs show";

    // The size matches the labels, so this finds the glyph the second label uses, and through it
    // the page to mark.
    auto* glyph = engine::FontLibrary::Get().Glyph(U'星', 37, false);
    ASSERT_TRUE(glyph && glyph->page);
    // The scene is not touched between the two shots, so any differing pixel comes from how the
    // page was copied.
    glyph->page->MarkDirty();
    auto whole = Shoot();
    int differ = 0;
    // Adding 0.5 reads each pixel at its centre. The comparison is exact, with no tolerance.
    for (int y = 0; y < whole->height(); ++y)
        for (int x = 0; x < whole->width(); ++x)
            if (!(inPlace->At(x + 0.5f, y + 0.5f) == whole->At(x + 0.5f, y + 0.5f))) ++differ;
    EXPECT_EQ(differ, 0);
}

struct ColourCase {
    const char* name;
    // The two are multiplied channel by channel, alpha included, and the result is blended over
    // black.
    Color color, tint;
    bool textured;  // drawn with a red picture instead of no sprite
    Rgb expect;
};

class Colours : public Render, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(Colours, ShowInThePixels) {
    const auto& c = GetParam();
    auto canvas = MakeCanvas();
    auto* img = AddImage(AddChild(canvas.get(), "Swatch", {0, 0}, {200, 200}), c.color);
    img->tint = c.tint;
    if (c.textured) img->sprite = WholeSprite(MakeTexture(8, 8, [](int, int) { return Color{1, 0, 0, 1}; }));
    auto shot = Shoot();
    EXPECT_TRUE(Near(shot->At(320, 568), c.expect)) << shot->At(320, 568) << " expected " << c.expect;
    // The swatch spans y 468 to 668, so this point below it must still be untouched black.
    EXPECT_EQ(shot->At(320, 300), kBlack);
}

// Over black, alpha simply scales the colour. HalfAlpha gives 255 x 0.5 = 127.5, rounded to 128;
// TintAlpha gives 255 x 0.25 = 63.75, rounded to 64. ColourTimesTint halves red and green to 128
// and leaves blue at 0. In the picture cases the red texel is a third factor, so only red can be
// other than 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Colours,
    ::testing::Values(ColourCase{"White", Color::White(), Color::White(), false, {255, 255, 255}},
                      ColourCase{"Red", {1, 0, 0, 1}, Color::White(), false, {255, 0, 0}},
                      ColourCase{"HalfAlpha", {1, 0, 0, 0.5f}, Color::White(), false, {128, 0, 0}},
                      ColourCase{"Tinted", Color::White(), {0, 1, 0, 1}, false, {0, 255, 0}},
                      ColourCase{"ColourTimesTint", {1, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, false, {128, 128, 0}},
                      ColourCase{"TintAlpha", {0, 0, 1, 1}, {1, 1, 1, 0.25f}, false, {0, 0, 64}},
                      ColourCase{"Invisible", {1, 1, 1, 0}, Color::White(), false, {0, 0, 0}},
                      ColourCase{"Picture", Color::White(), Color::White(), true, {255, 0, 0}},
                      ColourCase{"PictureTimesColour", {0.5f, 1, 1, 1}, Color::White(), true, {128, 0, 0}},
                      ColourCase{"PictureWithAlpha", {1, 1, 1, 0.5f}, Color::White(), true, {128, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Halves the alpha of everything under it, like a canvas group.
class HalfFade : public engine::Component, public engine::CanvasModifier {
public:
    // Multiplies instead of assigning, so a fade already in the context is kept: 0.5 coming in
    // goes on as 0.25.
    void ModifyContext(engine::DrawContext& ctx) override { ctx.alpha *= 0.5f; }
};

// Inner is a direct child of the group, and Deepest sits one level further down. Both must show
// white at half strength, 128, so the alpha is applied once and is not lost or repeated on the
// way.
TEST_F(Render, CanvasModifierAlphaReachesTheWholeSubtree) {
    auto canvas = MakeCanvas();
    auto* group = AddChild(canvas.get(), "Group", {0, 0}, {400, 400});
    group->AddComponent<HalfFade>();
    AddImage(AddChild(group, "Inner", {0, 0}, {100, 100}), Color::White());
    // Has no graphic of its own, so the alpha has to pass through a plain object. Its centre is at
    // 320 + 150 = 470, the second sample point.
    auto* deeper = AddChild(group, "Deeper", {150, 0}, {50, 50});
    AddImage(AddChild(deeper, "Deepest", {0, 0}, {50, 50}), Color::White());
    auto shot = Shoot();
    EXPECT_TRUE(Near(shot->At(320, 568), {128, 128, 128})) << shot->At(320, 568);
    EXPECT_TRUE(Near(shot->At(470, 568), {128, 128, 128})) << shot->At(470, 568);
}

TEST_F(Render, PiecesThatMeetOnTheCanvasLeaveNoGapBetweenThem) {
    // A sliced frame is nine pictures side by side; at fractional places and sizes each piece's edges
    // must land on the same pixel edge as its neighbour's, or a dark line shows through the panel.
    auto white = WholeSprite(MakeTexture(30, 30, [](int, int) { return Color::White(); }));
    white->border = {10, 10, 10, 10};
    struct Case { Vec2 pos, size; };
    // Centres and sizes are chosen so that edges miss whole pixels: the first frame's left edge
    // falls at 320 + 0.3 - 150.2 = 170.1.
    const Case cases[] = {{{0.3f, 0.6f}, {300.4f, 150.7f}}, {{-20.7f, 100.2f}, {201.3f, 99.5f}}, {{41.5f, -300.5f}, {77.7f, 63.3f}}};
    auto canvas = MakeCanvas();
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* img = AddImage(AddChild(canvas.get(), "Frame" + std::to_string(i), cases[i].pos, cases[i].size), Color::White());
        img->sprite = white;
        img->type = engine::Image::Type::Sliced;
    }
    // Two flat pieces sharing an edge at a fraction of a pixel.
    auto* left = AddChild(canvas.get(), "Left", {-100, 400}, {0, 80});
    left->rect().sizeDelta = {120.7f, 80};
    left->rect().anchoredPosition = {-100.35f, 400};
    AddImage(left, Color::White());
    auto* right = AddChild(canvas.get(), "Right", {0, 400}, {0, 80});
    right->rect().sizeDelta = {99.1f, 80};
    // Left's centre plus both half widths, -100.35 + 60.35 + 49.55 = 9.55, which puts this piece's
    // left edge exactly on Left's right edge.
    right->rect().anchoredPosition = {-100.35f + 120.7f / 2 + 99.1f / 2, 400};
    AddImage(right, Color::White());
    auto shot = Shoot();
    // Takes one pixel off every side, so rounding of the outer edge is not counted while a gap
    // between inner pieces still is.
    auto inside = [](Vec2 pos, Vec2 size) { return Rect{320 + pos.x - size.x / 2 + 1, 568 + pos.y - size.y / 2 + 1, size.x - 2, size.y - 2}; };
    for (const auto& c : cases) EXPECT_EQ(shot->CountNot(inside(c.pos, c.size), {255, 255, 255}, 2), 0) << c.pos.x << "," << c.pos.y;
    // Both pieces as one rectangle, trimmed in the same way. The shared edge runs through the
    // middle of it, so a gap there would be counted.
    EXPECT_EQ(shot->CountNot(Rect{320 - 100.35f - 60.35f + 1, 568 + 360 + 1, 120.7f + 99.1f - 2, 78}, {255, 255, 255}, 2), 0);
}

// A 30 x 30 frame: a 10-pixel red border around a blue middle, drawn 300 x 150.
struct SliceCase {
    const char* name;
    engine::Image::Type type;
    Vec2 point;  // from the bottom-left corner of the image
    Rgb expect;
};

class SlicedImages : public Render, public ::testing::WithParamInterface<SliceCase> {};

// Sliced drawing keeps the border 10 pixels wide at any size. Simple drawing stretches the 30 x 30
// picture to 300 x 150, which makes the border 100 pixels wide at the sides and 50 at top and
// bottom.
TEST_P(SlicedImages, KeepTheirBorderAtItsPixelWidth) {
    const auto& c = GetParam();
    auto frame = WholeSprite(MakeTexture(30, 30, [](int x, int y) {
        bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
        return border ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
    }));
    frame->border = {10, 10, 10, 10};
    auto canvas = MakeCanvas();
    const Vec2 size{300, 150};
    auto* img = AddImage(AddChild(canvas.get(), "Frame", {0, 0}, size), Color::White());
    img->sprite = frame;
    img->type = c.type;
    auto shot = Shoot();
    Rect box = Box({0, 0}, size);
    // The box starts at {170, 493}, so the corner case {4, 4} reads the screenshot at {174, 497}.
    Rgb got = shot->At(box.x + c.point.x, box.y + c.point.y);
    EXPECT_TRUE(Near(got, c.expect, 40)) << got << " expected " << c.expect;
}

constexpr auto kSliced = engine::Image::Type::Sliced;
constexpr auto kSimple = engine::Image::Type::Simple;
// The point {40, 75} tells the two types apart: sliced, it is past the 10-pixel border and blue;
// simple, it maps back to texture column 4 and is red. {150, 120} likewise lies below the sliced
// top border, which starts at 140, but would be red if the border were stretched.
INSTANTIATE_TEST_SUITE_P(
    Table, SlicedImages,
    ::testing::Values(SliceCase{"SlicedCorner", kSliced, {4, 4}, {255, 0, 0}},
                      SliceCase{"SlicedTopRightCorner", kSliced, {295, 145}, {255, 0, 0}},
                      SliceCase{"SlicedLeftEdge", kSliced, {5, 75}, {255, 0, 0}},
                      SliceCase{"SlicedInsideLeftEdge", kSliced, {40, 75}, {0, 0, 255}},
                      SliceCase{"SlicedInsideTopEdge", kSliced, {150, 120}, {0, 0, 255}},
                      SliceCase{"SlicedTopEdge", kSliced, {150, 145}, {255, 0, 0}},
                      SliceCase{"SlicedMiddle", kSliced, {150, 75}, {0, 0, 255}},
                      SliceCase{"SimpleStretchesTheBorder", kSimple, {40, 75}, {255, 0, 0}},
                      SliceCase{"SimpleMiddle", kSimple, {150, 75}, {0, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// Red spans x 180 to 380, its child 200 to 240, and Green 260 to 460. So 320 lies where Red and
// Green overlap, 185 and 250 show Red alone, and 220 shows the child.
TEST_F(Render, LaterSiblingsAndHigherSortingOrdersDrawOnTop) {
    auto canvas = MakeCanvas();
    auto* red = AddChild(canvas.get(), "Red", {-40, 0}, {200, 200});
    AddImage(red, {1, 0, 0, 1});
    auto* green = AddChild(canvas.get(), "Green", {40, 0}, {200, 200});
    AddImage(green, {0, 1, 0, 1});
    auto* child = AddChild(red, "RedChild", {-60, 0}, {40, 40});  // drawn after its parent, before Green
    AddImage(child, {1, 1, 1, 1});

    auto shot = Shoot();
    EXPECT_EQ(shot->At(320, 568), (Rgb{0, 255, 0}));
    EXPECT_EQ(shot->At(185, 568), (Rgb{255, 0, 0}));
    EXPECT_EQ(shot->At(220, 568), (Rgb{255, 255, 255}));
    EXPECT_EQ(shot->At(250, 568), (Rgb{255, 0, 0}));

    // Only the order among siblings changes. Red now wins the overlap at 320, its child still
    // draws above it, and Green remains visible at 420, past Red's right edge.
    green->SetAsFirstSibling();
    shot = Shoot();
    EXPECT_EQ(shot->At(320, 568), (Rgb{255, 0, 0}));
    EXPECT_EQ(shot->At(220, 568), (Rgb{255, 255, 255}));
    EXPECT_EQ(shot->At(420, 568), (Rgb{0, 255, 0}));

    // A root with a higher sorting order covers everything of the canvas, whatever its creation order.
    auto overlay = SceneObject::New("Overlay");
    // A root of its own, 50 x 50 around the canvas centre, so it covers the sample point at 320.
    overlay->rect().sizeDelta = {50, 50};
    AddImage(overlay.get(), {0, 0, 1, 1});
    // Raises the canvas above the overlay, whose order has not been set yet; 6 then lifts the
    // overlay back over it.
    canvas->sortingOrder = 5;
    shot = Shoot();
    EXPECT_EQ(shot->At(320, 568), (Rgb{255, 0, 0})) << "the overlay is under the canvas now";
    overlay->sortingOrder = 6;
    shot = Shoot();
    EXPECT_EQ(shot->At(320, 568), (Rgb{0, 0, 255}));
}

// Clips its children to its own rectangle, like a scroll view's viewport.
class Viewport : public engine::Component, public engine::CanvasModifier {
public:
    // Only answers the question; the cutting itself is left to the canvas pass.
    [[nodiscard]] bool ClipsChildren() const override { return true; }
};

TEST_F(Render, ClippingParentCutsItsChildrenAtItsEdges) {
    auto canvas = MakeCanvas();
    auto* view = AddChild(canvas.get(), "View", {0, 0}, {200, 200});
    view->AddComponent<Viewport>();
    // Spans x 20 to 620 under a view that spans 220 to 420. So 415 is just inside the cut, 430
    // just outside, and 200 is outside on the left.
    AddImage(AddChild(view, "Wide", {0, 0}, {600, 100}), Color::White());
    auto shot = Shoot();
    EXPECT_EQ(shot->At(320, 568), (Rgb{255, 255, 255}));
    EXPECT_EQ(shot->At(415, 568), (Rgb{255, 255, 255}));
    EXPECT_EQ(shot->At(430, 568), kBlack);
    EXPECT_EQ(shot->At(200, 568), kBlack);
}

// Two separate switches: one turns off the whole object, the other only the image component on an
// active object. The count covers the full canvas, so neither may leave a single pixel.
TEST_F(Render, InactiveObjectsAndDisabledGraphicsAreNotDrawn) {
    auto canvas = MakeCanvas();
    auto* hidden = AddChild(canvas.get(), "Hidden", {-100, 0}, {100, 100});
    AddImage(hidden, Color::White());
    hidden->SetActive(false);
    auto* off = AddImage(AddChild(canvas.get(), "Off", {100, 0}, {100, 100}), Color::White());
    off->setEnabled(false);
    auto shot = Shoot();
    EXPECT_EQ(shot->CountNot({0, 0, 640, 1136}, kBlack), 0);
}

}  // namespace
