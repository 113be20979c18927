// Pictures read from files keep their pixels only while drawn: a byte budget lets the least recently
// drawn go, they are decoded again when drawn again (the texture object, and so its sprites, stay the
// same), pictures drawn small come from a smaller copy, and a file gone meanwhile draws the missing
// picture with one log line.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "support/SolidPng.h"
#include "support/TempDir.h"

using engine::Color;
using engine::Texture;
using engine::Vertex;

namespace {

constexpr size_t kPicture = 64 * 64 * 4;

class TextureBudget : public ::testing::Test {
protected:
    void SetUp() override {
        savedBudget = Texture::budget();
        renderer = engine::HeadlessRenderer::Create();
        ASSERT_TRUE(renderer);
        listener = engine::Log::AddListener([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
    }
    void TearDown() override {
        engine::Log::RemoveListener(listener);
        Texture::SetMissingPicture(nullptr);
        Texture::SetBudget(savedBudget);
    }
    std::filesystem::path WritePng(const std::string& name, Color c, int size = 64) {
        return testsupport::WriteSolidPng(dir.path(), name, c, size);
    }
    // One frame drawing each picture in a square of the given side, side by side from the left, turned
    // by the angle (radians) about its centre.
    void Frame(const std::vector<Texture*>& pictures, float side = 64, float angle = 0) {
        renderer->BeginFrame(Color::Black());
        float x = 0;
        const float c = std::cos(angle), s = std::sin(angle);
        for (auto* t : pictures) {
            auto at = [&](float px, float py) {
                float cx = x + side / 2, cy = side / 2, dx = px - cx, dy = py - cy;
                return engine::Vec2{cx + dx * c - dy * s, cy + dx * s + dy * c};
            };
            Vertex v[4] = {{at(x, 0), {0, 1}, Color::White()}, {at(x + side, 0), {1, 1}, Color::White()},
                           {at(x, side), {0, 0}, Color::White()}, {at(x + side, side), {1, 0}, Color::White()}};
            renderer->DrawQuads(t, v, 1);
            x += side;
        }
        renderer->Invalidate();
        renderer->EndFrame();
    }
    Color At(int x) { return renderer->ReadPixel(x, static_cast<int>(engine::kCanvasHeight) - 10); }
    int Logged(const std::string& text) const {
        int n = 0;
        for (auto& l : log) n += l.find(text) != std::string::npos;
        return n;
    }

    testsupport::TempDir dir;
    std::unique_ptr<engine::HeadlessRenderer> renderer;
    std::vector<std::string> log;
    int listener = 0;
    size_t savedBudget = 0;
};

TEST_F(TextureBudget, PicturesAreDecodedWhenDrawnAndTheLeastRecentlyDrawnGoOverBudget) {
    size_t before = Texture::residentTotal();
    auto red = Texture::Load(WritePng("red", {1, 0, 0, 1}));
    auto green = Texture::Load(WritePng("green", {0, 1, 0, 1}));
    auto blue = Texture::Load(WritePng("blue", {0, 0, 1, 1}));
    ASSERT_TRUE(red && green && blue);
    EXPECT_EQ(red->width(), 64);
    EXPECT_EQ(red->height(), 64);
    EXPECT_EQ(Texture::residentTotal(), before) << "a PNG is only read up to its size when loaded";

    Texture::SetBudget(before + 2 * kPicture + kPicture / 2);
    Frame({red.get()});
    Frame({green.get()});
    EXPECT_EQ(red->residentBytes(), kPicture);
    EXPECT_EQ(green->residentBytes(), kPicture);
    Frame({blue.get()});
    EXPECT_EQ(red->residentBytes(), 0u) << "the least recently drawn goes";
    EXPECT_EQ(green->residentBytes(), kPicture);
    EXPECT_EQ(blue->residentBytes(), kPicture);
    EXPECT_LE(Texture::residentTotal(), Texture::budget());

    const Texture* identity = red.get();
    uint64_t stamp = red->stamp();
    Frame({red.get(), blue.get()});
    EXPECT_EQ(red.get(), identity);
    EXPECT_EQ(red->stamp(), stamp) << "letting pixels go does not change the picture";
    EXPECT_NEAR(At(10).r, 1.0f, 0.02f) << "decoded again";
    EXPECT_NEAR(At(74).b, 1.0f, 0.02f);
    EXPECT_EQ(green->residentBytes(), 0u);
    EXPECT_NEAR(red->GetPixel(3, 3).r, 1.0f, 0.02f) << "pixels can be read after they went";

    // Everything a frame draws stays for that frame, whatever the budget.
    Texture::SetBudget(0);
    Frame({red.get(), green.get(), blue.get()});
    EXPECT_NEAR(At(10).r, 1.0f, 0.02f);
    EXPECT_NEAR(At(74).g, 1.0f, 0.02f);
    EXPECT_NEAR(At(138).b, 1.0f, 0.02f);
}

TEST_F(TextureBudget, PicturesDrawnSmallComeFromASmallerCopy) {
    auto pic = Texture::Load(WritePng("pic", {1, 1, 0, 1}, 128));
    ASSERT_TRUE(pic);
    struct Case {
        float side;
        size_t bytes;
        float angle = 0;
    };
    // Turned by 0.6 rad (a spinning glow) the picture is measured along its own edges.
    for (auto c : {Case{16, 16 * 16 * 4}, Case{24, 32 * 32 * 4}, Case{64, 64 * 64 * 4}, Case{100, 128 * 128 * 4}, Case{30, 32 * 32 * 4, 0.6f},
                   Case{60, 64 * 64 * 4, 0.6f}, Case{100, 128 * 128 * 4, 0.6f}}) {
        pic->Evict();
        Frame({pic.get()}, c.side, c.angle);
        EXPECT_EQ(pic->residentBytes(), c.bytes) << "drawn " << c.side << " wide, turned by " << c.angle;
        Color px = At(static_cast<int>(c.side / 2));
        EXPECT_NEAR(px.r, 1.0f, 0.02f);
        EXPECT_NEAR(px.g, 1.0f, 0.02f);
        EXPECT_NEAR(px.b, 0.0f, 0.02f);
    }
}

TEST_F(TextureBudget, APictureKeepsOnlyTheCopiesItsLastTwoFramesDrew) {
    auto pic = Texture::Load(WritePng("shrinking", {0, 1, 1, 1}, 128));
    ASSERT_TRUE(pic);
    // A card flying in large and settling small, then growing again: the copy of the size before stays
    // for one more frame, then one copy at a time.
    struct Step {
        float side;
        size_t bytes;
    };
    for (auto step : {Step{100, 128 * 128 * 4}, Step{16, 16 * 16 * 4}, Step{64, 64 * 64 * 4}, Step{100, 128 * 128 * 4}}) {
        Frame({pic.get()}, step.side);
        Frame({pic.get()}, step.side);
        EXPECT_EQ(pic->residentBytes(), step.bytes) << "drawn " << step.side << " wide";
        EXPECT_NEAR(At(static_cast<int>(step.side / 2)).g, 1.0f, 0.02f);
    }
    // Drawn at two sizes in one frame, it keeps both.
    renderer->BeginFrame(Color::Black());
    for (float x : {0.0f, 200.0f}) {
        float side = x == 0 ? 100.0f : 16.0f;
        Vertex v[4] = {{{x, 0}, {0, 1}, Color::White()}, {{x + side, 0}, {1, 1}, Color::White()},
                       {{x, side}, {0, 0}, Color::White()}, {{x + side, side}, {1, 0}, Color::White()}};
        renderer->DrawQuads(pic.get(), v, 1);
    }
    renderer->Invalidate();
    renderer->EndFrame();
    EXPECT_EQ(pic->residentBytes(), 128u * 128 * 4 + 16 * 16 * 4);
}

TEST_F(TextureBudget, ReadingAPixelOfADrawnPictureDoesNotKeepItsWholeDecodedPicture) {
    auto pic = Texture::Load(WritePng("read", {1, 0, 1, 1}, 128));
    ASSERT_TRUE(pic);
    Frame({pic.get()}, 16);
    const size_t copy = 16 * 16 * 4, decoded = 128 * 128 * 4;
    ASSERT_EQ(pic->residentBytes(), copy);
    EXPECT_NEAR(pic->GetPixel(3, 3).b, 1.0f, 0.02f);
    EXPECT_EQ(pic->residentBytes(), copy + decoded) << "decoded for the read";
    // Over budget the decoded pixels go, though the picture is on screen: it draws from its copy.
    Texture::SetBudget(Texture::residentTotal() - decoded / 2);
    EXPECT_EQ(pic->residentBytes(), copy);
    Frame({pic.get()}, 16);
    EXPECT_NEAR(At(8).r, 1.0f, 0.02f);
    // The same pixel again is known without decoding; another one is decoded again.
    EXPECT_NEAR(pic->GetPixel(3, 3).r, 1.0f, 0.02f);
    EXPECT_EQ(pic->residentBytes(), copy);
    EXPECT_NEAR(pic->GetPixel(100, 7).b, 1.0f, 0.02f);
    EXPECT_EQ(pic->residentBytes(), copy + decoded);
    Frame({pic.get()}, 16);
    EXPECT_EQ(pic->residentBytes(), copy) << "still over budget, they go at the next trim";
}

TEST_F(TextureBudget, PrefetchedPixelsAreReadWithoutDecodingThePictureOnTheCaller) {
    auto pic = Texture::Load(WritePng("frames", {0, 1, 0, 1}, 128));
    ASSERT_TRUE(pic);
    pic->PrefetchPixels({{3, 3}, {100, 7}, {-1, 5}});
    EXPECT_NEAR(pic->GetPixel(3, 3).g, 1.0f, 0.02f);
    EXPECT_NEAR(pic->GetPixel(100, 7).g, 1.0f, 0.02f);
    EXPECT_EQ(pic->residentBytes(), 0u) << "read on the worker: nothing decoded here";
    EXPECT_NEAR(pic->GetPixel(50, 50).g, 1.0f, 0.02f);
    EXPECT_EQ(pic->residentBytes(), 128u * 128 * 4) << "a pixel not asked for is decoded here";
}

TEST_F(TextureBudget, AFileGoneBeforeItIsDecodedAgainDrawsTheMissingPictureWithOneLogLine) {
    auto missing = Texture::Load(WritePng("null", {0.5f, 0.5f, 0.5f, 1}));
    Texture::SetMissingPicture(missing);
    auto file = WritePng("card", {1, 0, 0, 1});
    auto card = Texture::Load(file);
    ASSERT_TRUE(card);
    Frame({card.get()});
    EXPECT_NEAR(At(10).r, 1.0f, 0.02f);
    card->Evict();
    std::filesystem::remove(file);
    for (int i = 0; i < 5; ++i) Frame({card.get()});
    EXPECT_TRUE(card->broken());
    EXPECT_EQ(Logged("cannot decode"), 1) << "one line, not one a frame";
    Color px = At(10);
    EXPECT_NEAR(px.r, 0.5f, 0.02f);
    EXPECT_NEAR(px.g, 0.5f, 0.02f);

    // Without a missing picture nothing is drawn in its place.
    Texture::SetMissingPicture(nullptr);
    Frame({card.get()});
    EXPECT_NEAR(At(10).r, 0.0f, 0.02f);
}

}  // namespace
