// A frame whose draw list and textures did not change is neither drawn nor presented; anything that
// changes the picture (a vertex, a colour, a texture's pixels, a clip, an overlay, a lost window) is.
// Screenshots always hold the current picture.
#include "engine/render/CanvasTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"

using namespace enginetest;
using engine::Color;
using engine::Rect;
using engine::Vertex;

namespace {

class UnchangedFrame : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::HeadlessRenderer::Create();
        ASSERT_TRUE(renderer);
        texture = MakeTexture(4, 4, [](int, int) { return Color{1, 0, 0, 1}; });
    }
    // One frame: a textured quad, a flat one inside a clip.
    bool Frame(Color flat = Color{0, 0, 1, 1}, float x = 10, bool clip = true, bool overlay = false) {
        renderer->BeginFrame(Color::Black());
        Vertex v[4];
        UprightQuad(v, {x, 100, 50, 50}, Color::White());
        renderer->DrawQuads(texture.get(), v, 1);
        if (clip) renderer->PushClip({0, 0, 300, 300});
        UprightQuad(v, {200, 100, 50, 50}, flat);
        renderer->DrawQuads(nullptr, v, 1);
        if (clip) renderer->PopClip();
        if (overlay) renderer->Flush();
        return renderer->EndFrame();
    }
    std::unique_ptr<engine::HeadlessRenderer> renderer;
    std::shared_ptr<engine::Texture> texture;
};

TEST_F(UnchangedFrame, OnlyFramesThatChangeThePictureAreDrawn) {
    EXPECT_TRUE(Frame()) << "the first frame is always drawn";
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_EQ(renderer->framesPresented(), 1);
    EXPECT_EQ(renderer->framesSkipped(), 2);

    Color flat{0, 0, 1, 1};
    float x = 10;
    bool clip = true;
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a vertex moved", [&] { x = 11; }},
        {"a colour changed", [&] { flat = Color{0, 1, 1, 1}; }},
        {"the clip went", [&] { clip = false; }},
        {"the texture's pixels changed", [&] { texture->MarkDirty(); }},
        {"another texture with the same pixels", [&] { texture = MakeTexture(4, 4, [](int, int) { return Color{1, 0, 0, 1}; }); }},
        {"invalidated (window exposed)", [&] { renderer->Invalidate(); }},
    };
    for (auto& c : changes) {
        c.apply();
        EXPECT_TRUE(Frame(flat, x, clip)) << c.what;
        EXPECT_FALSE(Frame(flat, x, clip)) << "the frame after: " << c.what;
    }
}

TEST_F(UnchangedFrame, AnOverlayDrawnStraightIntoTheFrameIsWipedByTheNextFrame) {
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(Frame(Color{0, 0, 1, 1}, 10, true, true)) << "a frame flushed for an overlay is presented";
    EXPECT_TRUE(Frame()) << "the overlay's pixels must go although the canvas did not change";
    EXPECT_FALSE(Frame());
}

TEST_F(UnchangedFrame, PixelsReadAfterASkippedFrameAreThePicture) {
    Frame();
    EXPECT_FALSE(Frame());
    Color c = renderer->ReadPixel(220, static_cast<int>(engine::kCanvasHeight) - 120);
    EXPECT_NEAR(c.b, 1.0f, 0.02f);
    EXPECT_NEAR(c.r, 0.0f, 0.02f);
    c = renderer->ReadPixel(30, static_cast<int>(engine::kCanvasHeight) - 120);
    EXPECT_NEAR(c.r, 1.0f, 0.02f);
}

TEST_F(UnchangedFrame, ATextureReleasedBeforeTheFrameIsDrawnIsLeftOut) {
    renderer->BeginFrame(Color::Black());
    Vertex v[4];
    UprightQuad(v, {10, 100, 50, 50}, Color::White());
    renderer->DrawQuads(texture.get(), v, 1);
    texture.reset();
    EXPECT_TRUE(renderer->EndFrame());
    Color c = renderer->ReadPixel(30, static_cast<int>(engine::kCanvasHeight) - 120);
    EXPECT_NEAR(c.r, 0.0f, 0.02f);
}

// In the engine: a still canvas drawn every frame is presented once; a screenshot still captures it.
class StillScreen : public EngineTest {
protected:
    engine::EngineOptions Options() override {
        engine::EngineOptions o;
        o.renderEveryFrame = true;
        return o;
    }
};

