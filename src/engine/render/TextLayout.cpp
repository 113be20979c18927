/*
 * Turns a label's text into glyph quads placed in a box. The text is first resolved into one
 * styled character per code point, then broken into lines that are index ranges over those
 * characters, then measured, then placed. Characters and advances are parallel arrays, so nothing
 * may be inserted or removed once the advances are taken. Stripping tags goes through the same
 * parser, so both agree on what counts as a tag.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Registry.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

struct StyledChar {
    uint32_t cp;
    int size;
    bool bold;
    Color color;
};

// Decides where a line may break without a space. Hangul and full-width forms count too.
bool isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

// Closing punctuation that must not start a line.
bool noLineStart(uint32_t cp) {
    static const uint32_t list[] = {0x3001, 0x3002, 0xFF0C, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B, 0x300D, 0x300F,
                                    0xFF09, 0x3011, ',', '.', '!', '?', ')', ':', ';'};
    return std::find(std::begin(list), std::end(list), cp) != std::end(list);
}

// Names match exactly, in lower case. On failure c is left as it was.
bool namedColor(const std::string& n, Color& c) {
    struct Named { const char* n; Color c; };
    static const Named names[] = {{"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}},
                                  {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}}, {"yellow", {1, 0.92f, 0.016f, 1}},
                                  {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
                                  {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}}, {"purple", {0.5f, 0, 0.5f, 1}}};
    for (auto& e : names)
        if (n == e.n) { c = e.c; return true; }
    return false;
}

// Parses rich text into styled characters; an unrecognised tag is kept as text.
std::vector<StyledChar> parse(const std::string& text, const TextStyle& style) {
    std::vector<StyledChar> out;
    // Each stack starts with the label's own style, which closing tags never pop, so back() is
    // valid even with surplus closing tags.
    std::vector<Color> colors{style.color};
    std::vector<int> sizes{style.fontSize};
    // Bold is a depth so that nested tags close in pairs. A bold label never drops below 1, so a
    // closing tag cannot make it regular.
    int boldDepth = style.bold ? 1 : 0;
    auto cps = DecodeUtf8(text);
    for (size_t i = 0; i < cps.size(); ++i) {
        if (style.richText && cps[i] == '<') {
            // The search for '>' stops 64 characters on, so a stray '<' costs only a short scan.
            size_t close = i + 1;
            while (close < cps.size() && cps[close] != '>' && close - i < 64) ++close;
            if (close < cps.size() && cps[close] == '>') {
                std::string tag;
                for (size_t k = i + 1; k < close; ++k) tag += EncodeUtf8(cps[k]);
                bool handled = true;
                if (tag == "b") ++boldDepth;
                else if (tag == "/b") boldDepth = std::max(style.bold ? 1 : 0, boldDepth - 1);
                else if (tag == "/color") { if (colors.size() > 1) colors.pop_back(); }
                else if (tag == "/size") { if (sizes.size() > 1) sizes.pop_back(); }
                else if (tag.rfind("color=", 0) == 0) {
                    std::string v = tag.substr(6);
                    // The length test keeps a lone quote, which is both front and back, from
                    // making size() - 2 wrap round.
                    if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
                    Color c = colors.back();
                    if (!ParseColor(nlohmann::json(v), c) && !namedColor(v, c)) handled = false;
                    else colors.push_back(c);
                } else if (tag.rfind("size=", 0) == 0) {
                    // Sizes are held to 4..300, so 1000 becomes 300. stoi throws on text with no
                    // leading number or one too large for an int, and the tag then stays visible.
                    try { sizes.push_back(std::clamp(std::stoi(tag.substr(5)), 4, 300)); } catch (...) { handled = false; }
                } else handled = false;
                if (handled) { i = close; continue; }
            }
        }
        // A rejected tag gives up only its '<' here and the scan resumes just after it, so in "a <
        // b <b>c" the real <b> is still found.
        out.push_back({cps[i], sizes.back(), boldDepth > 0, colors.back()});
    }
    return out;
}

// A half-open range [begin, end). The newline that ends a line belongs to no line.
struct Line {
    size_t begin = 0, end = 0;  // in the styled characters
    float width = 0;
    int height = 0;
    int ascent = 0;
};

}  // namespace

std::string StripRichText(const std::string& text) {
    TextStyle s;
    std::string out;
    for (auto& c : parse(text, s)) out += EncodeUtf8(c.cp);
    return out;
}

TextLayoutResult LayoutText(const std::string& text, const TextStyle& style, float boxWidth, float boxHeight) {
    TextLayoutResult result;
    auto chars = parse(text, style);
    auto& fonts = FontLibrary::Get();
    // Newlines and characters without a glyph keep an advance of 0.
    std::vector<float> advances(chars.size(), 0);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].cp == '\n') continue;
        const GlyphInfo* g = fonts.Glyph(chars[i].cp, chars[i].size, chars[i].bold);
        advances[i] = g ? static_cast<float>(g->advance) : 0;
    }

    // Break into lines.
    std::vector<Line> lines;
    Line cur;
    size_t lastBreak = SIZE_MAX;  // index after which a break may happen
    float widthAtBreak = 0;
    // Closes the line before index end and starts the next there. The remembered break is cleared
    // because it belonged to the closed line.
    auto finish = [&](size_t end) {
        cur.end = end;
        lines.push_back(cur);
        cur = Line{};
        cur.begin = end;
        lastBreak = SIZE_MAX;
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        uint32_t cp = chars[i].cp;
        if (cp == '\n') {
            cur.width = 0;
            for (size_t k = cur.begin; k < i; ++k) cur.width += advances[k];
            finish(i);
            cur.begin = i + 1;
            continue;
        }
        float lineWidth = 0;
        for (size_t k = cur.begin; k <= i; ++k) lineWidth += advances[k];
        // Half a pixel of slack: in a box of 100, a width of 100.4 stays and 101 wraps. Requiring
        // i > cur.begin lets a character wider than the box stand alone instead of making empty
        // lines.
        bool overflow = style.wrap && boxWidth > 0 && lineWidth > boxWidth + 0.5f && i > cur.begin;
        // A space never starts a wrap; it hangs past the edge and is left out of the measured
        // width.
        if (overflow && !(cp == ' ')) {
            size_t breakAt;
            // Without a usable break the word is split at i. If '。' overflows after "你好", the
            // break remembered before '好' (index 1) is used, so "好。" moves down together.
            if (lastBreak != SIZE_MAX && lastBreak > cur.begin) breakAt = lastBreak;
            else breakAt = i;
            // Keep closing punctuation with the character before it.
            if (breakAt == i && noLineStart(cp) && i > cur.begin + 1) breakAt = i - 1;
            finish(breakAt);
            while (cur.begin < chars.size() && chars[cur.begin].cp == ' ' && cur.begin < i) ++cur.begin;
        }
        // A space or closing CJK mark allows a break after it, other CJK characters one before
        // them.
        if (cp == ' ') { lastBreak = i + 1; widthAtBreak = lineWidth; }
        else if (isCjk(cp) && !noLineStart(cp)) { lastBreak = i; }
        else if (isCjk(cp)) { lastBreak = i + 1; }
        (void)widthAtBreak;
    }
    cur.end = chars.size();
    // Added even when empty, so empty text or a final newline still gives a line with height.
    lines.push_back(cur);

    // Measure lines.
    float totalHeight = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        Line& l = lines[li];
        l.width = 0;
        // Starts from the label's size, so smaller tags do not shrink a line: at 24, size 12 keeps
        // 24 and size 40 gives 40.
        int maxSize = style.fontSize;
        for (size_t k = l.begin; k < l.end; ++k) maxSize = std::max(maxSize, k < chars.size() ? chars[k].size : 0);
        if (l.begin == l.end) maxSize = style.fontSize;
        size_t end = l.end;
        while (end > l.begin && chars[end - 1].cp == ' ') --end;
        for (size_t k = l.begin; k < end; ++k) l.width += advances[k];
        l.height = fonts.LineSkip(maxSize);
        l.ascent = fonts.Ascent(maxSize);
        // Spacing applies between lines, not after the last: three lines of 30 at 1.5 give 45 + 45
        // + 30 = 120.
        totalHeight += (li + 1 < lines.size()) ? l.height * style.lineSpacing : l.height;
    }

    // Relies on the enum's row-by-row order: MiddleRight is 5, so column 2, row 1.
    int col = static_cast<int>(style.alignment) % 3;
    int row = static_cast<int>(style.alignment) / 3;
    float y = 0;
    // Text taller than the box gives a negative y: 120 in 100 starts at -10 and spills equally at
    // both ends.
    if (row == 1) y = (boxHeight - totalHeight) / 2;
    else if (row == 2) y = boxHeight - totalHeight;
    for (auto& l : lines) {
        float x = 0;
        if (col == 1) x = (boxWidth - l.width) / 2;
        else if (col == 2) x = boxWidth - l.width;
        for (size_t k = l.begin; k < l.end && k < chars.size(); ++k) {
            const auto& c = chars[k];
            if (c.cp == '\n') continue;
            const GlyphInfo* g = fonts.Glyph(c.cp, c.size, c.bold);
            if (g && g->page) {
                // Glyph boxes start at their font's ascent line; align every size on the line's baseline.
                float top = y + static_cast<float>(l.ascent - g->maxY);
                // Only the quad is floored to whole pixels; x keeps its fraction, so rounding does
                // not add up along the line.
                result.quads.push_back({g->page, g->x, g->y, g->w, g->h, std::floor(x + g->minX), std::floor(top), c.color});
            }
            x += advances[k];
        }
        result.width = std::max(result.width, l.width);
        y += l.height * style.lineSpacing;
    }
    result.height = totalHeight;
    result.lines = static_cast<int>(lines.size());
    return result;
}

}  // namespace engine
