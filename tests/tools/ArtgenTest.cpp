// The art generator: atlas format, packing, master data reading, pictures and the whole run.
#include "artgen/Art.h"
#include "artgen/Generator.h"
#include "artgen/MasterInput.h"
#include "artgen/Portrait.h"
#include "artgen/Sheet.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace artgen;

namespace {

// Exercises the art generator at three depths: single functions that format and pack sheets,
// catalogs read from master tables, and whole Generate runs judged by the files they leave. The
// helpers below make throwaway input: WriteMaster writes the tables, FakeSounds the sound files
// and their list, and Render gives an image surface whose pixels can be sampled. A run needs both
// the tables and the sound files in place first, so GenerateRun calls WriteMaster and FakeSounds
// before Generate. Everything on disk lives in temporary folders that vanish with their objects,
// so results have to be checked inside the test that made them.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/lumirose_artgen_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing, and an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

void WriteText(const fs::path& file, const std::string& text) {
    // An ofstream creates a file but never its folders, so the parents come first; this lets
    // callers pass nested paths such as Sounds/SE/x.wav.
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // caller's next step reads it. An existing file is truncated, which lets a test write the same
    // table twice.
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const fs::path& file) {
    // Binary mode keeps the bytes exactly as stored, which the byte-for-byte comparison of two
    // runs relies on. A file that can't be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small cast: `idols` idols in six rarities, written as the master tables the game ships.
void WriteMaster(const fs::path& masterDir, int idols, const std::string& oddThumbnail = "") {
    nlohmann::json items = nlohmann::json::array(), equipment = nlohmann::json::array();
    // Gem and Coin have no thumbnail on purpose: their sprites can then be found only under the
    // ids "1" and "2".
    items.push_back({{"id", 1}, {"type", "Gem"}, {"name", "钻石"}, {"thumbnail", ""}});
    items.push_back({{"id", 2}, {"type", "Coin"}, {"name", "金币"}, {"thumbnail", ""}});
    items.push_back({{"id", 3}, {"type", "Null"}, {"name", "空位"}, {"thumbnail", "null"}});
    for (int n = 1; n <= idols; ++n)
        for (int r = 1; r <= 6; ++r) {
            // Ids step by ten per idol while thumbnails step by six: idol 2 at rarity 1 gets id
            // 1000 + 10 + 1 = 1011 but picture 6 + 1 = 7, so "idol_0007".
            const int id = 1000 + (n - 1) * 10 + r;
            char thumb[32];
            std::snprintf(thumb, sizeof thumb, "idol_%04d", (n - 1) * 6 + r);
            std::string name = thumb;
            // Only card 1001 takes the odd name, so a test can expect exactly one complaint and
            // look for that id in it.
            if (!oddThumbnail.empty() && n == 1 && r == 1) name = oddThumbnail;
            items.push_back({{"id", id}, {"type", "Idol"}, {"name", "偶像"}, {"thumbnail", name}});
            // The row repeats the item's id, which ties the rarity given here to the thumbnail
            // given in the item table.
            equipment.push_back({{"id", id}, {"subItemType", "Idol"}, {"rarity", r}, {"param1", 10}, {"param2", 1}});
        }
    WriteText(masterDir / "ItemMaster.json", items.dump());
    WriteText(masterDir / "EquipmentMaster.json", equipment.dump());
    // Product 100 has two rows, one per item in the bundle, and only the first carries a
    // thumbnail. Together they count as one product, so these three rows make two products.
    WriteText(masterDir / "ProductMaster.json",
              R"([{"productId":100,"itemId":2,"count":3000,"thumbnail":"promo_bundle"},
                  {"productId":100,"itemId":1,"count":30,"thumbnail":""},
                  {"productId":1,"itemId":2,"count":500,"thumbnail":"coin_s"}])");
    // The gachaId of 7 is the key that lot rows use to name their pool; it differs from the row's
    // own id of 1 so that a mix-up of the two would show.
    WriteText(masterDir / "GachaMaster.json",
              R"([{"id":1,"gachaId":7,"dispOrder":1,"bannerTextureName":"banner_7","name":"测试卡池"}])");
}

// Sound files as the sound generator would leave them, so a run can succeed without synthesising.
fs::path FakeSounds(const fs::path& out) {
    nlohmann::json list = nlohmann::json::array();
    auto add = [&](const std::string& rel) {
        // Four bytes are enough, because these runs need the files to exist and not to be
        // playable.
        WriteText(out / rel, "RIFF");
        list.push_back(rel);
    };
    // The names come from the generator's own lists, so a newly required sound is added here
    // without touching the tests.
    for (const auto& m : RequiredMusic()) add("Sounds/BGM/" + m + ".wav");
    for (const auto& s : RequiredEffects()) add("Sounds/SE/" + s + ".wav");
    const fs::path file = out / "sounds.json";
    WriteText(file, list.dump());
    return file;
}

// Draws on a fresh surface and hands it over ready for reading. The flush matters: cairo may still
// hold back drawing until then, and the tests read the pixel memory directly.
SurfacePtr Render(int w, int h, const std::function<void(cairo_t*)>& draw) {
    SurfacePtr s = NewSurface(w, h);
    auto cr = NewContext(s.get());
    draw(cr.get());
    cairo_surface_flush(s.get());
    return s;
}

// Mean colour of a block of pixels, as a person sees a card shrunk to a grid cell.
std::array<double, 3> MeanColour(cairo_surface_t* s, int x0, int y0, int w, int h) {
    // Averages each channel over the block, on a scale of 0 to 255. The block must lie inside the
    // image and must not be empty, as nothing here checks the bounds or the divisor.
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::array<double, 3> sum{0, 0, 0};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // A pixel is one native 32-bit word with alpha in the top byte, then red, green and
            // blue. Rows are stepped by the stride in bytes, which may be more than width times 4.
            const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            sum[0] += (px >> 16) & 0xFF;
            sum[1] += (px >> 8) & 0xFF;
            sum[2] += px & 0xFF;
        }
    for (double& v : sum) v /= double(w) * h;
    return sum;
}

