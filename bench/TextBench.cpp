// Laying out one label from scratch (what a label pays when its text, style or box changes): the
// first-run welcome in its dialog, a draw-history row of rich text, and a long paragraph that wraps
// over a dozen lines. Glyphs are in the atlas after the first pass, so this is the layout alone.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchGame.h"
#include "engine/render/TextLayout.h"

namespace {

void Layout(benchmark::State& state, const std::string& text, float width) {
    bench::BenchGame game("text", {});  // brings up the font
    if (!game.ok()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    engine::TextStyle style;
    style.fontSize = 28;
    style.alignment = engine::TextAnchor::MiddleCenter;
    int lines = engine::LayoutText(text, style, width, 400).lines;
    for (auto _ : state) benchmark::DoNotOptimize(engine::LayoutText(text, style, width, 400));
    state.counters["lines"] = lines;
}

void BM_LayoutWelcome(benchmark::State& state) {
    Layout(state, "欢迎来到lumirose\n！这个游戏是收集由图像生成AI制作的偶像\n简单的卡牌游戏\n\n一味地抽取卡牌\n收集偶像吧！", 460);
}
void BM_LayoutRichRow(benchmark::State& state) {
    Layout(state, "<color=#6b4a6e><b>12-24 09:00</b>  星光常驻卡池</color>  <color=#ff66aa>★5</color> <color=#6b4a6e>星野 樱</color>", 560);
}
void BM_LayoutLongParagraph(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 8; ++i) text += "没有符合「全部」的偶像。这里就是我们的舞台，虽然现在还空荡荡的……";
    Layout(state, text, 460);
}
BENCHMARK(BM_LayoutWelcome)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutRichRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutLongParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
