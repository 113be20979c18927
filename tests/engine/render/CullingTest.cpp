// What the renderer leaves out as unseen (under an opaque full-canvas quad, with no opacity, off the
// canvas) must not change a single pixel: every frame here is drawn with the culling and without it and
// the two pictures compared, and the cases that should cull are checked to have culled something.
#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/render/CanvasTestSupport.h"
#include "engine/render/Renderer.h"

using namespace enginetest;
using engine::Color;
using engine::Rect;
using engine::Vertex;

namespace {

// Draws each frame twice on a headless renderer, first with culling off as the reference and then
// with it on, and compares the bytes read back. The fixture's helpers issue the quads, and Draw
// sets the switch before handing the frame to DrawAndRead. The renderer's count of culled quads is
// checked as well, because equal pictures alone would also come from a renderer that leaves
// nothing out. The second test makes the same comparison through saved screenshots.
constexpr float W = engine::kCanvasWidth, H = engine::kCanvasHeight;

class Culling : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::HeadlessRenderer::Create();
        ASSERT_TRUE(renderer);
        // Each frame is drawn twice here: scaled copies made for the second drawing would differ from
        // the first by rounding, not by what was left out.
        renderer->SetScaledCopies(false);
        // Half transparent stripes, so what lies under a picture shows through it.
        picture = MakeTexture(8, 8, [](int x, int) { return x % 2 ? Color{1, 0.5f, 0, 0.5f} : Color{0, 1, 0, 1}; });
    }
    void Flat(Rect r, Color c) {
        Vertex v[4];
        UprightQuad(v, r, c);
        renderer->DrawQuads(nullptr, v, 1);
    }
    // Odd columns of the texture are half transparent, so even with the opaque default tint this
    // quad does not hide what is under it.
    void Picture(Rect r, Color tint = Color::White()) {
        Vertex v[4];
        UprightQuad(v, r, tint);
        renderer->DrawQuads(picture.get(), v, 1);
    }
    // The scene most cases start with: a background picture, a panel in a clip, a card.
    void Scene() {
        Picture({0, 0, W, H});
        // The clip spans x 20 to 320 and y 20 to 420, so it cuts the blue panel on each side,
        // while the picture after it lies wholly inside.
        renderer->PushClip({20, 20, 300, 400});
        Flat({0, 0, 400, 500}, Color{0.2f, 0.3f, 0.9f, 1});
        Picture({50, 60, 120, 160});
        renderer->PopClip();
        Picture({300, 500, 200, 260}, Color{1, 1, 1, 0.7f});
    }
    std::vector<uint8_t> Draw(const std::function<void()>& frame, bool culling) {
        // Set before the frame begins, so a frame is drawn entirely in one mode.
        renderer->SetCulling(culling);
        return DrawAndRead(*renderer, Color{0.1f, 0.1f, 0.1f, 1}, frame);
    }
    // Declared before the textures, so the fixture lets go of them while the renderer still
    // exists.
    std::unique_ptr<engine::HeadlessRenderer> renderer;
    std::shared_ptr<engine::Texture> picture;
    std::shared_ptr<engine::Texture> white = engine::Texture::Solid(4, 4, Color::White(), "white");
    std::shared_ptr<engine::Texture> veil = engine::Texture::Solid(4, 4, Color{0, 0, 0, 0.5f}, "veil");
};

