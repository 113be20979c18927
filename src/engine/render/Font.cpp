/*
 * Turns text into drawable glyph bitmaps. A font file comes from the settings or from fontconfig,
 * is opened at most once per style, and is resized as callers ask. A glyph request first looks in
 * the cache; a miss renders the glyph with SDL_ttf, packs it into a 1024-pixel atlas page and
 * caches where it landed. Initialisation happens on the first request if nobody did it earlier.
 * The UTF-8 helpers convert between strings and the code points used as glyph keys.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {
constexpr int kPageSize = 1024;
constexpr int kPadding = 1;

// Code point in the upper 32 bits, size above the lowest bit, bold in the lowest: 0x41 at size 24
// in bold gives 0x41 and then 24 * 2 + 1 = 49.
uint64_t glyphKey(uint32_t cp, int size, bool bold) {
    return (static_cast<uint64_t>(cp) << 32) | (static_cast<uint64_t>(size) << 1) | (bold ? 1u : 0u);
}

// The outputs are written only on success, and index only when the match names one, so the
// caller's default survives otherwise.
bool findFont(const std::string& family, std::string& file, long& index) {
    if (!FcInit()) return false;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pat) return false;
    // Fontconfig expects both substitutions before matching; they fill in the configured aliases
    // and the defaults the family name leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    bool ok = false;
    if (match) {
        FcChar8* path = nullptr;
        int idx = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The path belongs to the match, so it is copied before the pattern is destroyed.
            file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) == FcResultMatch) index = idx;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return ok;
}
}  // namespace

FontLibrary& FontLibrary::Get() {
    static FontLibrary lib;
    return lib;
}

bool FontLibrary::Initialize() {
    if (ready()) return true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("font: TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    std::string file = Settings::GetString("font.file");
    long index = Settings::GetInt("font.index", 0);
    if (file.empty()) {
        std::string family = Settings::GetString("font.family", "Noto Sans CJK SC");
        if (!findFont(family, file, index)) {
            Log::Error("font: fontconfig found no font for '" + family + "'");
            return false;
        }
        // Fontconfig answers with its nearest font when the family is not installed, so a
        // successful match alone does not prove the right one was found.
        if (file.find("NotoSansCJK") == std::string::npos && file.find("NotoSerifCJK") == std::string::npos)
            Log::Warning("font: '" + family + "' resolved to " + file + "; Chinese text may show as boxes");
    }
    // A non-empty path is what makes ready() true. The file is not opened yet: a bad path shows up
    // in FontFor.
    file_ = file;
    faceIndex_ = index;
    Log::Info("font: " + file_ + " #" + std::to_string(faceIndex_));
    return true;
}

// Glyph entries hold raw pointers into the pages, so both go together, and any GlyphInfo handed
// out earlier is dead. With the path cleared, the next request initialises again.
void FontLibrary::Shutdown() {
    for (auto& face : faces_) {
        if (face.font) TTF_CloseFont(face.font);
        face = Face{};
    }
    metrics_.clear();
    glyphs_.clear();
    pages_.clear();
    file_.clear();
}

// The handle is shared by all sizes of a style: use it before asking for another size, which
// changes the same face.
TTF_Font* FontLibrary::FontFor(int size, bool bold) {
    if (!ready() && !Initialize()) return nullptr;
    size = std::clamp(size, 4, 300);
    Face& face = faces_[bold ? 1 : 0];
    if (!face.font) {
        face.font = TTF_OpenFontIndex(file_.c_str(), size, faceIndex_);
        if (!face.font) {
            Log::Error(std::string("font: cannot open ") + file_ + ": " + TTF_GetError());
            return nullptr;
        }
        if (bold) TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
        TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
        face.size = size;
    }
    // The recorded size changes only after SDL_ttf accepts the new one, so a failed switch is
    // tried again on the next call.
    if (face.size != size) {
        if (TTF_SetFontSize(face.font, size) != 0) {
            Log::Error("font: cannot set size " + std::to_string(size) + ": " + TTF_GetError());
            return nullptr;
        }
        face.size = size;
    }
    return face.font;
}

const FontLibrary::Metrics* FontLibrary::MetricsFor(int size, bool bold) {
    // The key uses the clamped size, as FontFor does: size 2 in bold becomes 4 * 2 + 1 = 9.
    int key = std::clamp(size, 4, 300) * 2 + (bold ? 1 : 0);
    if (auto it = metrics_.find(key); it != metrics_.end()) return &it->second;
    TTF_Font* f = FontFor(size, bold);
    if (!f) return nullptr;
    return &metrics_.emplace(key, Metrics{TTF_FontLineSkip(f), TTF_FontAscent(f)}).first->second;
}

int FontLibrary::LineSkip(int size, bool bold) {
    const Metrics* m = MetricsFor(size, bold);
    return m ? m->lineSkip : size;
}

int FontLibrary::Ascent(int size, bool bold) {
    const Metrics* m = MetricsFor(size, bold);
    return m ? m->ascent : size;
}

bool FontLibrary::HasGlyph(uint32_t codepoint) {
    // Any size would do for asking about coverage. This leaves the regular face at 24, and FontFor
    // sets it back when another size is needed.
    TTF_Font* f = FontFor(24, false);
    return f && TTF_GlyphIsProvided32(f, codepoint);
}

// Fills the last page in rows, left to right. With cursorX at 1000, a glyph 30 wide needs 1031 of
// 1024, so it starts a new row below the tallest glyph of the current one. Earlier pages are not
// revisited.
bool FontLibrary::Place(int w, int h, Page*& page, int& x, int& y) {
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    Page* p = pages_.empty() ? nullptr : pages_.back().get();
    if (p) {
        if (p->cursorX + w + kPadding > kPageSize) {
            p->cursorX = 0;
            p->cursorY += p->rowHeight + kPadding;
            p->rowHeight = 0;
        }
        if (p->cursorY + h + kPadding > kPageSize) p = nullptr;
    }
    if (!p) {
        auto np = std::make_unique<Page>();
        np->texture = Texture::Solid(kPageSize, kPageSize, Color::Clear(), "glyphs" + std::to_string(pages_.size()));
        // A page joins the list only once it has a texture, so Glyph can use it unchecked.
        if (!np->texture) return false;
        pages_.push_back(std::move(np));
        p = pages_.back().get();
    }
    x = p->cursorX;
    y = p->cursorY;
    p->cursorX += w + kPadding;
    p->rowHeight = std::max(p->rowHeight, h);
    page = p;
    return true;
}

// Null means no usable font. An entry without a page has an advance but nothing to draw: a space,
// a failed render or a glyph too large for a page. Those are cached too, and not retried before
// Shutdown.
const GlyphInfo* FontLibrary::Glyph(uint32_t codepoint, int size, bool bold) {
    uint64_t key = glyphKey(codepoint, size, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    TTF_Font* f = FontFor(size, bold);
    if (!f) return nullptr;
    GlyphInfo info;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = size / 2;
    info.advance = advance;
    ++rasterizations_;
    SDL_Surface* g = (codepoint == ' ' || codepoint == '\t')
                         ? nullptr
                         : TTF_RenderGlyph32_Blended(f, codepoint, SDL_Color{255, 255, 255, 255});
    if (g) {
        // The rendered glyph box spans the font's full height from the ascent line.
        Page* page = nullptr;
        int x = 0, y = 0;
        if (Place(g->w, g->h, page, x, y)) {
            SDL_Surface* dst = page->texture->surface();
            // Copies colour and alpha as they are. Blending would scale the white by its alpha
            // here and again when the label is drawn, darkening smoothed edges.
            SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
            SDL_Rect to{x, y, g->w, g->h};
            SDL_BlitSurface(g, nullptr, dst, &to);
            page->texture->MarkDirty(to);
            info.page = page->texture.get();
            info.x = x;
            info.y = y;
            info.w = g->w;
            info.h = g->h;
            info.minX = 0;
            // Same size and style as the face in use, so this lookup does not resize it.
            info.maxY = Ascent(size, bold);
        }
        SDL_FreeSurface(g);
    }
    auto [it, _] = glyphs_.emplace(key, info);
    // Growth of an unordered_map does not move its elements, so the pointer holds until Shutdown.
    return &it->second;
}

// Each step consumes at least one byte. A sequence cut off by the end yields U+FFFD per leftover
// byte: a final E4 BD gives two.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < n) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < n) {
            // E4 BD A0 gives 0x4000 | 0xF40 | 0x20 = U+4F60.
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < n) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Expects a code point up to 0x10FFFF. U+00E9 takes the two-byte form: 0xC0 | 3 and 0x80 | 0x29,
// that is C3 A9.
std::string EncodeUtf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace engine
