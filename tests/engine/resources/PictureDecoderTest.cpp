// Pictures decoded on workers: the frame that first draws a picture does not wait for it, the picture
// shows on a later frame even though nothing else on screen changed, and pictures that go or whose file
// goes meanwhile neither crash nor show stale pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/PictureDecoder.h"
#include "support/SolidPng.h"
#include "support/TempDir.h"

using engine::Color;
using engine::Texture;
using engine::Vertex;

namespace {

class OffThreadDecode : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::HeadlessRenderer::Create();
        ASSERT_TRUE(renderer);
        listener = engine::Log::AddListener([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
        Texture::SetDecodeOffThread(true);
    }
    void TearDown() override {
        Texture::SetDecodeOffThread(false);
        engine::Log::RemoveListener(listener);
        Texture::SetMissingPicture(nullptr);
    }
    std::filesystem::path WritePng(const std::string& name, Color c, int size = 256) {
        return testsupport::WriteSolidPng(dir.path(), name, c, size);
    }
    // One frame as the engine runs it: finished decodes are taken, then the picture is drawn in a
    // 64-pixel square at the left. True when the frame was drawn and presented (not a still frame).
    bool Frame(Texture* picture) {
        Texture::CollectDecoded();
        renderer->BeginFrame(Color::Black());
        Vertex v[4] = {{{0, 0}, {0, 1}, Color::White()}, {{64, 0}, {1, 1}, Color::White()},
                       {{0, 64}, {0, 0}, Color::White()}, {{64, 64}, {1, 0}, Color::White()}};
        renderer->DrawQuads(picture, v, 1);
        return renderer->EndFrame();
    }
    // Frames until the workers have nothing left and their results are taken (a few seconds at most).
    void SettleWorkers(Texture* picture) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            Frame(picture);
            if (engine::PictureDecoder::pending() == 0 && picture->residentBytes() > 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Color At(int x) { return renderer->ReadPixel(x, static_cast<int>(engine::kCanvasHeight) - 10); }

    testsupport::TempDir dir;
    std::unique_ptr<engine::HeadlessRenderer> renderer;
    std::vector<std::string> log;
    int listener = 0;
};

TEST_F(OffThreadDecode, APictureShowsOnALaterFrameWithoutAnythingElseChanging) {
    auto red = Texture::Load(WritePng("red", {1, 0, 0, 1}));
    ASSERT_TRUE(red);
    const Texture* identity = red.get();
    EXPECT_TRUE(Frame(red.get()));
    EXPECT_NEAR(At(10).r, 0.0f, 0.02f) << "not drawn while its pixels are being decoded";
    EXPECT_FALSE(red->broken());
    SettleWorkers(red.get());
    EXPECT_NEAR(At(10).r, 1.0f, 0.02f) << "the frame after the pixels came is drawn, though its draw list is the same";
    EXPECT_EQ(red.get(), identity);
    EXPECT_FALSE(Frame(red.get())) << "and then the screen is still again";
    EXPECT_NEAR(red->GetPixel(5, 5).r, 1.0f, 0.02f);
}

// A 35-card result: more pictures than the budget holds, all on screen at once. Each shows, none is let
// go while it is on screen, and once they are in the screen stands still and decodes nothing more.
TEST_F(OffThreadDecode, AScreenFullOfPicturesPastTheBudgetShowsEveryOneAndThenStandsStill) {
    constexpr int kCards = 35, kSide = 64;
    std::vector<std::shared_ptr<Texture>> cards;
    for (int i = 0; i < kCards; ++i) {
        cards.push_back(Texture::Load(WritePng("card" + std::to_string(i), {0, 0, 1, 1}, 512)));
        ASSERT_TRUE(cards.back());
    }
    const size_t savedBudget = Texture::budget();
    // Less than the copies alone: only what is on screen may pass it.
    Texture::SetBudget(Texture::residentTotal() + kCards * kSide * kSide * 4 / 2);
    auto frame = [&] {
        Texture::CollectDecoded();
        renderer->BeginFrame(Color::Black());
        for (int i = 0; i < kCards; ++i) {
            float x = static_cast<float>((i % 7) * 80), y = static_cast<float>((i / 7) * 80);
            Vertex v[4] = {{{x, y}, {0, 1}, Color::White()}, {{x + kSide, y}, {1, 1}, Color::White()},
                           {{x, y + kSide}, {0, 0}, Color::White()}, {{x + kSide, y + kSide}, {1, 0}, Color::White()}};
            renderer->DrawQuads(cards[i].get(), v, 1);
        }
        // One of them drawn large as well, as a sheet whose sprites are drawn at two sizes.
        Vertex big[4] = {{{0, 600}, {0, 1}, Color::White()}, {{400, 600}, {1, 1}, Color::White()},
                         {{0, 1000}, {0, 0}, Color::White()}, {{400, 1000}, {1, 0}, Color::White()}};
        renderer->DrawQuads(cards[0].get(), big, 1);
        return renderer->EndFrame();
    };
    const size_t small = kSide * kSide * 4, large = 512 * 512 * 4;
    // Every copy in, the large one of card 0 too (a job a worker has taken is no longer pending).
    auto allIn = [&] {
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i]->residentBytes() != (i == 0 ? small + large : small)) return false;
        return engine::PictureDecoder::pending() == 0;
    };
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!allIn() && std::chrono::steady_clock::now() < end) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    frame();
    EXPECT_EQ(cards[0]->residentBytes(), small + large) << "a copy for each size";
    for (int i = 0; i < kCards; ++i) {
        if (i > 0) EXPECT_EQ(cards[i]->residentBytes(), small) << "card " << i << " holds its drawn size only";
        Color c = renderer->ReadPixel((i % 7) * 80 + 32, static_cast<int>(engine::kCanvasHeight) - ((i / 7) * 80 + 32));
        EXPECT_NEAR(c.b, 1.0f, 0.02f) << "card " << i << " is drawn";
    }
    const uint64_t decodes = engine::PictureDecoder::decodes();
    int drawn = 0;
    for (int i = 0; i < 30; ++i) drawn += frame();
    EXPECT_EQ(engine::PictureDecoder::decodes(), decodes) << "nothing on screen is decoded again";
    EXPECT_EQ(drawn, 0) << "a still screen draws no frame";
    Texture::SetBudget(savedBudget);
}

