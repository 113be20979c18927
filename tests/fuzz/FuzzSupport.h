#pragma once

// Shared by the fuzz targets: a headless engine over a throw-away data folder and the game's
// resources, made once per process, for the targets that need a running world.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/core/Settings.h"

namespace lumirose::fuzz {

inline engine::Engine& HeadlessEngine() {
    static std::unique_ptr<engine::Engine> engine = [] {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Log::SetConsoleEnabled(false);
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        const std::filesystem::path source = LUMIROSE_SOURCE_DIR;
        engine::Resources::SetRoots({source / "resources", std::filesystem::path(LUMIROSE_GENERATED_DIR)});
        engine::Settings::MergeFile(source / "resources/Settings/settings.json");
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = std::filesystem::temp_directory_path() / ("lumirose-fuzz-" + std::to_string(::getpid()));
        auto e = std::make_unique<engine::Engine>(options);
        if (!e->Init()) std::abort();
        return e;
    }();
    return *engine;
}

}  // namespace lumirose::fuzz
