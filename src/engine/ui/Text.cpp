#include "engine/ui/Text.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiFields.h"

namespace engine {

// What shapes the layout has to be copied here, since layout() compares this style to find a stale
// cache. The component's colour is left out, so a fade forces no new layout.
TextStyle Text::style() const {
    TextStyle s;
    s.fontSize = fontSize;
    s.color = Color::White();  // tint applied per quad with the component colour
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.richText = supportRichText;
    s.wrap = wrap;
    s.bold = bold;
    return s;
}

const std::string& Text::shown() {
    auto* engine = Engine::Current();
    if (!localize || !engine) return text;
    if (shownFor_ != text || shownGeneration_ != engine->translationGeneration()) {
        shown_ = engine->TranslateText(text);
        shownFor_ = text;
        shownGeneration_ = engine->translationGeneration();
    }
    return shown_;
}

int Text::floorSize() const {
    if (minFontSize > 0) return std::min(minFontSize, fontSize);
    return std::min(fontSize, std::max(12, fontSize * 3 / 5));
}

namespace {

// A line wider than the box, or more lines than the box holds. A single line taller than its box is
// how the label was drawn, not an overflow. `margin` is the room a centred label keeps at each side.
bool OverflowsBox(const TextLayoutResult& r, float boxWidth, float boxHeight, float margin) {
    if (boxWidth > 0 && r.width > boxWidth - 2 * margin + 0.5f) return true;
    return boxHeight > 0 && r.lines > 1 && r.height > boxHeight + 0.5f;
}

bool Centred(TextAnchor a) {
    return a == TextAnchor::UpperCenter || a == TextAnchor::MiddleCenter || a == TextAnchor::LowerCenter;
}

}  // namespace

const TextLayoutResult& Text::layout(float boxWidth, float boxHeight) {
    TextStyle s = style();
    const std::string& words = shown();
    if (cachedW_ != boxWidth || cachedH_ != boxHeight || !(cachedStyle_ == s) || cachedText_ != words) {
        // Too long for its box: drawn smaller on one line (down to the floor in a box of one line, to four
        // fifths of its size in a box of several), then wrapped, and smaller while the lines overflow.
        const int floor = floorSize();
        TextStyle fitted = s;
        auto smaller = [&](int size) { return std::max(floor, size - std::max(1, size / 16)); };
        // A centred label (a button's) keeps a little room at its sides, where its frame rounds off.
        const float margin = Centred(s.alignment) && boxWidth > 3.0f * static_cast<float>(s.fontSize)
                                 ? static_cast<float>(s.fontSize) / 4
                                 : 0;
        auto Overflows = [&](const TextLayoutResult& r, float w, float h) { return OverflowsBox(r, w, h, margin); };
        cached_ = LayoutText(words, fitted, boxWidth, boxHeight);
        TextStyle line = s;
        line.wrap = false;
        // Most labels fit on one line as they are: then the one-line layout is the one just made, and a
        // label whose text changes every frame (a counter) is laid out once, not twice.
        const bool fitsAsIs = cached_.lines <= 1 && !Overflows(cached_, boxWidth, boxHeight);
        TextLayoutResult one;
        if (fit && !fitsAsIs) one = s.wrap ? LayoutText(words, line, boxWidth, boxHeight) : cached_;
        if (fit && !fitsAsIs && Overflows(one, boxWidth, boxHeight)) {
            const float lineHeight = one.lines > 0 ? one.height / static_cast<float>(one.lines) : 0;
            // A box of several lines holds a paragraph: it keeps most of its size on one line, then wraps.
            const bool oneLineBox = boxHeight <= 0 || boxHeight < 1.8f * lineHeight;
            const int lineFloor = oneLineBox ? floor : std::max(floor, s.fontSize * 4 / 5);
            const float room = boxWidth - 2 * margin;
            while (Overflows(one, boxWidth, boxHeight) && line.fontSize > lineFloor) {
                // A line's width follows its size, so the first step goes most of the way at once.
                int next = smaller(line.fontSize);
                if (room > 0 && one.width > room)
                    next = std::min(next, static_cast<int>(static_cast<float>(line.fontSize) * room / one.width));
                line.fontSize = std::max(lineFloor, next);
                one = LayoutText(words, line, boxWidth, boxHeight);
            }
            if (!Overflows(one, boxWidth, boxHeight)) {
                fitted = line;
                cached_ = std::move(one);
            } else if (!s.wrap || Overflows(cached_, boxWidth, boxHeight)) {
                // Wrapped, from the size it had in a box of several lines, and smaller while it overflows.
                fitted = oneLineBox ? line : s;
                fitted.wrap = true;
                cached_ = LayoutText(words, fitted, boxWidth, boxHeight);
                while (Overflows(cached_, boxWidth, boxHeight) && fitted.fontSize > floor) {
                    fitted.fontSize = smaller(fitted.fontSize);
                    cached_ = LayoutText(words, fitted, boxWidth, boxHeight);
                }
            }
        }
        fittedSize_ = fitted.fontSize;
        cachedText_ = words;
        cachedStyle_ = s;
        cachedW_ = boxWidth;
        cachedH_ = boxHeight;
        ++layouts_;
    }
    return cached_;
}

float Text::preferredWidth() {
    bool saved = wrap;
    wrap = false;
    float w = LayoutText(shown(), style(), 0, 0).width;
    wrap = saved;
    return w;
}

float Text::preferredHeight() {
    float w = sceneObject() ? sceneObject()->size().x : 0;
    return LayoutText(shown(), style(), w, 0).height;
}

void Text::Draw(DrawContext& ctx, const Placement& p) {
    if (text.empty()) return;
    const auto& lay = layout(p.rect.w, p.rect.h);
    if (!ctx.renderer || lay.quads.empty()) return;
    Color base = drawColor(ctx);
    if (base.a <= 0.001f) return;

    // Quads are grouped by atlas page so one draw call covers a whole label.
    thread_local std::unordered_map<Texture*, std::vector<Vertex>> batches;
    for (auto& [tex, list] : batches) list.clear();
    auto emit = [&](float dx, float dy, Color tintOverride, bool useOverride) {
        for (const auto& q : lay.quads) {
            float tw = static_cast<float>(q.page->width()), th = static_cast<float>(q.page->height());
            float u0 = q.sx / tw, u1 = (q.sx + q.sw) / tw, v0 = q.sy / th, v1 = (q.sy + q.sh) / th;
            // Box coordinates run down from the top-left; local ones run up from the rect's corner.
            float left = p.rect.x + q.x + dx, top = p.rect.y + p.rect.h - q.y - dy;
            float right = left + q.sw, bottom = top - q.sh;
            Color c = useOverride ? tintOverride : base * q.color;
            // An italic glyph's corners lean by their height above the baseline.
            const float leanTop = q.slant * q.baseline, leanBottom = q.slant * (q.baseline - static_cast<float>(q.sh));
            auto& out = batches[q.page];
            out.push_back({p.world.apply({left + leanBottom, bottom}), {u0, v1}, c});
            out.push_back({p.world.apply({right + leanBottom, bottom}), {u1, v1}, c});
            out.push_back({p.world.apply({left + leanTop, top}), {u0, v0}, c});
            out.push_back({p.world.apply({right + leanTop, top}), {u1, v0}, c});
        }
    };
    if (outlineWidth > 0 && outlineColor.a > 0) {
        Color oc = outlineColor;
        oc.a *= ctx.alpha;
        float w = outlineWidth;
        const float offsets[8][2] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, w}, {-w, w}, {w, -w}};
        for (auto& o : offsets) emit(o[0], o[1], oc, true);
    }
    emit(0, 0, {}, false);
    for (auto& [tex, list] : batches)
        if (!list.empty()) ctx.renderer->DrawQuads(tex, list.data(), static_cast<int>(list.size() / 4));
}

LUMIROSE_COMPONENT(Text, "Text") {
    t.base<Graphic>();
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("lineSpacing", &Text::lineSpacing);
    t.field("supportRichText", &Text::supportRichText);
    t.field("wrap", &Text::wrap);
    t.field("bold", &Text::bold);
    t.field("outlineColor", &Text::outlineColor);
    t.field("outlineWidth", &Text::outlineWidth);
    t.field("localize", &Text::localize);
    t.field("minFontSize", &Text::minFontSize);
    t.field("fit", &Text::fit);
    t.op("SetText", &Text::SetText);
}

}  // namespace engine
