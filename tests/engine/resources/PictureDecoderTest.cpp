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
