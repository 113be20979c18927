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
    bool italic;
    Color color;
};

bool isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x2010 && cp <= 0x2027);
}

// Closing punctuation: it stays with the character before it and never starts a line.
bool noLineStart(uint32_t cp) {
    static const uint32_t list[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B, 0xFF09, 0xFF3D,
                                    0xFF5D, 0x300D, 0x300F, 0x3011, 0x3009, 0x300B, 0x3015, 0x3017, 0x2019, 0x201D,
                                    0x2026, 0x2025, 0x00B7, 0x30FB, 0x30FC, 0xFF5E, 0x3005, 0x309D, 0x309E, 0xFF05,
                                    ',',    '.',    '!',    '?',    ')',    ']',    '}',    ':',    ';',    '%'};
    // Japanese small kana and the iteration marks lean on the character before them too.
    static const uint32_t smallKana[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087,
                                         0x308E, 0x3095, 0x3096, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3,
                                         0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FD, 0x30FE};
    return std::find(std::begin(list), std::end(list), cp) != std::end(list) ||
           std::find(std::begin(smallKana), std::end(smallKana), cp) != std::end(smallKana);
}

// Opening brackets and quotes: they stay with the character after them and never end a line.
bool noLineEnd(uint32_t cp) {
    static const uint32_t list[] = {0x300C, 0x300E, 0x3010, 0x3008, 0x300A, 0x3014, 0x3016, 0xFF08,
                                    0xFF3B, 0xFF5B, 0x2018, 0x201C, '(',    '[',    '{'};
    return std::find(std::begin(list), std::end(list), cp) != std::end(list);
}