// Adds up the absolute differences of the three channels, so the range is 0 to 765. For example
// (200, 100, 50) against (180, 110, 50) gives 20 + 10 + 0 = 30.
double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

}  // namespace

TEST(SheetFormat, SingleSpriteAtlasIsTheEngineFormat) {
    const std::vector<SpriteRect> sprites{{"idol_0001", 0, 0, 512, 640, {0, 0, 0, 0}}};
    // The whole string is compared, so key order and the lack of spaces are part of what is
    // pinned, not just the values.
    EXPECT_EQ(SheetJson("idol_0001.png", sprites),
              R"({"image":"idol_0001.png","sprites":[{"name":"idol_0001","x":0,"y":0,"w":512,"h":640,"border":[0,0,0,0]}]})");
}

TEST(SheetFormat, WriteSheetLeavesPngAndAtlasSideBySide) {
    TempDir dir;
    SurfacePtr image = Render(40, 20, [](cairo_t* cr) { cairo_paint(cr); });
    const std::vector<SpriteRect> sprites{{"a", 0, 0, 20, 20, {4, 3, 2, 1}}, {"b", 20, 0, 20, 20, {0, 0, 0, 0}}};
    // The sheet path has no extension, as the call adds .png and .json itself. It returns an error
    // text, and an empty one means success.
    ASSERT_EQ(WriteSheet(dir.Path(), "Sprites/UI/test", image.get(), sprites), "");

    SurfacePtr back(cairo_image_surface_create_from_png((dir.Path() / "Sprites/UI/test.png").c_str()));
    EXPECT_EQ(cairo_image_surface_get_width(back.get()), 40);
    EXPECT_EQ(cairo_image_surface_get_height(back.get()), 20);
    const auto atlas = nlohmann::json::parse(ReadText(dir.Path() / "Sprites/UI/test.json"));
    EXPECT_EQ(atlas["image"], "test.png");
    ASSERT_EQ(atlas["sprites"].size(), 2u);
    // Four different numbers are used so that a swapped pair of borders can't go unnoticed.
    EXPECT_EQ(atlas["sprites"][0]["border"], nlohmann::json::parse("[4,3,2,1]"));
    // No temporary file may stay behind next to the finished picture.
    EXPECT_FALSE(fs::exists(dir.Path() / "Sprites/UI/test.png.tmp"));
}

