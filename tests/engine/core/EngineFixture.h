#pragma once
// A headless engine for the engine's own tests: fresh data folder, the test fixtures and the game's
// resources as resource roots, collected log lines, and pointer input delivered inside the next frame
// (input is cleared when a frame begins, so it has to arrive after that).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"

namespace enginetest {

inline std::filesystem::path FixturesDir() { return std::filesystem::path(LUMIROSE_TEST_DIR) / "engine/fixtures"; }
inline std::filesystem::path GameResourcesDir() { return std::filesystem::path(LUMIROSE_TEST_DIR) / "../resources"; }

using TempDir = testsupport::TempDir;

// What lifecycle callbacks and routines did, in order, as "tag.Event" lines.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        engine::Resources::quiet = false;
        engine::Resources::SetRoots({FixturesDir(), GameResourcesDir()});
        listener_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view m) {
            log.emplace_back(level, std::string(m));
        });
        engine::EngineOptions o = Options();
        o.headless = true;
        o.dataDir = data.path();
        eng = std::make_unique<engine::Engine>(o);
        ASSERT_TRUE(eng->Init());
        pendingHook_ = eng->AddBeforeUpdateHook([this] {
            auto now = std::move(pending_);
            pending_.clear();
            for (auto& fn : now) fn();
        });
    }
    void TearDown() override {
        eng.reset();
        engine::Log::RemoveListener(listener_);
        engine::Resources::quiet = false;
    }
    virtual engine::EngineOptions Options() { return {}; }

    engine::World& world() { return eng->world(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Step();
    }
    // Runs something inside the next frame, after its input was reset and before the event system.
    void NextFrameInput(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
    void Down(engine::Vec2 p) { NextFrameInput([p] { engine::Input::InjectPointerDown(p); }); Frames(1); }
    void Move(engine::Vec2 p) { NextFrameInput([p] { engine::Input::InjectPointerMove(p); }); Frames(1); }
    void Up(engine::Vec2 p) { NextFrameInput([p] { engine::Input::InjectPointerUp(p); }); Frames(1); }
    void Tap(engine::Vec2 p) { Down(p); Up(p); }

    [[nodiscard]] bool Logged(const std::string& text) const {
        for (auto& [level, line] : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    [[nodiscard]] std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& [level, line] : log)
            if (level == engine::LogLevel::Error) out.push_back(line);
        return out;
    }

    TempDir data{"enginetest"};
    std::unique_ptr<engine::Engine> eng;
    std::vector<std::pair<engine::LogLevel, std::string>> log;

private:
    std::vector<std::function<void()>> pending_;
    engine::Connection pendingHook_;
    int listener_ = 0;
};

}  // namespace enginetest