TEST_F(OffThreadDecode, PicturesThatGoOrLoseTheirFileMeanwhile) {
    auto missing = Texture::Load(WritePng("null", {0.5f, 0.5f, 0.5f, 1}, 8));
    ASSERT_TRUE(missing);
    missing->GetPixel(0, 0);  // decoded here: the missing picture never waits for a worker
    Texture::SetMissingPicture(missing);

    // Gone before its decode ends: the result is dropped, nothing else is touched.
    for (int i = 0; i < 8; ++i) {
        auto gone = Texture::Load(WritePng("gone" + std::to_string(i), {0, 1, 0, 1}));
        ASSERT_TRUE(gone);
        Frame(gone.get());
    }
    // Evicted while decoding, then drawn again: decoded again, shown.
    auto blue = Texture::Load(WritePng("blue", {0, 0, 1, 1}));
    Frame(blue.get());
    blue->Evict();
    SettleWorkers(blue.get());
    EXPECT_NEAR(At(10).b, 1.0f, 0.02f);

    // Its file removed before the worker reads it: the missing picture, with one log line.
    auto file = WritePng("card", {1, 0, 0, 1});
    auto card = Texture::Load(file);
    ASSERT_TRUE(card);
    std::filesystem::remove(file);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!card->broken() && std::chrono::steady_clock::now() < end) {
        Frame(card.get());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frame(card.get());
    EXPECT_TRUE(card->broken());
    EXPECT_NEAR(At(10).r, 0.5f, 0.03f) << "the missing picture";
    int lines = 0;
    for (auto& l : log) lines += l.find("cannot decode") != std::string::npos && l.find("card") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