TEST(SheetPacking, SpritesNeverOverlapAndStayInsideTheSheet) {
    std::vector<PackItem> items;
    // The mix strains the packer: tiny, tall and very wide pieces and two of equal size. The
    // widest just fits, since 1000 plus a gap of 4 on both sides is 1008 of the 1024 allowed.
    const int sizes[][2] = {{256, 256}, {8, 8}, {160, 80}, {160, 80}, {600, 30}, {96, 96}, {72, 72}, {1000, 10}, {30, 300}};
    int k = 0;
    for (const auto& s : sizes) {
        PackItem it;
        it.name = "s";
        it.name += std::to_string(k++);
        it.w = s[0];
        it.h = s[1];
        items.push_back(it);
    }
    // An alias is a second name for the same picture, so it adds an entry to the sheet but takes
    // no room of its own.
    items[2].aliases = {"alias"};
    const PackedSheet sheet = PackAndDraw(items, 1024, 4);
    const int W = cairo_image_surface_get_width(sheet.image.get());
    const int H = cairo_image_surface_get_height(sheet.image.get());
    // Nine items and one alias give ten sprites.
    ASSERT_EQ(sheet.sprites.size(), items.size() + 1);
    for (size_t i = 0; i < sheet.sprites.size(); ++i) {
        const auto& a = sheet.sprites[i];
        EXPECT_GE(a.x, 4);
        EXPECT_GE(a.y, 4);
        EXPECT_LE(a.x + a.w, W) << a.name;
        EXPECT_LE(a.y + a.h, H) << a.name;
        for (size_t j = i + 1; j < sheet.sprites.size(); ++j) {
            const auto& b = sheet.sprites[j];
            // The one pair allowed to overlap, and it must match exactly. The test relies on the
            // alias being listed after its owner, since only later sprites are compared with `a`.
            if (a.name == "s2" && b.name == "alias") {
                EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h);
                continue;
            }
            // Two boxes are apart when at least one axis has a gap of 4 pixels or more. A sprite
            // at x 4 that is 160 wide ends at 164, so a neighbour on its right may start at 168
            // and no earlier.
            const bool apart = a.x + a.w + 4 <= b.x || b.x + b.w + 4 <= a.x || a.y + a.h + 4 <= b.y || b.y + b.h + 4 <= a.y;
            EXPECT_TRUE(apart) << a.name << " touches " << b.name;
        }
    }
}

TEST(MasterInput, SafeNames) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {{"idol_0001", true}, {"banner_1001", true}, {"coin-s.v2", true}, {"", false},
                 {"../idol", false},  {"a/b", false},        {".hidden", false}, {"a..b", false},
                 {"名字", false},      {"with space", false}};
    // These names end up in file paths, so separators, leading dots and ".." are refused, as are
    // spaces and non-ASCII letters. A single dot inside, as in "coin-s.v2", is fine.
    for (const auto& c : cases) EXPECT_EQ(IsSafeName(c.name), c.safe) << c.name;
}

TEST(MasterInput, BuiltInCastFollowsTheIdAndThumbnailRule) {
    const ArtCatalog cat = FallbackCatalog();
    // Twenty idols in six rarities each.
    ASSERT_EQ(cat.idols.size(), 120u);
    const struct {
        int n, r, id;
        const char* thumb;
    } cases[] = {{1, 1, 1001, "idol_0001"}, {1, 6, 1006, "idol_0006"}, {2, 1, 1011, "idol_0007"}, {20, 6, 1196, "idol_0120"}};
    // The cases take both ends of the cast and the step from one idol to the next. The last one is
    // id 1000 + 19 * 10 + 6 = 1196 and picture 19 * 6 + 6 = 120.
    for (const auto& c : cases) {
        const IdolCard* card = cat.FindIdol(c.id);
        ASSERT_NE(card, nullptr) << c.id;
        EXPECT_EQ(card->thumbnail, c.thumb);
        EXPECT_EQ(card->rarity, c.r);
        // The ordinal counts idols from zero, while the numbers in the cases count from one.
        EXPECT_EQ(card->ordinal, c.n - 1);
    }
    std::vector<std::string> thumbs;
    for (const auto& p : cat.products) thumbs.push_back(p.thumbnail);
    EXPECT_EQ(thumbs, (std::vector<std::string>{"coin_s", "coin_m", "coin_l", "gem_s", "gem_m", "gem_l", "card_pack", "promo_bundle"}));
    ASSERT_EQ(cat.gachas.size(), 3u);
    EXPECT_EQ(cat.gachas[2].banner, "banner_3");
    // The built-in coin has a thumbnail, so it answers to that name as well as to its id. Coins
    // without one answer to the id alone.
    EXPECT_EQ(cat.coins[0].SpriteNames(), (std::vector<std::string>{"coin", "2"}));
}