TEST_F(Culling, LeavingOutWhatCannotBeSeenChangesNoPixel) {
    struct Case {
        const char* what;
        // True demands that at least one quad was left out, false that none was.
        bool culls;
        std::function<void()> frame;
    };
    const Case cases[] = {
        {"scene under a full-opacity scene-change cover, a dialog over it", true,
         [&] {
             Scene();
             // Hides the scene before it, but the two quads that follow lie on top and must still
             // appear.
             Flat({0, 0, W, H}, Color::Black());
             Flat({100, 300, 440, 500}, Color{1, 1, 1, 0.9f});
             Picture({150, 350, 100, 100});
         }},
        {"the cover larger than the canvas, with a clip left open over it", true,
         [&] {
             Scene();
             // This clip reaches 10 units past the canvas on each side, so it does not stop the
             // next quad from covering the canvas. It is opened before the cover and must still be
             // in force for the picture drawn after it.
             renderer->PushClip({-10, -10, W + 20, H + 20});
             Flat({-50, -50, W + 100, H + 100}, Color{0.4f, 0, 0.4f, 1});
             Picture({10, 10, 60, 60});
             renderer->PopClip();
         }},
        {"the cover is the middle quad of one draw", true,
         [&] {
             Scene();
             // Three quads of four vertices in one call: the second hides the first as well as the
             // scene, while the third must still be drawn over it.
             Vertex v[12];
             UprightQuad(v, {10, 10, 100, 100}, Color{1, 0, 0, 1});
             UprightQuad(v + 4, {0, 0, W, H}, Color{0, 0.5f, 0, 1});
             UprightQuad(v + 8, {200, 200, 100, 100}, Color{0, 0, 1, 0.5f});
             renderer->DrawQuads(nullptr, v, 3);
         }},
        {"quads with no opacity and quads off every edge", true,
         [&] {
             Scene();
             Flat({0, 0, W, H}, Color{1, 0, 0, 0});
             Picture({100, 100, 200, 200}, Color{1, 1, 1, 0});
             // The four quads from here on only touch the canvas edges: this one ends at x = -300
             // + 300 = 0, the next starts at W, and the last two end at y = 0 and start at H.
             Picture({-300, 100, 300, 200});
             Picture({W, 100, 100, 100});
             Flat({100, -200, 100, 200}, Color::White());
             Flat({100, H, 100, 50}, Color::White());
         }},
        {"a solid white picture tinted opaque covers the scene (the scene-change fade at its end)", true,
         [&] {
             Scene();
             Vertex v[4];
             // Whether this covers depends on texture and tint together: the texture is opaque
             // throughout and so is the tint.
             UprightQuad(v, {0, 0, W, H}, Color{0.2f, 0.1f, 0, 1});
             renderer->DrawQuads(white.get(), v, 1);
         }},
        {"a solid picture of half opacity hides nothing", false,
         [&] {
             Scene();
             Vertex v[4];
             // The tint is opaque here, but the texture's own alpha of 0.5 lets the scene through.
             UprightQuad(v, {0, 0, W, H}, Color::White());
             renderer->DrawQuads(veil.get(), v, 1);
         }},
        {"quads wholly outside the clip they are drawn in (a list scrolled past its rows)", true,
         [&] {
             Scene();
             // The clip spans x 100.5 to 400.75 and y 200.5 to 600.75. The next three quads miss
             // it by at least one unit: they start at y 602, end at y 199 and start at x 401.75.
             // The last picture reaches into the clip and must stay.
             renderer->PushClip({100.5f, 200.5f, 300.25f, 400.25f});
             Picture({100, 602, 300, 100});
             Picture({100, 80, 300, 119});
             Flat({401.75f, 300, 100, 100}, Color::White());
             Picture({100, 300, 300, 100});
             renderer->PopClip();
         }},
        {"quads touching a clip's edge are drawn", false,
         [&] {
             Scene();
             // Same clip as above, but these quads overlap it by less than a unit: 0.75 at the
             // top, 0.5 at the bottom and 0.75 at the right. Rounding the clip inwards when
             // testing for overlap would wrongly drop them.
             renderer->PushClip({100.5f, 200.5f, 300.25f, 400.25f});
             Picture({100, 600, 300, 100});
             Picture({100, 80, 300, 121});
             Flat({400, 300, 100, 100}, Color::White());
             renderer->PopClip();
         }},
        {"a nearly opaque cover hides nothing", false,
         [&] {
             Scene();
             Flat({0, 0, W, H}, Color{0, 0, 0, 0.99f});
         }},
        {"a full-canvas quad inside a small clip hides nothing", false,
         [&] {
             Scene();
             // Only the part of the quad within x and y 100 to 300 is painted, so the scene stays
             // visible around it.
             renderer->PushClip({100, 100, 200, 200});
             Flat({0, 0, W, H}, Color::Black());
             renderer->PopClip();
         }},
        {"a cover one pixel short of the top hides nothing", false,
         [&] {
             Scene();
             // With y up, the strip from H - 1 to H at the top stays uncovered.
             Flat({0, 0, W, H - 1}, Color::Black());
         }},
        {"an opaque picture over the canvas is drawn over what it may not hide", false,
         [&] {
             Scene();
             Picture({0, 0, W, H});
         }},
        {"quads straddling the edges are drawn", false,
         [&] {
             Scene();
             // Only a 50 by 50 corner of this quad is on the canvas, and a 20 by 20 corner of the
             // next.
             Picture({-50, -50, 100, 100});
             Flat({W - 20, H - 20, 100, 100}, Color{0, 1, 1, 1});
         }},
    };
    for (const auto& c : cases) {
        auto full = Draw(c.frame, false);
        // Shows that the reference really is a full draw; otherwise both pictures could lack the
        // same quad and still match.
        EXPECT_EQ(renderer->culledQuads(), 0) << c.what;
        auto culled = Draw(c.frame, true);
        if (c.culls)
            EXPECT_GT(renderer->culledQuads(), 0) << c.what;
        else
            EXPECT_EQ(renderer->culledQuads(), 0) << c.what;
        size_t differing = 0;
        // Adds 1 for each differing byte, so one pixel can count up to four times. Both buffers
        // are sized from the canvas constants, which makes the shared index valid.
        for (size_t i = 0; i < full.size(); ++i) differing += full[i] != culled[i];
        EXPECT_EQ(differing, 0u) << c.what;
    }
}

TEST_F(Culling, AScreenshotOfACoveredFrameHoldsWhatAFullDrawShows) {
    auto frame = [&] {
        Scene();
        Flat({0, 0, W, H}, Color{0.3f, 0.6f, 0.3f, 1});
        Picture({200, 200, 240, 320});
    };
    auto pixelsOf = [](const std::filesystem::path& file) {
        SDL_Surface* s = SDL_ConvertSurfaceFormat(IMG_Load(file.c_str()), SDL_PIXELFORMAT_RGBA32, 0);
        std::vector<uint8_t> px;
        if (!s) return px;
        px.assign(static_cast<uint8_t*>(s->pixels), static_cast<uint8_t*>(s->pixels) + s->pitch * s->h);
        SDL_FreeSurface(s);
        return px;
    };
    auto dir = std::filesystem::temp_directory_path() / ("lumirose-culling-" + std::to_string(SDL_GetTicks64()));
    Draw(frame, false);
    ASSERT_TRUE(renderer->Screenshot(dir / "full.png"));
    Draw(frame, true);
    // Fatal, because with nothing left out the second file would be just another full draw.
    ASSERT_GT(renderer->culledQuads(), 0);
    ASSERT_TRUE(renderer->Screenshot(dir / "culled.png"));
    auto full = pixelsOf(dir / "full.png"), culled = pixelsOf(dir / "culled.png");
    // Files that could not be read give empty vectors, and two of those would compare equal.
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(full == culled);
    std::filesystem::remove_all(dir);
}

}  // namespace
