// One frame of the members grid while the player drags it: a scroll view of 120 cards (an idol
// thumbnail and a name label each) in a 3-column grid that a content size fitter grows, behind a
// mask. Measured with pixels drawn every frame (what a window does) and without (a headless run
// that only lays out, hit-tests and runs the widgets).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "BenchGame.h"
#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {


using bench::UseGameResources;

engine::SceneObject* AddChild(engine::SceneObject* parent, const std::string& name) {
    auto obj = engine::SceneObject::NewDetached(name);
    auto* raw = obj.get();
    parent->AddChild(std::move(obj));
    return raw;
}

// The grid of the members screen: 600 x 900 view, cells 180 x 230.
engine::ScrollRect* BuildGrid(int cards) {
    auto canvas = engine::SceneObject::New("Canvas");
    canvas->rect().Stretch();
    canvas->AddComponent<engine::Image>()->color = {0.16f, 0.12f, 0.24f, 1};
    auto* view = AddChild(canvas.get(), "Scroll");
    view->rect().sizeDelta = {600, 900};
    view->AddComponent<engine::Image>()->sprite = engine::Resources::LoadSprite("Sprites/UI/uiSheet#panel_lavender");
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    auto* viewport = AddChild(view, "Viewport");
    viewport->rect().Stretch();
    viewport->rect().sizeDelta = {-20, -20};
    viewport->AddComponent<engine::RectMask>();
    auto* content = AddChild(viewport, "Content");
    content->rect().anchorMin = {0, 1};
    content->rect().anchorMax = {1, 1};
    content->rect().pivot = {0.5f, 1};
    content->rect().sizeDelta = {0, 0};
    auto* grid = content->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {180, 230};
    grid->spacing = {10, 12};
    grid->constraintCount = 3;
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto frame = engine::Resources::LoadSprite("Sprites/UI/uiSheet#panel_pink");
    for (int i = 0; i < cards; ++i) {
        auto* card = AddChild(content, "Card" + std::to_string(i));
        auto* img = card->AddComponent<engine::Image>();
        img->sprite = frame;
        img->type = engine::Image::Type::Sliced;
        auto* portrait = AddChild(card, "Portrait");
        portrait->rect().Stretch();
        portrait->rect().sizeDelta = {-16, -44};
        portrait->rect().anchoredPosition = {0, 14};
        char path[64];
        std::snprintf(path, sizeof path, "Sprites/Thumbnail/Idols/idol_%04d", i % 288 + 1);
        auto* thumb = portrait->AddComponent<engine::Image>();
        thumb->sprite = engine::Resources::LoadSprite(path);
        thumb->preserveAspect = true;
        thumb->raycastTarget = false;
        auto* name = AddChild(card, "Name");
        name->rect().anchorMin = {0, 0};
        name->rect().anchorMax = {1, 0};
        name->rect().pivot = {0.5f, 0};
        name->rect().sizeDelta = {0, 30};
        auto* label = name->AddComponent<engine::Text>();
        label->text = "偶像" + std::to_string(i + 1) + "  Lv" + std::to_string(i % 10 + 1);
        label->fontSize = 20;
        label->alignment = engine::TextAnchor::MiddleCenter;
    }
    scroll->content = content->handle();
    scroll->viewport = viewport->handle();
    return scroll;
}

void BM_ScrollGridDragFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    UseGameResources();
    auto dataDir = std::filesystem::temp_directory_path() / ("lumirose-bench-scroll-" + std::to_string(getpid()));
    {
        engine::EngineOptions options;
        options.headless = true;
        options.renderEveryFrame = state.range(0) != 0;
        options.dataDir = dataDir;
        engine::Engine eng(options);
        if (!eng.Init()) {
            state.SkipWithError("engine did not start");
            return;
        }
        engine::ScrollRect* scroll = BuildGrid(static_cast<int>(state.range(1)));
        // Once the grid has been drawn (hits come from the last drawn frame), the finger goes down on
        // it and sweeps up and down 600 units, 20 a frame, never letting go: every frame drags.
        int frame = -2;
        auto finger = eng.AddBeforeUpdateHook([&frame] {
            const engine::Vec2 start{320, 400};
            if (frame < 0) { ++frame; return; }
            if (frame == 0) engine::Input::InjectPointerDown(start);
            int phase = frame % 60;
            float dy = 20.0f * static_cast<float>(phase < 30 ? phase : 60 - phase);
            engine::Input::InjectPointerMove(start + engine::Vec2{0, dy});
            ++frame;
        });
        for (int i = 0; i < 30; ++i) eng.Step();
        if (!scroll->dragging()) {
            state.SkipWithError("the grid is not being dragged");
            return;
        }
        for (auto _ : state) eng.Step();
        state.counters["graphics"] = eng.canvas().graphicsDrawn();
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

// 120 cards as before; 144, the whole card collection, for what a frame of the members screen costs.
BENCHMARK(BM_ScrollGridDragFrame)
    ->ArgNames({"renderEveryFrame", "cards"})
    ->Args({1, 120})
    ->Args({0, 120})
    ->Args({1, 144})
    ->Args({0, 144})
    ->Unit(benchmark::kMicrosecond);

// The same 144-card grid left alone: nothing moves, so this is the frame's fixed cost (layout, the
// component passes, hit targets) on a full screen.
void BM_ScrollGridIdleFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    UseGameResources();
    auto dataDir = std::filesystem::temp_directory_path() / ("lumirose-bench-idle-" + std::to_string(getpid()));
    {
        engine::EngineOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        engine::Engine eng(options);
        if (!eng.Init()) {
            state.SkipWithError("engine did not start");
            return;
        }
        BuildGrid(144);
        for (int i = 0; i < 30; ++i) eng.Step();
        for (auto _ : state) eng.Step();
        state.counters["graphics"] = eng.canvas().graphicsDrawn();
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_ScrollGridIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