TEST(MasterInput, ReadsTheTablesWhenBothIdolTablesExist) {
    TempDir dir;
    WriteMaster(dir.Path(), 2);
    const ArtCatalog cat = LoadCatalog(dir.Path());
    ASSERT_EQ(cat.idols.size(), 12u);
    // Cards keep the table's order: indexes 0 to 5 are the first idol, so index 7 is the second
    // idol at rarity 2. Her base id is the id less the rarity, 1012 - 2 = 1010.
    EXPECT_EQ(cat.idols[7].id, 1012);
    EXPECT_EQ(cat.idols[7].baseId, 1010);
    EXPECT_EQ(cat.idols[7].ordinal, 1);
    EXPECT_TRUE(cat.errors.empty());
    // Coin and gem have empty thumbnails: the game looks them up by id.
    ASSERT_EQ(cat.coins.size(), 1u);
    EXPECT_EQ(cat.coins[0].SpriteNames(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(cat.nulls[0].SpriteNames(), (std::vector<std::string>{"null", "3"}));
    ASSERT_EQ(cat.products.size(), 2u);
    EXPECT_EQ(cat.products[0].look, ProductLook::GiftBundle);
    EXPECT_EQ(cat.products[1].look, ProductLook::CoinPile);
    ASSERT_EQ(cat.gachas.size(), 1u);
    EXPECT_EQ(cat.gachas[0].banner, "banner_7");
    EXPECT_EQ(cat.gachas[0].title, "测试卡池");
    // No lot table is written here, yet the banner still gets idols to show.
    EXPECT_EQ(cat.gachas[0].featuredCardIds.size(), 2u);
}

TEST(MasterInput, FallsBackWhenTablesAreMissingOrBroken) {
    const struct {
        const char* label;
        const char* item;
        const char* equipment;
    } cases[] = {{"no tables", nullptr, nullptr},
                 {"equipment missing", "[]", nullptr},
                 {"item not JSON", "{oops", "[]"},
                 {"item not an array", R"({"id":1})", "[]"}};
    // A new folder for every case keeps one case's tables from being read by the next. A null
    // entry means that the file isn't written at all.
    for (const auto& c : cases) {
        TempDir dir;
        if (c.item) WriteText(dir.Path() / "ItemMaster.json", c.item);
        if (c.equipment) WriteText(dir.Path() / "EquipmentMaster.json", c.equipment);
        const ArtCatalog cat = LoadCatalog(dir.Path());
        EXPECT_EQ(cat.idols.size(), 120u) << c.label;
        // Falling back isn't silent: the catalog has to leave a note about it.
        EXPECT_FALSE(cat.notes.empty()) << c.label;
    }
}

TEST(MasterInput, UnusableThumbnailIsAnError) {
    TempDir dir;
    WriteMaster(dir.Path(), 1, "../../evil");
    const ArtCatalog cat = LoadCatalog(dir.Path());
    ASSERT_EQ(cat.errors.size(), 1u);
    // The message must carry the item's id, so that whoever edits the table can find the row.
    EXPECT_NE(cat.errors[0].find("1001"), std::string::npos);
}

TEST(MasterInput, FeaturedIdolsComeFromThePoolsBestCards) {
    TempDir dir;
    WriteMaster(dir.Path(), 3);
    WriteText(dir.Path() / "GachaLotMaster.json",
              R"([{"gachaId":7,"itemId":1001,"lot10":50},{"gachaId":7,"itemId":1015,"lot10":5},
                  {"gachaId":7,"itemId":1026,"lot10":1},{"gachaId":8,"itemId":1006,"lot10":9}])");
    const ArtCatalog cat = LoadCatalog(dir.Path());
    ASSERT_EQ(cat.gachas.size(), 1u);
    // The order is rarity 6, 5, then 1, the reverse of the table's. Card 1006 is also of rarity 6
    // but belongs to pool 8, so it must not appear.
    EXPECT_EQ(cat.gachas[0].featuredCardIds, (std::vector<int>{1026, 1015, 1001}));
}

TEST(Portrait, SameIdolDrawsTheSamePixels) {
    auto a = Render(kPortraitWidth, kPortraitHeight, [](cairo_t* cr) { DrawPortrait(cr, LookForIdol(5), 6); });
    auto b = Render(kPortraitWidth, kPortraitHeight, [](cairo_t* cr) { DrawPortrait(cr, LookForIdol(5), 6); });
    // The comparison covers every row at its full stride, so a single differing pixel fails it.
    // Anything random, or left over from the first drawing, would show up here.
    const size_t bytes = size_t(cairo_image_surface_get_stride(a.get())) * kPortraitHeight;
    EXPECT_EQ(0, std::memcmp(cairo_image_surface_get_data(a.get()), cairo_image_surface_get_data(b.get()), bytes));
}

TEST(Portrait, NeighbouringIdolsLookDifferentAtThumbnailSize) {
    // Hair (top of the head) and background (top corner) carry an idol's identity at a glance.
    for (int n = 0; n < 24; ++n) {
        // The rarity is held at 1, so any difference comes from the idol and not from a richer
        // card.
        auto a = Render(kPortraitWidth, kPortraitHeight, [n](cairo_t* cr) { DrawPortrait(cr, LookForIdol(n), 1); });
        auto b = Render(kPortraitWidth, kPortraitHeight, [n](cairo_t* cr) { DrawPortrait(cr, LookForIdol(n + 1), 1); });
        const double hair = Distance(MeanColour(a.get(), 216, 100, 80, 40), MeanColour(b.get(), 216, 100, 80, 40));
        const double back = Distance(MeanColour(a.get(), 4, 4, 40, 40), MeanColour(b.get(), 4, 4, 40, 40));
        // The two distances are added, so neighbours may share a hair colour if their backgrounds
        // differ enough, and the other way round.
        EXPECT_GT(hair + back, 60.0) << "idols " << n << " and " << n + 1;
    }
}

TEST(Portrait, SixVariantsKeepTheFaceAndGrowTheBackground) {
    const IdolLook look = LookForIdol(3);
    std::vector<SurfacePtr> variants;
    for (int r = 1; r <= 6; ++r)
        variants.push_back(Render(kPortraitWidth, kPortraitHeight, [&](cairo_t* cr) { DrawPortrait(cr, look, r); }));
    // The two checks compare against different cards. The eyes are held against rarity 1, so small
    // shifts can't pile up over the steps, while the top strip is held against the rarity just
    // below, so every single step has to change something.
    for (int r = 2; r <= 6; ++r) {
        // The eyes stay the same idol's eyes...
        EXPECT_LT(Distance(MeanColour(variants[0].get(), 170, 290, 40, 30), MeanColour(variants[r - 1].get(), 170, 290, 40, 30)),
                  40.0)
            << r;
        // ...while the card around her changes.
        EXPECT_GT(Distance(MeanColour(variants[r - 2].get(), 0, 0, 512, 120), MeanColour(variants[r - 1].get(), 0, 0, 512, 120)),
                  1.0)
            << r;
    }
}

TEST(Frames, CentrePixelIsTheOpaqueGlowColour) {
    for (int r = 1; r <= 6; ++r) {
        auto s = Render(kFrameWidth, kFrameHeight, [r](cairo_t* cr) { DrawFrame(cr, r, kFrameWidth, kFrameHeight); });
        const unsigned char* data = cairo_image_surface_get_data(s.get());
        const int stride = cairo_image_surface_get_stride(s.get());
        const Rgb want = FrameCentreColour(r);
        // The reveal reads (width/2, width/2); the true centre must agree, whichever a reader picks.
        const int points[][2] = {{kFrameWidth / 2, kFrameWidth / 2}, {kFrameWidth / 2, kFrameHeight / 2}};
        for (const auto& pt : points) {
            const uint32_t px = *reinterpret_cast<const uint32_t*>(data + pt[1] * stride + pt[0] * 4);
            // Alpha is checked first because cairo stores colours multiplied by it; only at 255 do
            // the stored channels equal the real colour.
            EXPECT_EQ(px >> 24, 255u) << r;
            // One step of an 8-bit channel is about 0.004, so 0.01 leaves room for rounding but
            // not for a visibly different colour.
            EXPECT_NEAR(((px >> 16) & 0xFF) / 255.0, want.r, 0.01) << r;
            EXPECT_NEAR(((px >> 8) & 0xFF) / 255.0, want.g, 0.01) << r;
            EXPECT_NEAR((px & 0xFF) / 255.0, want.b, 0.01) << r;
        }
    }
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b) {
            // Visits each pair of rarities once. The limit of 0.15 is the sum over three channels
            // on a scale of 0 to 1, about 38 steps of 255.
            const Rgb x = FrameCentreColour(a), y = FrameCentreColour(b);
            EXPECT_GT(std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b), 0.15) << a << " vs " << b;
        }
}

