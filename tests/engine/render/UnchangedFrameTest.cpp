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
