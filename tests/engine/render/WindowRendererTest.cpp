// The window renderer as the settings choose it: the software renderer by default (drawn on the CPU
// into the window's own pixels, with no GL driver loaded), SDL's pick for "auto", and a fallback when
// a named renderer does not exist. Each draws the portrait canvas letterboxed into the window.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fstream>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

namespace {

// Whether a GL driver is mapped into this process.
bool GlLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libGL") != std::string::npos || line.find("_dri.so") != std::string::npos ||
            line.find("libLLVM") != std::string::npos)
            return true;
    return false;
}

class WindowRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    }
};

TEST_F(WindowRendererTest, EachDriverChoiceGivesAWindowThatDrawsTheCanvas) {
    const bool glBefore = GlLoaded();
    struct Case {
        const char* driver;
        const char* expected;  // nullptr: whatever SDL picks
    };
    const Case cases[] = {{"software", "software"}, {"auto", nullptr}, {"no-such-renderer", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        auto r = engine::WindowRenderer::Create("test", 360, 640, false, c.driver);
        ASSERT_NE(r, nullptr);
        if (c.expected) EXPECT_EQ(r->driverName(), c.expected);
        EXPECT_FALSE(r->driverName().empty());
        if (std::string(c.driver) == "software" && !glBefore) EXPECT_FALSE(GlLoaded()) << "the software window loads no GL";
        r->BeginFrame(engine::Color{0, 0, 1, 1});
        r->FillRect(engine::Rect{0, 0, engine::kCanvasWidth, engine::kCanvasHeight / 2}, engine::Color{1, 0, 0, 1});
        EXPECT_TRUE(r->EndFrame());
        // The lower half of the canvas is red, the upper blue (read in the 360 x 640 window's pixels).
        auto low = r->ReadPixel(180, 500), high = r->ReadPixel(180, 100);
        EXPECT_GT(low.r, 0.9f);
        EXPECT_LT(low.b, 0.1f);
        EXPECT_GT(high.b, 0.9f);
        EXPECT_LT(high.r, 0.1f);
    }
}

TEST_F(WindowRendererTest, AScreenshotIsTheLetterboxedCanvasWhateverTheWindowShape) {
    struct Case {
        int w, h;
    };
    for (const auto& c : {Case{1000, 800}, Case{500, 1200}, Case{360, 640}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto r = engine::WindowRenderer::Create("test", c.w, c.h, false, "software");
        ASSERT_NE(r, nullptr);
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(r->sdl(), &outW, &outH);
        r->BeginFrame(engine::Color{0, 0, 0, 1});
        r->FillRect(engine::Rect{0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, engine::Color{0, 1, 0, 1});
        ASSERT_TRUE(r->EndFrame());
        auto file = std::filesystem::temp_directory_path() / ("lumirose-window-shot-" + std::to_string(c.w) + ".png");
        ASSERT_TRUE(r->Screenshot(file));
        SDL_Surface* raw = IMG_Load(file.c_str());
        ASSERT_NE(raw, nullptr);
        SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        std::filesystem::remove(file);
        ASSERT_NE(shot, nullptr);
        // The canvas's shape at the window's scale, green from edge to edge.
        const float scale = std::min(outW / engine::kCanvasWidth, outH / engine::kCanvasHeight);
        EXPECT_NEAR(shot->w, engine::kCanvasWidth * scale, 1.5);
        EXPECT_NEAR(shot->h, engine::kCanvasHeight * scale, 1.5);
        int notGreen = 0;
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x) {
                const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
                notGreen += !(p[0] < 10 && p[1] > 245 && p[2] < 10 && p[3] > 245);
            }
        EXPECT_EQ(notGreen, 0);
        SDL_FreeSurface(shot);
    }
}

}  // namespace