// The menu's icons: one PNG per icon-theme size, each drawn at that size, with the rounded corners
// see-through and the face opaque (a theme shows a wrongly sized or blank icon as a grey square).
TEST(DesktopIcons, EveryThemeSizeIsDrawnAtItsOwnSize) {
    TempDir dir;
    // The call returns its failures, so an empty result means that all sizes were written.
    ASSERT_TRUE(WriteDesktopIcons(dir.Path()).empty());
    for (int size : {48, 64, 128, 256, 512}) {
        const std::string dim = std::to_string(size);
        const fs::path file = dir.Path() / (dim + "x" + dim) / "apps" / "lumirose.png";
        SurfacePtr png(cairo_image_surface_create_from_png(file.c_str()));
        ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS) << file;
        EXPECT_EQ(cairo_image_surface_get_width(png.get()), size);
        EXPECT_EQ(cairo_image_surface_get_height(png.get()), size);
        const unsigned char* data = cairo_image_surface_get_data(png.get());
        const int stride = cairo_image_surface_get_stride(png.get());
        // The top byte of the pixel word is alpha, so the shift leaves just that.
        auto alpha = [&](int x, int y) { return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) >> 24; };
        EXPECT_EQ(alpha(0, 0), 0u) << size;
        EXPECT_EQ(alpha(size - 1, size - 1), 0u) << size;
        EXPECT_EQ(alpha(size / 2, size / 2), 255u) << size;
        EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp"))) << size;
    }
}

