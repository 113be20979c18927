#pragma once
// A headless engine for the SDK tests: fresh settings (the SDK stand-ins read theirs live), short delays,
// and helpers to run frames until something has happened.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/core/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/core/EngineFixture.h"

namespace sdktest {

class SdkTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        engine::Settings::Clear();
        engine::Settings::Set("ads.loadDelay", 0.1);
        engine::Settings::Set("ads.initDelay", 0.05);
        engine::Settings::Set("storeReview.requestDelay", 0.05);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Settings::Clear();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Runs frames until done() or the wall-clock limit (loopback servers answer from their own thread).
    bool FramesUntil(const std::function<bool()>& done, int limitMs = 5000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    engine::SceneObject* Find(const std::string& path) { return world().FindByPath(path); }
    [[nodiscard]] bool Active(const std::string& path) {
        auto* o = Find(path);
        return o && o->activeInHierarchy();
    }
    // Taps the middle of an object as a player would (press one frame, release the next).
    void TapObject(const std::string& path) {
        auto* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        Tap(o->screenRect().center());
    }
    // Draws one frame and writes it out; the picture is kept under the build folder for a look.
    std::filesystem::path Shot(const std::string& name) {
        auto file = std::filesystem::path(LUMIROSE_BINARY).parent_path() / "sdk-shots" / (name + ".png");
        eng->RequestScreenshot(file);
        Frames(1);
        return file;
    }
    // Canvas pixel counted from the top-left, from the last frame drawn.
    engine::Color Pixel(int x, int yFromTop) { return eng->renderer()->ReadPixel(x, yFromTop); }
};

}  // namespace sdktest
