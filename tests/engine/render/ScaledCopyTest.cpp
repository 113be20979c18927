// Scaled copies in the CPU renderer: a picture drawn at the same size and tint in two frames running
// is blended from a copy made at that size; the picture must look as drawn the direct way, a copy must
// never outlive the pixels or the tint it was made from, and the copies keep to their budget.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/CanvasTestSupport.h"
#include "engine/render/Renderer.h"

using namespace enginetest;
using engine::Color;
using engine::Rect;
using engine::Vertex;

namespace {

constexpr float W = engine::kCanvasWidth, H = engine::kCanvasHeight;

class ScaledCopies : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::HeadlessRenderer::Create();
        ASSERT_TRUE(renderer);
        // Stripes and a gradient, half transparent in places, so scaling and blending both show.
        picture = MakeTexture(40, 30, [](int x, int y) {
            return Color{x / 39.0f, y / 29.0f, (x / 4) % 2 ? 1.0f : 0.2f, (y / 5) % 2 ? 1.0f : 0.5f};
        });
    }
    void Picture(engine::Texture* t, Rect r, Color tint = Color::White()) {
        Vertex v[4];
        UprightQuad(v, r, tint);
        renderer->DrawQuads(t, v, 1);
    }
    std::vector<uint8_t> Draw(const std::function<void()>& frame) {
        return DrawAndRead(*renderer, Color{0.1f, 0.2f, 0.3f, 1}, frame);
    }
    static int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int most = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) most = std::max(most, std::abs(int{a[i]} - int{b[i]}));
        return most;
    }
    std::unique_ptr<engine::HeadlessRenderer> renderer;
    std::shared_ptr<engine::Texture> picture;
};

TEST_F(ScaledCopies, LookAsTheDirectDrawingDoes) {
    auto frame = [&] {
        Picture(picture.get(), {10.3f, 20.6f, 300.4f, 200.2f});
        Picture(picture.get(), {200, 500, 77, 51}, Color{1, 0.5f, 0.8f, 0.7f});
        Picture(picture.get(), {-30, 900, 120, 300});  // partly off the canvas
    };
    renderer->SetScaledCopies(false);
    auto direct = Draw(frame);
    renderer->SetScaledCopies(true);
    (void)Draw(frame);  // wanted once: no copy yet
    EXPECT_EQ(renderer->scaledCopyBytes(), 0u);
    auto copied = Draw(frame);
    EXPECT_GT(renderer->scaledCopyBytes(), 0u) << "wanted in two frames running: copies are made";
    EXPECT_LE(LargestDifference(direct, copied), 2);
}

TEST_F(ScaledCopies, AClippedPictureShowsInsideTheClipWhatTheWholePictureShowsThere) {
    // SDL's direct scaling of a clipped picture samples it afresh from where the clip cuts it, so the
    // picture shifts inside the clip as it scrolls out of a list; a copy is only cut, never shifted.
    const Rect clip{400, 100, 150, 150}, where{380.5f, 80, 200, 200};
    auto whole = [&] { Picture(picture.get(), where); };
    auto clipped = [&] {
        renderer->PushClip(clip);
        Picture(picture.get(), where);
        renderer->PopClip();
    };
    (void)Draw(whole);
    auto a = Draw(whole);
    (void)Draw(clipped);
    auto b = Draw(clipped);
    int differ = 0;
    for (int y = static_cast<int>(H - clip.y - clip.h); y < static_cast<int>(H - clip.y); ++y)
        for (int x = static_cast<int>(clip.x); x < static_cast<int>(clip.x + clip.w); ++x)
            for (int k = 0; k < 3; ++k) differ += a[(static_cast<size_t>(y) * static_cast<size_t>(W) + x) * 4 + k] != b[(static_cast<size_t>(y) * static_cast<size_t>(W) + x) * 4 + k];
    EXPECT_EQ(differ, 0);
}

TEST_F(ScaledCopies, NeverOutliveThePixelsOrTintTheyWereMadeFrom) {
    auto make = [](Color c) { return MakeTexture(16, 16, [c](int, int) { return c; }); };
    auto red = make({1, 0, 0, 1});
    Color tint = Color::White();
    auto frame = [&] { Picture(red.get(), {100, 100, 200, 200}, tint); };
    (void)Draw(frame);
    (void)Draw(frame);
    ASSERT_GT(renderer->scaledCopyBytes(), 0u);
    auto centre = [&](const std::vector<uint8_t>& px) {
        const size_t at = (static_cast<size_t>(H - 200) * static_cast<size_t>(W) + 200) * 4;
        return std::vector<int>{px[at], px[at + 1], px[at + 2]};
    };
    // New pixels in the same texture.
    SDL_FillRect(red->surface(), nullptr, SDL_MapRGBA(red->surface()->format, 0, 0, 255, 255));
    red->MarkDirty();
    EXPECT_EQ(centre(Draw(frame)), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(centre(Draw(frame)), (std::vector<int>{0, 0, 255}));
    // Another tint.
    tint = Color{0, 0, 0.5f, 1};
    EXPECT_EQ(centre(Draw(frame))[2], 128);
    EXPECT_EQ(centre(Draw(frame))[2], 128);
}

TEST_F(ScaledCopies, KeepToTheirBudgetAndGoWhenUnused) {
    renderer->SetScaledCopies(true, 64 * 1024);
    // 24 copies of 30 x 30 pixels want 86 KB.
    std::vector<std::shared_ptr<engine::Texture>> pictures;
    for (int i = 0; i < 24; ++i) pictures.push_back(MakeTexture(8, 8, [i](int, int) { return Color{i / 24.0f, 1, 0, 1}; }));
    auto frame = [&] {
        for (int i = 0; i < 24; ++i) Picture(pictures[i].get(), {static_cast<float>(i % 6) * 100, static_cast<float>(i / 6) * 100, 30, 30});
    };
    for (int f = 0; f < 4; ++f) {
        (void)Draw(frame);
        EXPECT_LE(renderer->scaledCopyBytes(), 64u * 1024);
    }
    EXPECT_GT(renderer->scaledCopyBytes(), 0u);
    for (int f = 0; f < 130; ++f) (void)Draw([] {});
    EXPECT_EQ(renderer->scaledCopyBytes(), 0u) << "copies no frame used for two seconds go";
}

}  // namespace