TEST(DesktopIcons, AnUnwritableFolderIsReportedAndFailsTheRun) {
    TempDir dir;
    // A plain file blocks the path whatever the user's permissions are, so this also fails for
    // root, who could write to a read-only folder.
    WriteText(dir.Path() / "blocked", "a file where the icons folder should be");
    // One failure for each icon size; the first doesn't stop the rest from being tried.
    EXPECT_EQ(WriteDesktopIcons(dir.Path() / "blocked").size(), 5u);

    TempDir resources, out;
    WriteMaster(resources.Path() / "Texts" / "Master", 1);
    GenerateOptions options;
    options.resources = resources.Path();
    options.out = out.Path();
    options.soundList = FakeSounds(out.Path());
    options.threads = 2;
    options.contactSheet = false;
    // All other input is valid, so the blocked icons folder is the only thing that can fail this
    // run.
    options.iconsDir = dir.Path() / "blocked";
    EXPECT_FALSE(Generate(options).Ok());
}

class GenerateRun : public ::testing::Test {
protected:
    // Writes the tables and sounds anew, then runs the generator. The resources folder is shared
    // by all calls within a test, so a second call with fewer idols overwrites the tables and acts
    // like cards being dropped from the master data.
    GenerateReport Run(const fs::path& out, int idols, const std::string& oddThumbnail = "",
                       const std::string& unwrittenSound = "") {
        WriteMaster(resources_.Path() / "Texts" / "Master", idols, oddThumbnail);
        GenerateOptions options;
        options.resources = resources_.Path();
        options.out = out;
        options.soundList = FakeSounds(out);
        // Removed only after the list was written, so sounds.json still promises a file that is
        // not there.
        if (!unwrittenSound.empty()) fs::remove(out / unwrittenSound);
        // Two workers, so the test for identical output also covers work done in parallel.
        options.threads = 2;
        options.contactSheet = false;
        return Generate(options);
    }
    TempDir resources_;
};

