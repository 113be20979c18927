#pragma once
// What the screen benchmarks share: the packaged resources, and a headless game on a fresh data folder
// with the master tables a screen needs and the tween manager its animations run on.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"

namespace bench {

// Points the resource loader at the game's packaged resources (the folders the build names).
inline void UseGameResources() {
    std::vector<std::filesystem::path> roots;
    std::stringstream dirs(LUMIROSE_RESOURCE_DIRS);
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty()) roots.emplace_back(dir);
    engine::Resources::SetRoots(roots);
}

// The value at fraction p (0..1) of the sorted samples; 0 when there are none.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto at = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

// A started headless engine over a data folder of its own (removed again with the object), with the
// named master tables in the heap. ok() is false, with error() saying why, when anything is missing.
class BenchGame {
public:
    BenchGame(const std::string& tag, std::initializer_list<const char*> masters, bool renderEveryFrame = false) {
        UseGameResources();
        dataDir_ = std::filesystem::temp_directory_path() / ("lumirose-bench-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Client::Framework::Heap::Instance().AllClear();
        for (const char* name : masters) {
            auto text = engine::Resources::LoadText(std::string("Texts/Master/") + name);
            if (!text) {
                error_ = std::string("no master table ") + name;
                return;
            }
            (void)Client::Framework::MasterManager::CreateHeap(name, *text);
        }
        engine::EngineOptions o;
        o.headless = true;
        o.renderEveryFrame = renderEveryFrame;
        o.dataDir = dataDir_;
        engine_ = std::make_unique<engine::Engine>(o);
        if (!engine_->Init()) {
            error_ = "the headless engine did not start";
            return;
        }
        ok_ = true;
    }
    ~BenchGame() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] const std::string& error() const { return error_; }
    // Marks the set-up as failed after the engine started (a screen's template missing, say).
    void Fail(std::string why) {
        ok_ = false;
        error_ = std::move(why);
    }
    engine::Engine& engine() { return *engine_; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine_->Step();
    }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    std::string error_;
    bool ok_ = false;
};

}  // namespace bench
