// What one frame of a busy screen costs: 500 images and 200 short Chinese/Japanese/Latin labels, laid
// out like a card list (rows of thumbnails, a name on every fifth, and two columns of captions).
//   BM_FrameStatic/render:0    engine update + layout + hit targets, no pixels (headless, renderEveryFrame off)
//   BM_FrameStatic/render:1    the same with the headless software renderer on: an unchanged frame is
//                              recorded and compared, not drawn
//   BM_FrameStatic/render:2    the same, drawn every frame all the same (what a still screen cost before)
//   BM_FrameCounting/render:N  the same screen with all 200 labels showing a new number every frame
// Static against counting shows what the label cache saves: an unchanged label is neither laid out nor
// rasterised again, a changing one is laid out again from glyphs already in the atlas.
// Run: make bench ARGS=--benchmark_filter=BM_Frame
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr int kImages = 500;
constexpr int kLabels = 200;
constexpr int kColumns = 10;

const char* const kNames[] = {"偶像 Rin", "あかり Akari", "星野 Hoshino", "美咲 Misaki", "Luna 月",
                              "さくら Sakura", "金币 Coins", "卡牌 Card", "Gem 宝石", "アイドル Idol"};

engine::SceneObject* Child(engine::SceneObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
    auto o = engine::SceneObject::NewDetached(name);
    o->rect().anchoredPosition = pos;
    o->rect().sizeDelta = size;
    parent->AddChild(o);
    return o.get();
}

engine::Text* Label(engine::SceneObject* obj, const std::string& text) {
    auto* t = obj->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = 18;
    t->alignment = engine::TextAnchor::MiddleCenter;
    return t;
}

// The screen, built in code the way a dialog full of item frames would be after loading.
class BusyScreen {
public:
    explicit BusyScreen(bool render) {
        engine::EngineOptions o;
        o.headless = true;
        o.renderEveryFrame = render;
        engine_ = std::make_unique<engine::Engine>(o);
        ok_ = engine_->Init();
        if (!ok_) return;
        auto sheet = engine::Texture::Solid(64, 64, engine::Color{0.9f, 0.6f, 0.8f, 1}, "thumbnails");
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->texture = sheet;
        sprite->w = sprite->h = 64;

        auto canvas = engine::SceneObject::New("Canvas");
        canvas->rect().Stretch();
        canvas->AddComponent<engine::Image>()->color = {0.1f, 0.08f, 0.14f, 1};
        auto* list = Child(canvas.get(), "List", {-110, 0}, {400, 1100});
        const int rows = kImages / kColumns;
        int named = 0;
        for (int r = 0; r < rows; ++r) {
            auto* row = Child(list, "Row" + std::to_string(r), {0, 540.0f - r * 22}, {400, 20});
            for (int c = 0; c < kColumns; ++c) {
                auto* frame = Child(row, "Frame" + std::to_string(c), {-180.0f + c * 40, 0}, {38, 20});
                auto* img = frame->AddComponent<engine::Image>();
                img->sprite = sprite;
                img->color = {1, 1, 1, 0.9f};
                // Every fifth thumbnail carries its idol's name.
                if ((r * kColumns + c) % 5 == 0 && named < kLabels / 2)
                    labels_.push_back(Label(Child(frame, "Name", {0, 0}, {38, 20}), kNames[named++ % 10]));
            }
        }
        auto* captions = Child(canvas.get(), "Captions", {205, 0}, {220, 1100});
        for (int i = 0; static_cast<int>(labels_.size()) < kLabels; ++i) {
            engine::Vec2 at{i % 2 == 0 ? -55.0f : 55.0f, 539.0f - (i / 2) * 22.0f};
            labels_.push_back(Label(Child(captions, "Caption" + std::to_string(i), at, {108, 22}), kNames[(i * 3) % 10]));
        }
        for (int i = 0; i < 5; ++i) engine_->Step();  // glyphs rasterised, layouts cached
    }
    [[nodiscard]] bool ok() const { return ok_; }
    void Step(bool redraw = false) {
        if (redraw && engine_->renderer()) engine_->renderer()->Invalidate();
        engine_->Step();
    }
    // Every label shows a new number, as a coin counter does while it rolls.
    void Count(int frame) {
        for (size_t i = 0; i < labels_.size(); ++i) labels_[i]->SetText("金币 " + std::to_string(frame * 7 + static_cast<int>(i)));
    }

private:
    std::unique_ptr<engine::Engine> engine_;
    std::vector<engine::Text*> labels_;
    bool ok_ = false;
};

void RunFrames(benchmark::State& state, int render, bool counting) {
    BusyScreen screen(render != 0);
    if (!screen.ok()) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    int frame = 0;
    if (counting) {
        screen.Count(frame++);
        screen.Step();  // the digits reach the atlas before timing starts
    }
    for (auto _ : state) {
        if (counting) screen.Count(frame++);
        screen.Step(render == 2);
    }
    state.counters["images"] = kImages;
    state.counters["labels"] = kLabels;
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameStatic(benchmark::State& state) { RunFrames(state, static_cast<int>(state.range(0)), false); }
void BM_FrameCounting(benchmark::State& state) { RunFrames(state, static_cast<int>(state.range(0)), true); }

}  // namespace

BENCHMARK(BM_FrameStatic)->ArgName("render")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCounting)->ArgName("render")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
