/*
 * Shows that a headless game gets no developer overlay unless the options allow it, then drives an
 * allowed one with F1 key events. The counter drawn goes up whenever the registered window's
 * callback runs, which ties the number of frames to the number of draws.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include "engine/debug/DevOverlay.h"
#include "engine/input/Input.h"
#include "engine/sdk/SdkFixture.h"

using namespace engine;

namespace {

class DevOverlayTest : public sdktest::SdkTest {
protected:
    EngineOptions Options() override {
        // The tests count draws per frame and read pixels back, so every frame has to be rendered.
        EngineOptions o;
        o.renderEveryFrame = true;
        return o;
    }
};

TEST_F(DevOverlayTest, HeadlessGameHasNoOverlay) {
    DevOverlay overlay(*eng);
    EXPECT_FALSE(overlay.active());
    overlay.SetVisible(true);
    EXPECT_FALSE(overlay.visible());
}

TEST_F(DevOverlayTest, RegisteredWindowsDrawWhileShown) {
    DevOverlay overlay(*eng, DevOverlay::Options{.allowHeadless = true});
    int drawn = 0;
    overlay.AddWindow("通用菜单", [&] {
        ++drawn;
        ImGui::Text("金币+10000");
        ImGui::Button("Close");
    });
    EXPECT_TRUE(overlay.HasWindow("Engine")) << "the engine's own readout";
    EXPECT_TRUE(overlay.HasWindow("通用菜单"));
    Frames(2);
    EXPECT_EQ(drawn, 0) << "hidden until F1";
    Color before = Pixel(60, 80);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F1;
    // SDL copies the event into its queue, so the same key can be pushed again below to hide the
    // overlay.
    SDL_PushEvent(&key);
    Frames(3);
    EXPECT_TRUE(overlay.visible());
    EXPECT_FALSE(Input::GetKeyDown(Key::F1)) << "the overlay keeps its key";
    // Three frames give three draws, so the key already counts for the frame that receives it.
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(overlay.framesDrawn(), 3);
    Color after = Pixel(60, 80);
    EXPECT_FALSE(before == after) << "a window covers the corner";

    overlay.AddWindow("通用菜单", [&] { drawn += 100; });  // replaces the earlier one
    overlay.RemoveWindow("Engine");
    Frames(1);
    // 3 + 100: had the earlier callback stayed registered as well, this would be 104.
    EXPECT_EQ(drawn, 103);
    EXPECT_EQ(overlay.WindowNames(), std::vector<std::string>{"通用菜单"});
    overlay.AddWindow("Throws", [] { throw std::runtime_error("broken tool"); });
    Frames(1);
    EXPECT_TRUE(Logged("broken tool")) << "a failing window is logged, the frame goes on";
    SDL_PushEvent(&key);
    Frames(1);
    EXPECT_FALSE(overlay.visible());
}

}  // namespace
