#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/resources/Resources.h"
#include "support/TempDir.h"

// Script lines that answer a first run's three messages (welcome, login bonus, offline bonus) with
// Return and wait for the main screen to rest.
inline constexpr const char* kAnswerFirstRunToIdle =
    "wait-for DialogManager/TextDialog/Frame/OkButton 20\nwait 0.5\n"
    "key Return\nwait 0.6\nkey Return\nwait 0.6\nkey Return\nwait-log Idle 20\n";

// A headless engine over a fresh data folder and the game's resource folders, for tests that run
// frames. Log lines are collected so tests can check what the game said.
class HeadlessGame : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<testsupport::TempDir>();
        dataDir = folder->path();
        engine::Resources::SetRoots({std::filesystem::path(LUMIROSE_TEST_DIR) / "../resources",
                                     std::filesystem::path(LUMIROSE_BINARY).parent_path() / "generated"});
        // The shipped settings, as the game starts with them.
        engine::Settings::MergeFile(std::filesystem::path(LUMIROSE_TEST_DIR) / "../resources/Settings/settings.json");
        StartEngine();
        listener = engine::Log::AddListener([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
    }
    void TearDown() override {
        engine::Log::RemoveListener(listener);
        eng.reset();
        folder.reset();
    }
    void StartEngine() {
        eng.reset();
        engine::EngineOptions o;
        o.headless = true;
        o.dataDir = dataDir;
        eng = std::make_unique<engine::Engine>(o);
        ASSERT_TRUE(eng->Init());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Step();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Runs frames until done() or a wall-clock limit; for waits on real servers.
    template <class Pred>
    bool RunUntil(Pred done, double wallSeconds = 5.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            eng->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    [[nodiscard]] bool Logged(const std::string& text) const {
        for (auto& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Index of the first log line containing text, or -1.
    [[nodiscard]] int LogIndex(const std::string& text) const {
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<testsupport::TempDir> folder;
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> eng;
    std::vector<std::string> log;
    int listener = 0;
};
