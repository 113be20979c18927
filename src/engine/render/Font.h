#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct GlyphInfo {
    Texture* page = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas page
    int minX = 0, maxY = 0;          // bearing from the pen position and the baseline
    int advance = 0;
};

// The game's font (Noto Sans CJK SC, found through fontconfig: Chinese, Japanese and Latin in one face)
// with a glyph atlas: each glyph is rasterised once per size and style, then labels are drawn from the
// atlas, so an unchanged or re-laid label costs no rasterisation. The file is opened once per style and
// switched between sizes: an open CJK face costs about a megabyte, and the game uses dozens of sizes.
class FontLibrary {
public:
    static FontLibrary& Get();
    bool Initialize();
    void Shutdown();
    [[nodiscard]] bool ready() const { return !file_.empty(); }
    [[nodiscard]] const std::string& file() const { return file_; }

    const GlyphInfo* Glyph(uint32_t codepoint, int size, bool bold);
    [[nodiscard]] int LineSkip(int size, bool bold = false);
    [[nodiscard]] int Ascent(int size, bool bold = false);
    [[nodiscard]] uint64_t rasterizations() const { return rasterizations_; }
    [[nodiscard]] bool HasGlyph(uint32_t codepoint);

private:
    struct Page {
        std::shared_ptr<Texture> texture;
        int cursorX = 0, cursorY = 0, rowHeight = 0;
    };
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;  // the size it is set to now
    };
    struct Metrics {
        int lineSkip = 0, ascent = 0;
    };
    TTF_Font* FontFor(int size, bool bold);
    const Metrics* MetricsFor(int size, bool bold);
    bool Place(int w, int h, Page*& page, int& x, int& y);

    std::string file_;
    long faceIndex_ = 0;
    Face faces_[2];                             // regular, bold
    std::unordered_map<int, Metrics> metrics_;  // by size * 2 + bold
    std::unordered_map<uint64_t, GlyphInfo> glyphs_;
    std::vector<std::unique_ptr<Page>> pages_;
    uint64_t rasterizations_ = 0;
};

std::vector<uint32_t> DecodeUtf8(const std::string& text);
std::string EncodeUtf8(uint32_t codepoint);

}  // namespace engine