bool namedColor(const std::string& n, Color& c) {
    struct Named {
        const char* n;
        uint32_t rgb;
    };
    static const Named names[] = {
        {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
        {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
        {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
        {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
        {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
        {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00}};
    for (auto& e : names)
        if (n == e.n) {
            c = {((e.rgb >> 16) & 0xFF) / 255.0f, ((e.rgb >> 8) & 0xFF) / 255.0f, (e.rgb & 0xFF) / 255.0f, 1};
            return true;
        }
    return false;
}

enum class TagKind { None, Bold, Italic, Color, Size };

// One recognised tag of the markup: where it sits in the code points and what it does.
struct Tag {
    size_t begin = 0, end = 0;  // [begin, end) covers "<...>"
    TagKind kind = TagKind::None;
    bool closing = false;
    Color color;
    int size = 0;
};

// Reads the tag whose "<" is at `at`; false when it is not one of ours (it is then text).
bool readTag(const std::vector<uint32_t>& cps, size_t at, Tag& tag) {
    size_t close = at + 1;
    while (close < cps.size() && cps[close] != '>' && cps[close] != '<' && close - at < 64) ++close;
    if (close >= cps.size() || cps[close] != '>') return false;
    std::string body;
    for (size_t k = at + 1; k < close; ++k) body += EncodeUtf8(cps[k]);
    tag.begin = at;
    tag.end = close + 1;
    tag.closing = !body.empty() && body[0] == '/';
    if (tag.closing) {
        body.erase(0, 1);
        if (body == "b")
            tag.kind = TagKind::Bold;
        else if (body == "i")
            tag.kind = TagKind::Italic;
        else if (body == "color")
            tag.kind = TagKind::Color;
        else if (body == "size")
            tag.kind = TagKind::Size;
        return tag.kind != TagKind::None;
    }
    if (body == "b")
        tag.kind = TagKind::Bold;
    else if (body == "i")
        tag.kind = TagKind::Italic;
    else if (body.rfind("color=", 0) == 0) {
        std::string v = body.substr(6);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (!ParseColor(nlohmann::json(v), tag.color) && !namedColor(v, tag.color)) return false;
        tag.kind = TagKind::Color;
    } else if (body.rfind("size=", 0) == 0) {
        const std::string digits = body.substr(5);
        if (digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return false;
        tag.size = std::clamp(std::stoi(digits), 4, 300);
        tag.kind = TagKind::Size;
    }
    return tag.kind != TagKind::None;
}

// The recognised tags of a text in order, or none at all when they do not nest (a closing tag that
// does not close the innermost open one): such a text is shown plainly, as typed. A tag left open
// holds to the end of the text.
std::vector<Tag> readTags(const std::vector<uint32_t>& cps) {
    std::vector<Tag> tags;
    std::vector<TagKind> open;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] != '<') continue;
        Tag tag;
        if (!readTag(cps, i, tag)) continue;
        if (tag.closing) {
            if (open.empty() || open.back() != tag.kind) return {};
            open.pop_back();
        } else {
            open.push_back(tag.kind);
        }
        tags.push_back(tag);
        i = tag.end - 1;
    }
    return tags;
}

// Parses rich text into styled characters; an unrecognised tag is kept as text.
std::vector<StyledChar> parse(const std::string& text, const TextStyle& style) {
    std::vector<StyledChar> out;
    auto cps = DecodeUtf8(text);
    out.reserve(cps.size());
    const std::vector<Tag> tags = style.richText ? readTags(cps) : std::vector<Tag>{};
    std::vector<Color> colors{style.color};
    std::vector<int> sizes{style.fontSize};
    int boldDepth = style.bold ? 1 : 0;
    int italicDepth = 0;
    size_t next = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (next < tags.size() && tags[next].begin == i) {
            const Tag& tag = tags[next++];
            switch (tag.kind) {
                case TagKind::Bold:
                    boldDepth += tag.closing ? -1 : 1;
                    break;
                case TagKind::Italic:
                    italicDepth += tag.closing ? -1 : 1;
                    break;
                case TagKind::Color:
                    if (tag.closing)
                        colors.pop_back();
                    else
                        colors.push_back(tag.color);
                    break;
                case TagKind::Size:
                    if (tag.closing)
                        sizes.pop_back();
                    else
                        sizes.push_back(tag.size);
                    break;
                case TagKind::None:
                    break;
            }
            i = tag.end - 1;
            continue;
        }
        out.push_back({cps[i], sizes.back(), boldDepth > 0, italicDepth > 0, colors.back()});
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

// Whether a line may end just before chars[i] (and the next one start with it).
bool canBreakBefore(const std::vector<StyledChar>& chars, size_t i) {
    if (i == 0 || i >= chars.size()) return false;
    const uint32_t prev = chars[i - 1].cp, cur = chars[i].cp;
    if (cur == ' ' || cur == '\n' || prev == '\n') return false;
    if (noLineStart(cur) || noLineEnd(prev)) return false;
    if (prev == ' ') return true;
    // Between two CJK characters, or where a Latin word meets one; never inside a Latin word.
    return isCjk(prev) || isCjk(cur);
}

int visibleCount(const std::vector<StyledChar>& chars, size_t begin, size_t end) {
    int n = 0;
    for (size_t k = begin; k < end; ++k) n += chars[k].cp != ' ' && chars[k].cp != '\n';
    return n;
}

// A hard line break right before closing punctuation would start a line with it: the punctuation
// is laid out at the end of the line before instead.
void hangPunctuationBeforeBreaks(std::vector<StyledChar>& chars) {
    for (size_t i = 0; i + 1 < chars.size(); ++i) {
        if (chars[i].cp != '\n' || !noLineStart(chars[i + 1].cp)) continue;
        size_t k = i + 1;
        while (k < chars.size() && noLineStart(chars[k].cp)) ++k;
        std::rotate(chars.begin() + static_cast<std::ptrdiff_t>(i), chars.begin() + static_cast<std::ptrdiff_t>(i + 1),
                    chars.begin() + static_cast<std::ptrdiff_t>(k));
        i = k - 1;
    }
}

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
    hangPunctuationBeforeBreaks(chars);
    auto& fonts = FontLibrary::Get();
    std::vector<float> advances(chars.size(), 0);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].cp == '\n') continue;
        const GlyphInfo* g = fonts.Glyph(chars[i].cp, chars[i].size, chars[i].bold);
        advances[i] = g ? static_cast<float>(g->advance) : 0;
    }
    auto widthOf = [&](size_t begin, size_t end) {
        while (end > begin && chars[end - 1].cp == ' ') --end;  // spaces hang past the edge
        float w = 0;
        for (size_t k = begin; k < end; ++k) w += advances[k];
        return w;
    };
    const bool wrapping = style.wrap && boxWidth > 0;
    const auto fits = [&](float w) { return w <= boxWidth + 0.5f; };

    // Break into lines: each paragraph (between hard breaks) is filled greedily, breaking at the
    // last place the rules allow; a run with no such place (one long word) is cut where it overflows.
    std::vector<Line> lines;
    std::vector<size_t> paragraphEnds;  // index in `lines` of each paragraph's last line
    size_t begin = 0;
    float lineWidth = 0;
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i].cp == '\n') {
            lines.push_back({begin, i});
            paragraphEnds.push_back(lines.size() - 1);
            begin = i + 1;
            lineWidth = 0;
            continue;
        }
        lineWidth += advances[i];
        if (!wrapping || chars[i].cp == ' ' || i == begin || fits(lineWidth)) continue;
        size_t breakAt = i;
        while (breakAt > begin && !canBreakBefore(chars, breakAt)) --breakAt;
        if (breakAt == begin) {
            // No allowed break on this line: cut here, keeping closing punctuation with its character.
            breakAt = i;
            if (noLineStart(chars[i].cp) && i > begin + 1) breakAt = i - 1;
        }
        lines.push_back({begin, breakAt});
        begin = breakAt;
        while (begin < i && chars[begin].cp == ' ') ++begin;
        lineWidth = 0;
        for (size_t k = begin; k <= i; ++k) lineWidth += advances[k];
    }

    // A paragraph does not end on a line of a few characters when the line above can spare some:
    // the break moves back as far as the last line stays no wider than the one above, which
    // balances the two lines.
    if (wrapping) {
        size_t paragraphStart = 0;
        for (size_t last : paragraphEnds) {
            const int shown = last > paragraphStart ? visibleCount(chars, lines[last].begin, lines[last].end) : 4;
            if (shown < 4) {
                Line& above = lines[last - 1];
                Line& tail = lines[last];
                size_t best = tail.begin;
                for (size_t at = above.end; at-- > above.begin + 1;) {
                    if (!canBreakBefore(chars, at)) continue;
                    const float tailWidth = widthOf(at, tail.end);
                    if (!fits(tailWidth) || tailWidth > widthOf(above.begin, at) + 0.5f) break;
                    best = at;
                }
                if (best != tail.begin && visibleCount(chars, best, tail.end) > shown) {
                    above.end = best;
                    tail.begin = best;
                }
            }
            paragraphStart = last + 1;
        }
    }

    // Measure lines.
    float totalHeight = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        Line& l = lines[li];
        int maxSize = style.fontSize;
        for (size_t k = l.begin; k < l.end; ++k) maxSize = std::max(maxSize, chars[k].size);
        l.width = widthOf(l.begin, l.end);
        l.height = fonts.LineSkip(maxSize);
        l.ascent = fonts.Ascent(maxSize);
        totalHeight += (li + 1 < lines.size()) ? l.height * style.lineSpacing : l.height;
    }

    int col = static_cast<int>(style.alignment) % 3;
    int row = static_cast<int>(style.alignment) / 3;
    float y = 0;
    if (row == 1)
        y = (boxHeight - totalHeight) / 2;
    else if (row == 2)
        y = boxHeight - totalHeight;
    result.lineTexts.reserve(lines.size());
    for (auto& l : lines) {
        float x = 0;
        if (col == 1)
            x = (boxWidth - l.width) / 2;
        else if (col == 2)
            x = boxWidth - l.width;
        std::string shown;
        for (size_t k = l.begin; k < l.end; ++k) {
            const auto& c = chars[k];
            shown += EncodeUtf8(c.cp);
            const GlyphInfo* g = fonts.Glyph(c.cp, c.size, c.bold);
            if (g && g->page) {
                // Glyph boxes start at their font's ascent line; align every size on the line's baseline.
                float top = y + static_cast<float>(l.ascent - g->maxY);
                GlyphQuad quad{g->page, g->x, g->y, g->w, g->h, std::floor(x + g->minX), std::floor(top), c.color};
                // A slanted glyph leans right about its baseline.
                if (c.italic) quad.slant = ItalicSlant;
                quad.baseline = static_cast<float>(g->maxY);
                result.quads.push_back(quad);
            }
            x += advances[k];
        }
        result.lineTexts.push_back(std::move(shown));
        result.width = std::max(result.width, l.width);
        y += l.height * style.lineSpacing;
    }
    result.height = totalHeight;
    result.lines = static_cast<int>(lines.size());
    return result;
}

}  // namespace engine
