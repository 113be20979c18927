/*
 * Turns the master data into the game's picture files. Generate loads the catalog, queues one
 * drawing job per sheet and runs the queue on several threads, with each job filling a result slot
 * of its own. Once the threads have joined, a single thread gathers the results in a fixed order,
 * checks them against what the catalog needs, and writes the contact sheet and the manifest. The
 * manifest also serves as memory between runs: its file list is read before it is replaced, and
 * files that are no longer made are deleted at the end.
 */
#include "artgen/Generator.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "artgen/Art.h"
#include "artgen/MapArt.h"
#include "artgen/Portrait.h"
#include "artgen/ScenarioArt.h"

namespace artgen {
namespace fs = std::filesystem;

namespace {

// Sheet paths are relative to the output folder and carry no extension; ".png" and ".json" are
// added where files are listed. HasSprite compares these strings exactly, so the jobs and the
// checks must use the same constant.
constexpr const char* kFrameSheet = "Sprites/UI/frameSheet";
constexpr const char* kUiSheet = "Sprites/UI/uiSheet";
constexpr const char* kAppIcon = "Sprites/UI/appIcon";
constexpr const char* kNullSheet = "Sprites/Thumbnail/null";
constexpr const char* kThumbnailSheet = "Sprites/Thumbnail/thumbnailSheet";
constexpr const char* kBannerFolder = "Sprites/Banners/";
// Shrinks a 560 x 688 frame to 112 x 138, which fits the 124 x 182 cells of the contact sheet.
constexpr double kPreviewScale = 0.2;

// One unit of work and what it leaves behind for the contact sheet and the manifest.
struct JobResult {
    // Filled in even when writing failed, so look at the error before trusting it.
    SheetRecord sheet;
    std::string error;
    SurfacePtr preview;  // a small or full copy for the contact sheet
};

// Sizes are rounded and kept at 1 px or more. The drawing scale is then taken from the rounded
// size, so the picture fills the copy exactly: 688 px at 0.2 becomes 138 px, a true scale of about
// 0.2006.
SurfacePtr Downscale(cairo_surface_t* src, double scale) {
    const int w = std::max(1, static_cast<int>(cairo_image_surface_get_width(src) * scale + 0.5));
    const int h = std::max(1, static_cast<int>(cairo_image_surface_get_height(src) * scale + 0.5));
    SurfacePtr out = NewSurface(w, h);
    auto cr = NewContext(out.get());
    cairo_scale(cr.get(), double(w) / cairo_image_surface_get_width(src),
                double(h) / cairo_image_surface_get_height(src));
    cairo_set_source_surface(cr.get(), src, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    return out;
}

// Draws one picture that fills its whole sheet. The sprite name is separate from the path because
// a translated banner has its own file but keeps the common sprite name.
JobResult WriteSingle(const fs::path& out, const std::string& path, const std::string& spriteName, int w, int h,
                      const std::function<void(cairo_t*)>& draw, double previewScale) {
    JobResult r;
    SurfacePtr surface = NewSurface(w, h);
    {
        // The inner scope lets go of the context before the surface is written and handed on.
        auto cr = NewContext(surface.get());
        draw(cr.get());
    }
    const std::vector<SpriteRect> sprites{{spriteName, 0, 0, w, h, {0, 0, 0, 0}}};
    r.error = WriteSheet(out, path, surface.get(), sprites);
    r.sheet = {path, w, h, sprites};
    // This comes last because a full-size preview takes the surface itself; a smaller one is a
    // copy, and the large surface is freed on return.
    r.preview = previewScale >= 1.0 ? std::move(surface) : Downscale(surface.get(), previewScale);
    return r;
}

JobResult WritePacked(const fs::path& out, const std::string& path, const std::vector<PackItem>& items, int width) {
    JobResult r;
    PackedSheet packed = PackAndDraw(items, width, 4);
    r.error = WriteSheet(out, path, packed.image.get(), packed.sprites);
    // The size is read from the finished image, not from the width asked for, and before the image
    // is moved into the preview.
    r.sheet = {path, cairo_image_surface_get_width(packed.image.get()),
               cairo_image_surface_get_height(packed.image.get()), packed.sprites};
    r.preview = std::move(packed.image);
    return r;
}

// Runs the jobs on the calling thread plus threads - 1 others, so a count of 1 starts no thread at
// all. It returns after the joins, which is what lets the caller read the results without a lock.
// Jobs must not share anything they write, and must not throw, since an exception leaving a thread
// ends the program.
void RunPool(std::vector<std::function<void()>>& jobs, int threads) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic counter gives each index to one thread. It runs past the end by one for each
        // worker, which is how they know to stop.
        for (size_t i = next++; i < jobs.size(); i = next++) jobs[i]();
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
}

std::vector<PackItem> FrameItems() {
    std::vector<PackItem> items;
    for (int r = 1; r <= 6; ++r) {
        PackItem it;
        it.name = "frame_" + std::to_string(r);
        it.w = kFrameWidth;
        it.h = kFrameHeight;
        // The rarity is captured by value because the drawing happens after this loop has ended.
        it.draw = [r](cairo_t* cr, double w, double h) { DrawFrame(cr, r, w, h); };
        items.push_back(std::move(it));
    }
    return items;
}

// Two pictures serve the whole sheet: the empty slot, which takes the other null names as aliases,
// and the card back. Both are present even if the catalog lists no null items.
std::vector<PackItem> NullItems(const ArtCatalog& cat) {
    PackItem empty;
    empty.name = "null";
    empty.w = kPortraitWidth;
    empty.h = kPortraitHeight;
    empty.draw = [](cairo_t* cr, double w, double h) { DrawEmptySlot(cr, w, h); };
    for (const auto& item : cat.nulls)
        for (const auto& name : item.SpriteNames())
            if (name != "null" && name != "unopened") empty.aliases.push_back(name);
    PackItem back;
    back.name = "unopened";
    back.w = kPortraitWidth;
    back.h = kPortraitHeight;
    back.draw = [](cairo_t* cr, double w, double h) { DrawCardBack(cr, w, h); };
    return {empty, back};
}

// Builds the shared sheet of coins, gems and products. A sprite name is used once across the three
// groups, and the first to claim it decides the picture, so coins win over gems and gems over
// products.
std::vector<PackItem> ThumbnailItems(const ArtCatalog& cat) {
    std::vector<PackItem> items;
    std::set<std::string> used;
    auto addPlain = [&](const PlainItem& item, bool coin) {
        PackItem it;
        for (const auto& name : item.SpriteNames()) {
            // The first name still free becomes the sprite and later ones its aliases. With names
            // a and b where a is taken, the picture is stored under b.
            if (!used.insert(name).second) continue;
            if (it.name.empty())
                it.name = name;
            else
                it.aliases.push_back(name);
        }
        // Every name was claimed earlier, so there is nothing left to draw.
        if (it.name.empty()) return;
        it.w = it.h = 256;
        it.draw = [coin](cairo_t* cr, double w, double) {
            if (coin)
                DrawCoin(cr, w / 2, w / 2, w * 0.4);
            else
                DrawGemStone(cr, w / 2, w / 2, w * 0.42, 195);
        };
        items.push_back(std::move(it));
    };
    for (const auto& c : cat.coins) addPlain(c, true);
    for (const auto& g : cat.gems) addPlain(g, false);
    for (const auto& p : cat.products) {
        if (!used.insert(p.thumbnail).second) continue;
        PackItem it;
        it.name = p.thumbnail;
        it.w = it.h = 256;
        // The product is copied into the closure, so the item does not depend on the catalog
        // staying alive.
        it.draw = [p](cairo_t* cr, double w, double) { DrawProduct(cr, p, w); };
        items.push_back(std::move(it));
    }
    return items;
}

// An empty path means no sound list was given and passes silently. A missing file reads as empty
// text, fails to parse and leaves a note, just like broken JSON.
std::vector<std::string> ReadSoundList(const fs::path& file, std::vector<std::string>& notes) {
    std::vector<std::string> sounds;
    if (file.empty()) return sounds;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a parse error comes back as a discarded value.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        notes.push_back("sound list " + file.string() + " is unreadable");
        return sounds;
    }
    for (const auto& v : doc)
        if (v.is_string()) sounds.push_back(v.get<std::string>());
    return sounds;
}

bool HasSprite(const std::vector<SheetRecord>& sheets, const std::string& path, const std::string& sprite) {
    for (const auto& s : sheets) {
        if (s.path != path) continue;
        for (const auto& r : s.sprites)
            if (r.name == sprite) return true;
    }
    return false;
}

// Looks at the text of the path alone and compares whole parts: "a/../b" is refused, while
// "a..b.png" passes.
bool SafeRelative(const std::string& rel) {
    const fs::path p(rel);
    if (rel.empty() || p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Reads the file list the last run left. A missing or malformed manifest gives an empty set, and
// then nothing gets deleted.
std::set<std::string> PreviousFiles(const fs::path& manifest) {
    std::set<std::string> files;
    std::ifstream in(manifest, std::ios::binary);
    if (!in) return files;
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("files") || !doc["files"].is_array()) return files;
    for (const auto& f : doc["files"])
        if (f.is_string() && SafeRelative(f.get<std::string>())) files.insert(f.get<std::string>());
    return files;
}

// Pictures of idols that were dropped from the master data would otherwise linger and ship.
void RemoveStale(const fs::path& out, const std::set<std::string>& before, const std::set<std::string>& now) {
    // Works from the old manifest, not from a folder listing, so files the generator never
    // recorded are left alone. A failed removal is ignored.
    for (const auto& rel : before) {
        if (now.count(rel)) continue;
        std::error_code ec;
        fs::remove(out / rel, ec);
    }
}

// Lays the previews out on one page. Entry i of idolJobs must belong to entry i of the catalog's
// idols, so the caller passes a catalog holding just the drawn cards.
void DrawContactSheet(const fs::path& file, const ArtCatalog& cat, const std::vector<JobResult>& idolJobs,
                      const JobResult& frames, const JobResult& ui, const JobResult& nulls, const JobResult& thumbs,
                      const std::vector<JobResult>& banners, const JobResult& icon, std::vector<std::string>& errors) {
    const int width = 1560, margin = 20, cellW = 124, cellH = 182, cols = 12;
    // Rounds up to whole rows: 13 cards in 12 columns give (13 + 11) / 12 = 2.
    const int idolRows = (static_cast<int>(idolJobs.size()) + cols - 1) / cols;
    const int bannerRows = (static_cast<int>(banners.size()) + 2) / 3;
    const int uiH = ui.preview ? cairo_image_surface_get_height(ui.preview.get()) : 0;
    // The divisors 2 here and 3 below match the scales 0.5 and 1/3 used when these sheets are
    // placed at the bottom.
    const int thumbH = thumbs.preview ? cairo_image_surface_get_height(thumbs.preview.get()) / 2 : 0;
    const int nullH = nulls.preview ? cairo_image_surface_get_height(nulls.preview.get()) / 3 : 0;
    // Must be kept in step with the additions to y further down. The fixed parts here come to 540
    // px, while the last row starts after 480 of them, which leaves 60 px below it.
    const int height = 70 + 40 + idolRows * cellH + 40 + 230 + 40 + bannerRows * 226 + 40 + std::max(uiH, 256 + 20) +
                       40 + std::max(thumbH, nullH) + margin * 2;

    SurfacePtr sheet = NewSurface(width, height);
    auto crp = NewContext(sheet.get());
    cairo_t* cr = crp.get();
    auto bg = Linear(0, 0, 0, height);
    AddStop(bg.get(), 0.0, HexRgb(0xFFF4F8));
    AddStop(bg.get(), 1.0, HexRgb(0xF1ECFF));
    cairo_set_source(cr, bg.get());
    cairo_paint(cr);

    const Rgb ink = HexRgb(0x6B4A6E);
    auto heading = [&](const std::string& text, double y) {
        SelectUiFont(cr, 24);
        SetRgb(cr, ink);
        cairo_move_to(cr, margin, y);
        cairo_show_text(cr, text.c_str());
    };
    // A missing preview leaves its place blank. Moving before scaling keeps x and y in page
    // pixels.
    auto blit = [&](cairo_surface_t* s, double x, double y, double scale) {
        if (!s) return;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    };

    SelectUiFont(cr, 34);
    SetRgb(cr, HexRgb(0xE0609A));
    cairo_move_to(cr, margin, 50);
    cairo_show_text(cr, "lumirose 资源一览");

    double y = 70 + 30;
    heading("偶像卡牌 " + std::to_string(idolJobs.size()) + " 张", y);
    y += 12;
    // Each card as the game shows it: the portrait over its rarity frame.
    std::vector<SurfacePtr> smallFrames;
    if (frames.preview) {
        for (const auto& spr : frames.sheet.sprites) {
            // Cuts one frame out of the packed sheet by painting the sheet shifted onto a surface
            // of the frame's size. Shrinking after the cut keeps neighbouring sprites from
            // bleeding into the edges.
            SurfacePtr one = NewSurface(spr.w, spr.h);
            auto c = NewContext(one.get());
            cairo_set_source_surface(c.get(), frames.preview.get(), -spr.x, -spr.y);
            cairo_paint(c.get());
            smallFrames.push_back(Downscale(one.get(), kPreviewScale));
        }
    }
    for (size_t i = 0; i < idolJobs.size() && i < cat.idols.size(); ++i) {
        const IdolCard& card = cat.idols[i];
        // Card 13 lands in column 1, row 1: x = 20 + 124 = 144, one cell height below the first
        // row.
        const double x = margin + (i % cols) * cellW;
        const double top = y + (i / cols) * cellH;
        // Rarity counts from 1 and the list from 0, so this relies on the frames being listed in
        // rarity order. A rarity above the last frame shows the portrait alone.
        if (card.rarity - 1 < static_cast<int>(smallFrames.size()))
            blit(smallFrames[card.rarity - 1].get(), x, top, 1.0);
        // The frame's border shrinks with it, so the portrait sits 4.8 px in from each side.
        blit(idolJobs[i].preview.get(), x + kFrameBorder * kPreviewScale, top + kFrameBorder * kPreviewScale, 1.0);
        // Long card names are cut at the cell's edge rather than running into the neighbour.
        cairo_save(cr);
        cairo_rectangle(cr, x, top + 138, cellW - 6, 40);
        cairo_clip(cr);
        SelectUiFont(cr, 12, false);
        SetRgb(cr, ink);
        cairo_move_to(cr, x + 2, top + 152);
        cairo_show_text(cr, card.name.c_str());
        const std::string sub = card.thumbnail + "  ★" + std::to_string(card.rarity);
        cairo_move_to(cr, x + 2, top + 168);
        cairo_show_text(cr, sub.c_str());
        cairo_restore(cr);
    }
    y += idolRows * cellH + 30;

    heading("稀有度边框 frame_1 … frame_6（中心色即光晕颜色）", y);
    y += 12;
    for (size_t i = 0; i < smallFrames.size(); ++i) blit(smallFrames[i].get(), margin + i * 130.0, y, 1.0);
    // Swatches of the centre colours, sampled from the frames the game will read.
    for (int r = 1; r <= 6; ++r) {
        const Rgb c = FrameCentreColour(r);
        // The six small frames end at x = 782 and the swatches start at 820, so the two groups
        // share the row.
        RoundedRect(cr, margin + 800 + (r - 1) * 110, y + 30, 96, 96, 14);
        SetRgb(cr, c);
        cairo_fill(cr);
        SelectUiFont(cr, 14);
        SetRgb(cr, ink);
        cairo_move_to(cr, margin + 800 + (r - 1) * 110 + 18, y + 150);
        cairo_show_text(cr, ("frame_" + std::to_string(r)).c_str());
    }
    y += 230;

    heading("招募横幅", y);
    y += 12;
    for (size_t i = 0; i < banners.size(); ++i)
        blit(banners[i].preview.get(), margin + (i % 3) * 500.0, y + (i / 3) * 226.0, 0.8);
    y += bannerRows * 226 + 30;

    heading("界面素材 uiSheet 与应用图标", y);
    y += 12;
    blit(ui.preview.get(), margin, y, 1.0);
    blit(icon.preview.get(), width - margin - 256, y, 1.0);
    y += std::max(uiH, 256 + 20) + 30;

    heading("道具、商品与卡背", y);
    y += 12;
    blit(thumbs.preview.get(), margin, y, 0.5);
    // The null sheet goes to the right of the thumbnails, so its place depends on their halved
    // width.
    const double thumbsW = thumbs.preview ? cairo_image_surface_get_width(thumbs.preview.get()) * 0.5 : 0;
    blit(nulls.preview.get(), margin + thumbsW + 30, y, 1.0 / 3.0);

    cairo_surface_flush(sheet.get());
    // Written beside the target and then renamed, so a failed write leaves the earlier picture as
    // it was.
    const fs::path tmp = fs::path(file.string() + ".tmp");
    if (cairo_surface_write_to_png(sheet.get(), tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
        errors.push_back("cannot write " + file.string());
        return;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) errors.push_back("cannot write " + file.string() + ": " + ec.message());
}

// Takes the file list apart from the report because it also covers sounds and the contact sheet.
// PreviousFiles reads the "files" key on the next run, so renaming it here alone would stop old
// files from being removed.
void WriteManifest(const fs::path& out, const GenerateReport& report, const std::set<std::string>& files,
                   std::vector<std::string>& errors) {
    nlohmann::ordered_json doc;
    doc["generator"] = "lumirose_artgen + lumirose_soundgen";
    doc["sheets"] = nlohmann::ordered_json::array();
    for (const auto& s : report.sheets) {
        nlohmann::ordered_json row;
        row["path"] = s.path;
        row["image"] = s.path + ".png";
        row["atlas"] = s.path + ".json";
        row["width"] = s.width;
        row["height"] = s.height;
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        for (const auto& r : s.sprites) names.push_back(r.name);
        row["sprites"] = names;
        doc["sheets"].push_back(row);
    }
    doc["sounds"] = report.sounds;
    doc["contactSheet"] = "contact_sheet.png";
    doc["files"] = std::vector<std::string>(files.begin(), files.end());
    const fs::path file = out / "manifest.json";
    const fs::path tmp = out / "manifest.json.tmp";
    {
        // The scope closes the stream, and so flushes it, before the rename.
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o << doc.dump(2) << '\n';
        if (!o) {
            errors.push_back("cannot write " + file.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) errors.push_back("cannot write " + file.string() + ": " + ec.message());
}

// Compares the catalog with what was really written, so the report must already hold its sheets
// and sounds. A sheet whose job failed is absent from the report, and its sprites therefore count
// as missing too.
void CheckRequired(const ArtCatalog& cat, GenerateReport& report, const fs::path& out) {
    for (const auto& e : cat.errors) report.missing.push_back(e);
    // Goes through the full catalog, not just the drawn cards. A card skipped for an unusable name
    // is reported here, while one sharing a thumbnail is satisfied by the single sheet.
    for (const auto& card : cat.idols)
        if (!HasSprite(report.sheets, IdolSheetPath(card.thumbnail), card.thumbnail))
            report.missing.push_back("idol thumbnail " + card.thumbnail + " (item " + std::to_string(card.id) + ")");
    for (const auto& p : cat.products)
        if (!HasSprite(report.sheets, kThumbnailSheet, p.thumbnail))
            report.missing.push_back("product thumbnail " + p.thumbnail);
    for (const auto* list : {&cat.coins, &cat.gems})
        for (const auto& item : *list)
            for (const auto& name : item.SpriteNames())
                if (!HasSprite(report.sheets, kThumbnailSheet, name))
                    report.missing.push_back("item thumbnail " + name);
    for (const auto& item : cat.nulls)
        for (const auto& name : item.SpriteNames())
            if (!HasSprite(report.sheets, kNullSheet, name)) report.missing.push_back("null thumbnail " + name);
    // Looks for the plain banner; a language copy that fails shows up among the errors instead.
    for (const auto& g : cat.gachas)
        if (!HasSprite(report.sheets, kBannerFolder + g.banner, g.banner))
            report.missing.push_back("banner " + g.banner);
    for (int r = 1; r <= 6; ++r)
        if (!HasSprite(report.sheets, kFrameSheet, "frame_" + std::to_string(r)))
            report.missing.push_back("frame_" + std::to_string(r));

    const std::set<std::string> listed(report.sounds.begin(), report.sounds.end());
    // Music may be Ogg Vorbis or WAV (a build without libvorbis), effects are WAV.
    auto checkSound = [&](const std::string& folder, const std::string& name) {
        // A sound has to be both listed and present on disk, in either format. "click" is met by
        // "Sounds/SE/click.ogg" or "Sounds/SE/click.wav", and the message names the WAV when
        // neither is there.
        const std::string base = "Sounds/" + folder + "/" + name;
        std::error_code ec;
        for (const char* ext : {".ogg", ".wav"})
            if (listed.count(base + ext) && fs::is_regular_file(out / (base + ext), ec)) return;
        report.missing.push_back("sound " + base + ".wav");
    };
    for (const auto& m : RequiredMusic()) checkSound("BGM", m);
    for (const auto& s : RequiredEffects()) checkSound("SE", s);
}

}  // namespace

// Bare names; the check adds the folder "Sounds/BGM/" and the extension. The list is built on
// first use and lives until the program ends, so the reference stays valid.
const std::vector<std::string>& RequiredMusic() {
    static const std::vector<std::string> names{"tw009", "yumekatari"};
    return names;
}

const std::vector<std::string>& RequiredEffects() {
    static const std::vector<std::string> names{"click",    "click2", "gacha_get", "boo", "coin06",
                                                "bosu11_c", "bosu12", "kansei",    "long"};
    return names;
}

const std::vector<int>& DesktopIconSizes() {
    static const std::vector<int> sizes{48, 64, 128, 256, 512};
    return sizes;
}

// Follows the folder layout of a freedesktop icon theme: 48 gives "48x48/apps/lumirose.png".
fs::path DesktopIconPath(int size) {
    const std::string dim = std::to_string(size);
    return fs::path(dim + "x" + dim) / "apps" / "lumirose.png";
}

// Carries on after a size that fails and returns one message for each failure, so an empty list
// means success.
std::vector<std::string> WriteDesktopIcons(const fs::path& iconsDir) {
    std::vector<std::string> errors;
    for (int size : DesktopIconSizes()) {
        // Drawn at each size rather than scaled down from the largest, so the small ones stay sharp.
        SurfacePtr surface = NewSurface(size, size);
        {
            auto cr = NewContext(surface.get());
            DrawAppIcon(cr.get(), size);
        }
        cairo_surface_flush(surface.get());
        const fs::path file = iconsDir / DesktopIconPath(size);
        const fs::path tmp = fs::path(file.string() + ".tmp");
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        // The folder error is tested first, so no drawing is written into a folder that could not
        // be made.
        if (ec || cairo_surface_write_to_png(surface.get(), tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
            errors.push_back("cannot write " + file.string());
            continue;
        }
        fs::rename(tmp, file, ec);
        if (ec) errors.push_back("cannot write " + file.string() + ": " + ec.message());
    }
    return errors;
}

// Each idol has a sheet of her own. The jobs and the check both build the path here, which keeps
// them in agreement.
std::string IdolSheetPath(const std::string& thumbnail) { return "Sprites/Thumbnail/Idols/" + thumbnail; }

// Problems are gathered in the report's errors, missing and notes.
GenerateReport Generate(const GenerateOptions& options) {
    GenerateReport report;
    const ArtCatalog cat = LoadCatalog(options.resources / "Texts" / "Master");
    report.notes = cat.notes;
    const fs::path& out = options.out;
    std::error_code ec;
    // The result is not checked here; without the folder, writing the manifest fails and records
    // the error.
    fs::create_directories(out, ec);
    // Has to come before WriteManifest, which replaces this file.
    const std::set<std::string> before = PreviousFiles(out / "manifest.json");

    // Cards whose thumbnail name is unusable or already taken are not drawn (and reported missing).
    std::vector<const IdolCard*> cards;
    std::set<std::string> thumbnails;
    for (const auto& card : cat.idols) {
        if (!IsSafeName(card.thumbnail)) continue;
        if (!thumbnails.insert(card.thumbnail).second) {
            report.notes.push_back("thumbnail " + card.thumbnail + " is shared by several cards; drawn once");
            continue;
        }
        // Points into the catalog, which is const and outlives the jobs.
        cards.push_back(&card);
    }

    // The result lists get their full size before any job is made and do not grow afterwards, so
    // the jobs can write to their own elements from different threads.
    std::vector<JobResult> idolJobs(cards.size());
    std::vector<GachaArt> gachas;
    for (const auto& g : cat.gachas)
        if (IsSafeName(g.banner)) gachas.push_back(g);
    std::vector<JobResult> bannerJobs(gachas.size());
    JobResult frames, ui, nulls, thumbs, icon;
    // The story and flock scenes' pictures.
    JobResult scenarioSheet, boidSheet;
    std::vector<JobResult> scenarioBgs(ScenarioBackgrounds().size());

    std::vector<std::function<void()>> jobs;
    // The slowest jobs first keeps every thread busy until the end.
    // A banner in each language it has words in: "Sprites/Banner/banner_1" in Chinese, and
    // "banner_1.English", "banner_1.Japanese" beside it, which the game loads in those languages.
    std::vector<std::vector<BannerWords>> bannerWords;
    for (const auto& g : gachas) bannerWords.push_back(BannerLanguages(g, options.resources / "Texts" / "Master"));
    std::vector<std::vector<JobResult>> bannerVariantJobs(gachas.size());
    for (size_t i = 0; i < gachas.size(); ++i) {
        // Entry 0 goes to bannerJobs and the rest here, so every gacha needs at least one set of
        // words.
        bannerVariantJobs[i].resize(bannerWords[i].size() - 1);
        for (size_t v = 0; v < bannerWords[i].size(); ++v)
            jobs.push_back([&, i, v] {
                const auto& words = bannerWords[i][v];
                const std::string name = gachas[i].banner + (words.language.empty() ? "" : "." + words.language);
                // Each copy keeps the sprite's own name: the game asks the language's sheet for "banner_1".
                auto result = WriteSingle(
                    out, kBannerFolder + name, gachas[i].banner, kBannerWidth, kBannerHeight,
                    [&](cairo_t* cr) { DrawBanner(cr, gachas[i], words, cat, static_cast<int>(i)); }, 1.0);
                (v == 0 ? bannerJobs[i] : bannerVariantJobs[i][v - 1]) = std::move(result);
            });
    }
    jobs.push_back([&] { ui = WritePacked(out, kUiSheet, UiSprites(), 1024); });
    // Room for three frames across with 4 px between them and at both ends: 3 x 564 + 4 = 1696.
    jobs.push_back([&] { frames = WritePacked(out, kFrameSheet, FrameItems(), 3 * (kFrameWidth + 4) + 4); });
    jobs.push_back([&] { nulls = WritePacked(out, kNullSheet, NullItems(cat), 2 * (kPortraitWidth + 4) + 4); });
    jobs.push_back([&] { thumbs = WritePacked(out, kThumbnailSheet, ThumbnailItems(cat), 4 * 260 + 4); });
    jobs.push_back([&] { scenarioSheet = WritePacked(out, "Sprites/Scenario/scenarioSheet", ScenarioSprites(), 512); });
    jobs.push_back([&] { boidSheet = WritePacked(out, "Sprites/Boids/boidSheet", BoidSprites(), 512); });
    for (size_t i = 0; i < scenarioBgs.size(); ++i)
        jobs.push_back([&, i] {
            const std::string& name = ScenarioBackgrounds()[i];
            scenarioBgs[i] = WriteSingle(
                out, "Sprites/Scenario/" + name, name, kScenarioBgWidth, kScenarioBgHeight,
                [&](cairo_t* cr) { DrawScenarioBackground(cr, name, kScenarioBgWidth, kScenarioBgHeight); }, 0.25);
        });
    jobs.push_back([&] {
        icon = WriteSingle(
            out, kAppIcon, "appIcon", 256, 256, [](cairo_t* cr) { DrawAppIcon(cr, 256); }, 1.0);
    });
    for (size_t i = 0; i < cards.size(); ++i)
        jobs.push_back([&, i] {
            const IdolCard& card = *cards[i];
            idolJobs[i] = WriteSingle(
                out, IdolSheetPath(card.thumbnail), card.thumbnail, kPortraitWidth, kPortraitHeight,
                [&](cairo_t* cr) { DrawPortrait(cr, LookForIdol(card.ordinal), card.rarity); }, kPreviewScale);
        });

    // Filled by a single job and read after the pool has joined, so no lock is needed.
    std::vector<SheetRecord> mapSheets;
    std::vector<std::string> mapErrors;
    jobs.push_back([&] { WriteMapSheets(options.resources, out, mapSheets, mapErrors); });

    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    const int threads =
        options.threads > 0 ? options.threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    RunPool(jobs, threads);

    // Collected in a fixed order rather than as jobs finish, so the manifest does not change with
    // the number of threads.
    std::vector<const JobResult*> all;
    for (const auto& j : idolJobs) all.push_back(&j);
    for (const auto* j : {&frames, &ui, &icon, &nulls, &thumbs}) all.push_back(j);
    for (const auto& j : bannerJobs) all.push_back(&j);
    for (const auto& variants : bannerVariantJobs)
        for (const auto& j : variants) all.push_back(&j);
    for (const auto* j : {&scenarioSheet, &boidSheet}) all.push_back(j);
    for (const auto& j : scenarioBgs) all.push_back(&j);
    for (const auto* j : all) {
        if (!j->error.empty())
            report.errors.push_back(j->error);
        else
            report.sheets.push_back(j->sheet);
    }

    report.sheets.insert(report.sheets.end(), mapSheets.begin(), mapSheets.end());
    report.errors.insert(report.errors.end(), mapErrors.begin(), mapErrors.end());

    // Desktop icons go to a folder of their own and stay out of the file list, so the cleanup does
    // not track them.
    if (!options.iconsDir.empty()) {
        const auto iconErrors = WriteDesktopIcons(options.iconsDir);
        report.errors.insert(report.errors.end(), iconErrors.begin(), iconErrors.end());
    }

    report.sounds = ReadSoundList(options.soundList, report.notes);
    CheckRequired(cat, report, out);

    // The files to keep. A job that reported an error adds nothing here, so an older copy of its
    // sheet goes with the stale ones.
    std::set<std::string> files;
    for (const auto& s : report.sheets) {
        files.insert(s.path + ".png");
        files.insert(s.path + ".json");
    }
    // Sounds are made elsewhere, but they are listed here so the cleanup spares them; one dropped
    // from the sound list is removed like an old picture.
    for (const auto& s : report.sounds)
        if (SafeRelative(s)) files.insert(s);
    // With the contact sheet switched off, one left by an earlier run counts as stale.
    if (options.contactSheet) {
        ArtCatalog drawn;
        for (const auto* c : cards) drawn.idols.push_back(*c);
        DrawContactSheet(out / "contact_sheet.png", drawn, idolJobs, frames, ui, nulls, thumbs, bannerJobs, icon,
                         report.errors);
        files.insert("contact_sheet.png");
    }
    WriteManifest(out, report, files, report.errors);
    // Added after the manifest is written, so the manifest does not list itself but is still
    // protected from the cleanup.
    files.insert("manifest.json");
    RemoveStale(out, before, files);
    return report;
}

}  // namespace artgen