TEST_F(GenerateRun, WritesEverySheetTheGameLooksUp) {
    TempDir out;
    const GenerateReport report = Run(out.Path(), 1);
    EXPECT_TRUE(report.Ok());
    for (const char* path : {"Sprites/Thumbnail/Idols/idol_0001", "Sprites/Thumbnail/Idols/idol_0006", "Sprites/UI/frameSheet",
                             "Sprites/UI/uiSheet", "Sprites/UI/appIcon", "Sprites/Thumbnail/null",
                             "Sprites/Thumbnail/thumbnailSheet", "Sprites/Banners/banner_7"}) {
        EXPECT_TRUE(fs::exists(out.Path() / (std::string(path) + ".png"))) << path;
        EXPECT_TRUE(fs::exists(out.Path() / (std::string(path) + ".json"))) << path;
    }
    const auto manifest = nlohmann::json::parse(ReadText(out.Path() / "manifest.json"));
    EXPECT_EQ(manifest["sounds"].size(), RequiredMusic().size() + RequiredEffects().size());
    const auto atlas = nlohmann::json::parse(ReadText(out.Path() / "Sprites/Thumbnail/thumbnailSheet.json"));
    std::set<std::string> names;
    for (const auto& s : atlas["sprites"]) names.insert(s["name"]);
    for (const char* name : {"1", "2", "promo_bundle", "coin_s"}) EXPECT_TRUE(names.count(name)) << name;
    const auto nullAtlas = nlohmann::json::parse(ReadText(out.Path() / "Sprites/Thumbnail/null.json"));
    std::set<std::string> nullNames;
    for (const auto& s : nullAtlas["sprites"]) nullNames.insert(s["name"]);
    // An exact set, unlike the lookup above: the null item's thumbnail name and id, plus
    // "unopened", and nothing else.
    EXPECT_EQ(nullNames, (std::set<std::string>{"null", "3", "unopened"}));
}

TEST_F(GenerateRun, SameInputGivesByteIdenticalFiles) {
    TempDir first, second;
    ASSERT_TRUE(Run(first.Path(), 1).Ok());
    ASSERT_TRUE(Run(second.Path(), 1).Ok());
    // The two runs write to different folders, so an identical manifest also shows that the output
    // path doesn't find its way into it.
    for (const char* file : {"Sprites/Thumbnail/Idols/idol_0004.png", "Sprites/UI/uiSheet.png", "Sprites/UI/uiSheet.json",
                             "Sprites/Banners/banner_7.png", "manifest.json"})
        EXPECT_EQ(ReadText(first.Path() / file), ReadText(second.Path() / file)) << file;
}

TEST_F(GenerateRun, NamesThatCannotBeDrawnFailTheRun) {
    TempDir out;
    const GenerateReport report = Run(out.Path(), 1, "bad/name");
    EXPECT_FALSE(report.Ok());
    bool named = false;
    // Searches all messages, as neither their number nor their order is fixed here.
    for (const auto& m : report.missing) named = named || m.find("bad/name") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(GenerateRun, MissingSoundsFailTheRun) {
    TempDir out;
    const GenerateReport report = Run(out.Path(), 1, "", "Sounds/SE/kansei.wav");
    // Exactly one entry: a lost sound must not set off further complaints.
    ASSERT_EQ(report.missing.size(), 1u);
    EXPECT_NE(report.missing[0].find("Sounds/SE/kansei.wav"), std::string::npos);
}

TEST_F(GenerateRun, CardsDroppedFromTheMasterLoseTheirPictures) {
    TempDir out;
    ASSERT_TRUE(Run(out.Path(), 2).Ok());
    ASSERT_TRUE(fs::exists(out.Path() / "Sprites/Thumbnail/Idols/idol_0012.png"));
    // The same output folder with a smaller cast. Picture 12 was the second idol at rarity 6 (6 +
    // 6), so the run has to clear away what an earlier one left.
    ASSERT_TRUE(Run(out.Path(), 1).Ok());
    EXPECT_FALSE(fs::exists(out.Path() / "Sprites/Thumbnail/Idols/idol_0012.png"));
    EXPECT_FALSE(fs::exists(out.Path() / "Sprites/Thumbnail/Idols/idol_0012.json"));
    // The last card of the idol who stays, to show that the cleaning stops at the dropped ones.
    EXPECT_TRUE(fs::exists(out.Path() / "Sprites/Thumbnail/Idols/idol_0006.png"));
}