TEST_F(StillScreen, IsPresentedOnceAndScreenshotsStillHoldIt) {
    auto canvas = MakeCanvas(Color{0.2f, 0.4f, 0.6f, 1});
    auto* box = AddImage(AddChild(canvas.get(), "Box", {0, 0}, {100, 100}), Color{1, 0, 0, 1});
    Frames(2);  // layout settles
    auto* r = eng->renderer();
    int64_t presented = r->framesPresented();
    Frames(10);
    EXPECT_EQ(r->framesPresented(), presented) << "nothing changed on screen";
    EXPECT_FALSE(eng->presentedLastFrame());

    auto file = data / "still.png";
    bool ok = false;
    eng->RequestScreenshot(file, [&](bool done) { ok = done; });
    Frames(1);
    ASSERT_TRUE(ok);
    Screenshot shot(file);
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(Near(shot.At(5, 5), Rgb{51, 102, 153}));
    EXPECT_TRUE(Near(shot.At(320, 568), Rgb{255, 0, 0}));

    presented = r->framesPresented();
    box->color = Color{0, 1, 0, 1};
    Frames(1);
    EXPECT_EQ(r->framesPresented(), presented + 1) << "a colour change is drawn";
    EXPECT_NEAR(r->ReadPixel(320, 568).g, 1.0f, 0.02f);
}

}  // namespace

namespace {

// A frame that changes in a few places (a glow turning, a badge moving, a card fading out) is drawn and
// presented there alone, over the last frame's pixels; the picture is the one a whole drawing makes.
TEST(PartialFrame, AFrameChangedInAFewPlacesIsDrawnThereAloneAndLooksAsAWholeDrawing) {
    auto partial = engine::HeadlessRenderer::Create();
    auto whole = engine::HeadlessRenderer::Create();
    ASSERT_TRUE(partial && whole);
    whole->SetPartialRedraw(false);
    auto backdrop = MakeTexture(64, 64, [](int x, int y) { return Color{x / 64.0f, y / 64.0f, 0.5f, 1}; });
    auto card = MakeTexture(8, 8, [](int x, int y) { return Color{1, (x + y) % 2 ? 1.0f : 0.0f, 0, 1}; });
    struct State {
        float glowAngle = 0, badgeX = 40, fade = 1;
        int spread = 0;  // quads moved all over the canvas
    };
    auto frame = [&](engine::Renderer& r, const State& s) {
        r.BeginFrame(Color::Black());
        Vertex v[4];
        UprightQuad(v, {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, Color::White());
        r.DrawQuads(backdrop.get(), v, 1);
        r.PushClip({20, 20, 600, 1000});
        // A glow turned about its centre, half see-through.
        const float c = std::cos(s.glowAngle), sn = std::sin(s.glowAngle);
        const engine::Vec2 centre{480, 800};
        const engine::Vec2 corners[4] = {{-60, -60}, {60, -60}, {-60, 60}, {60, 60}};
        for (int k = 0; k < 4; ++k)
            v[k] = {{centre.x + corners[k].x * c - corners[k].y * sn, centre.y + corners[k].x * sn + corners[k].y * c},
                    {k % 2 ? 1.0f : 0.0f, k < 2 ? 1.0f : 0.0f}, Color{1, 1, 1, 0.5f}};
        r.DrawQuads(card.get(), v, 1);
        UprightQuad(v, {s.badgeX, 200, 30, 20}, Color{1, 0.2f, 0.4f, 1});
        r.DrawQuads(nullptr, v, 1);
        UprightQuad(v, {300, 400, 90, 110}, Color{1, 1, 1, s.fade});
        r.DrawQuads(card.get(), v, 1);
        for (int i = 0; i < 6; ++i) {
            UprightQuad(v, {static_cast<float>(i * 100 + s.spread), static_cast<float>(i * 170), 200, 200}, Color{0, 0, 1, 0.3f});
            r.DrawQuads(nullptr, v, 1);
        }
        r.PopClip();
        r.EndFrame();
    };
    testsupport::TempDir dir;
    auto same = [&](const char* what) {
        ASSERT_TRUE(partial->Screenshot(dir.path() / "partial.png") && whole->Screenshot(dir.path() / "whole.png"));
        Screenshot a(dir.path() / "partial.png"), b(dir.path() / "whole.png");
        int differ = 0;
        for (int y = 0; y < a.height(); y += 2)
            for (int x = 0; x < a.width(); x += 2)
                differ += !Near(a.At(x + 0.5f, y + 0.5f), b.At(x + 0.5f, y + 0.5f), 2);
        EXPECT_EQ(differ, 0) << what;
    };
    State s;
    frame(*partial, s);
    frame(*whole, s);
    struct Step {
        const char* what;
        std::function<void(State&)> change;
        bool drawnInPart;
    };
    const Step steps[] = {
        {"the glow turns and the badge moves", [](State& st) { st.glowAngle += 0.3f, st.badgeX += 7; }, true},
        {"the glow turns on", [](State& st) { st.glowAngle += 0.3f; }, true},
        {"a card fades out", [](State& st) { st.fade = 0; }, true},
        {"the card comes back", [](State& st) { st.fade = 1; }, true},
        {"everything moves", [](State& st) { st.spread += 15; }, false},
        {"the glow turns after a whole frame", [](State& st) { st.glowAngle += 0.3f; }, true},
    };
    for (auto& step : steps) {
        step.change(s);
        const auto before = partial->framesPartial();
        frame(*partial, s);
        frame(*whole, s);
        EXPECT_EQ(partial->framesPartial() - before, step.drawnInPart ? 1 : 0) << step.what;
        same(step.what);
    }
}

}  // namespace
