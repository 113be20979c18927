// Packaged resources: lookup across several folders, paths that try to leave them, failed loads, and
// sprite sheets with and without an atlas.
#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

#include "engine/core/EngineFixture.h"
#include "engine/resources/Resources.h"

using engine::Resources;
using enginetest::TempDir;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so it closes at the end of this statement and the text is on disk
    // before the caller loads it.
    std::ofstream(file, std::ios::binary) << text;
}

// A 4 x 2 sheet: left half red, right half blue, with one green pixel at the bottom-right.
void WriteSheetPng(const fs::path& file) {
    // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, which is why
    // p[0] to p[3] can be set directly below.
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Rows are pitch bytes apart, which may be more than the 16 bytes that four pixels
            // take. The green pixel at x 3, y 1 starts at pitch + 12.
            uint8_t* p = px + y * s->pitch + x * 4;
            bool green = x == 3 && y == 1;
            p[0] = !green && x < 2 ? 255 : 0;
            p[1] = green ? 255 : 0;
            p[2] = !green && x >= 2 ? 255 : 0;
            p[3] = 255;
        }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Gives each test two fresh resource folders on top of the engine fixture. The base SetUp runs
// first, then the roots are set with first ahead of second, the order that decides which copy of a
// file wins.
class ResourcesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetRoots({first.path(), second.path()});
    }
    TempDir first{"res-first"}, second{"res-second"};
};

TEST_F(ResourcesTest, EarlierFoldersWinAndLaterOnesFillIn) {
    WriteFile(first / "Texts/Master/ItemMaster.json", "first");
    WriteFile(second / "Texts/Master/ItemMaster.json", "second");
    WriteFile(second / "Texts/Master/GachaMaster.json", "gacha");
    WriteFile(second / "Texts/notes.txt", "plain text");

    // Callers leave out the extension: the same call finds a .json file here and a .txt file two
    // lines down.
    EXPECT_EQ(Resources::LoadText("Texts/Master/ItemMaster"), "first");
    EXPECT_EQ(Resources::LoadText("Texts/Master/GachaMaster"), "gacha");
    EXPECT_EQ(Resources::LoadText("Texts/notes"), "plain text");
    EXPECT_EQ(Resources::Locate("Texts/Master/GachaMaster", {".json"}), second / "Texts/Master/GachaMaster.json");
    // The empty extension leaves the path as it is, and it does name something that exists, so the
    // refusal comes from its being a folder.
    EXPECT_EQ(Resources::Locate("Texts/Master", {""}), std::nullopt) << "a folder is not a resource";
}

class UnsafePaths : public ResourcesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafePaths, AreRefusedEvenWhenTheFileExists) {
    // A readable file just outside the resource folder, beside the system's own.
    Resources::SetRoots({first / "inner"});
    WriteFile(first / "inner/Texts/a.txt", "inside");
    // With inner as the root, "../outside" plus ".txt" leads exactly to this file, as does
    // "Texts/../../outside" through the folder made above. A null result therefore can't be put
    // down to a missing file.
    WriteFile(first / "outside.txt", "secret");
    const std::string path = GetParam();
    EXPECT_FALSE(Resources::IsSafePath(path));
    EXPECT_EQ(Resources::Locate(path, {"", ".txt"}), std::nullopt);
    Resources::quiet = true;
    EXPECT_EQ(Resources::LoadText(path), std::nullopt);
    EXPECT_EQ(Resources::LoadTemplate(path), nullptr);
    EXPECT_EQ(Resources::LoadSpriteSheet(path), nullptr);
}

// The rule is about the form of a path and not only where it ends: "Texts/./a" stays inside the
// folder and is still refused, as are the empty path and one with backslashes.
INSTANTIATE_TEST_SUITE_P(Table, UnsafePaths,
                         ::testing::Values("../x", "/etc/passwd", "Texts/../../etc/passwd", "Texts/./a", "..",
                                           "Texts/..", "Texts\\..\\x", "", "../outside", "Texts/../../outside"));

TEST_F(ResourcesTest, SafePathsAreThePlainOnes) {
    // Dots count only when they make up a whole path part, so "a..b/c" and "x/.hidden" pass.
    for (const char* p : {"Texts/Master/ItemMaster", "Sprites/Thumbnail/Idols/idol_0001", "a", "a..b/c", "x/.hidden"})
        EXPECT_TRUE(Resources::IsSafePath(p)) << p;
}

TEST_F(ResourcesTest, MissingFilesAreFailedLoadsWithALogLine) {
    EXPECT_EQ(Resources::LoadText("Texts/Master/NoSuchMaster"), std::nullopt);
    EXPECT_TRUE(Logged("no text at Texts/Master/NoSuchMaster"));
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Screens/Gone"), nullptr);
    EXPECT_TRUE(Logged("no template at Prefabs/Screens/Gone"));
    EXPECT_EQ(Resources::LoadSpriteSheet("Sprites/Gone"), nullptr);
    // The part after # names a sprite within the sheet; when the sheet itself can't be loaded, the
    // sprite is null too.
    EXPECT_EQ(Resources::LoadSprite("Sprites/Gone#x"), nullptr);
    EXPECT_TRUE(Logged("no picture at Sprites/Gone"));

    // A failed load stays failed: a file that appears later is not picked up until the cache is cleared.
    WriteFile(first / "Prefabs/Screens/Gone.json", R"({"name": "Gone"})");
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Screens/Gone"), nullptr);
    Resources::ClearCache();
    EXPECT_NE(Resources::LoadTemplate("Prefabs/Screens/Gone"), nullptr);
}

TEST_F(ResourcesTest, UnreadableFilesAreFailedLoadsWithALogLine) {
    // The text breaks off after the colon, so parsing fails at the end of the input.
    WriteFile(first / "Prefabs/Bad.json", "{\"name\": ");
    // The .png name lets the lookup succeed, so the failure comes from decoding, with a different
    // log line from that of a missing picture.
    WriteFile(first / "Sprites/NotAPicture.png", "this is not a PNG");
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Bad"), nullptr);
    EXPECT_TRUE(Logged("template Prefabs/Bad"));
    EXPECT_TRUE(Logged("malformed JSON"));
    EXPECT_EQ(Resources::LoadSpriteSheet("Sprites/NotAPicture"), nullptr);
    EXPECT_TRUE(Logged("cannot read"));
    // A number no double holds, and a folder where a file should be, are failed loads as well.
    WriteFile(first / "Prefabs/Huge.json", "{\"name\": \"x\", \"size\": 1e400}");
    // The largest finite double is about 1.8e308. 1e400 is well-formed JSON, so this failure is
    // one of range and not of syntax.
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Huge"), nullptr);
    EXPECT_TRUE(Logged("template Prefabs/Huge"));
    std::filesystem::create_directories(first / "Prefabs/Folder.json");
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Folder"), nullptr);
}

TEST_F(ResourcesTest, SheetWithoutAtlasIsOneSpriteNamedAfterTheFile) {
    // No .json is written beside the picture, so the whole 4 x 2 image becomes the single sprite,
    // named after the last part of the path.
    WriteSheetPng(first / "Sprites/Thumbnail/null.png");
    auto sheet = Resources::LoadSpriteSheet("Sprites/Thumbnail/null");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->sprites.size(), 1u);
    EXPECT_EQ(sheet->sprites[0]->name, "null");
    EXPECT_EQ(sheet->sprites[0]->w, 4);
    EXPECT_EQ(sheet->sprites[0]->h, 2);
    // For a sheet of one sprite, the bare path and the path with #null must give the same object,
    // not just an equal one.
    EXPECT_EQ(Resources::LoadSprite("Sprites/Thumbnail/null"), sheet->sprites[0]);
    EXPECT_EQ(Resources::LoadSprite("Sprites/Thumbnail/null#null"), sheet->sprites[0]);
    EXPECT_EQ(Resources::LoadSpriteSheet("Sprites/Thumbnail/null"), sheet) << "sheets are cached";
}

TEST_F(ResourcesTest, SheetWithAtlasListsItsNamedSprites) {
    WriteSheetPng(first / "Sprites/UI/uiSheet.png");
    // The atlas shares the picture's folder and base name. Red takes the left half and has a
    // border, blue takes the right half and has a pivot, and the third entry has no name.
    WriteFile(first / "Sprites/UI/uiSheet.json", R"({"sprites": [
        {"name": "red", "x": 0, "y": 0, "w": 2, "h": 2, "border": [1, 0, 1, 0]},
        {"name": "blue", "x": 2, "y": 0, "w": 2, "h": 2, "pivot": [0, 1]},
        {"x": 0, "y": 0}
    ]})");
    auto sheet = Resources::LoadSpriteSheet("Sprites/UI/uiSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->sprites.size(), 2u) << "an entry without a name is skipped";

    auto red = Resources::LoadSprite("Sprites/UI/uiSheet#red");
    auto blue = Resources::LoadSprite("Sprites/UI/uiSheet#blue");
    // Both pointers are read below, so the test stops here if either is null.
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->texture, blue->texture) << "sprites are views into one shared texture";
    // Red's border has nonzero sides and blue gives none, which is what tells a sliced sprite from
    // a plain one.
    EXPECT_TRUE(red->sliced());
    EXPECT_FALSE(blue->sliced());
    EXPECT_EQ(blue->pivot, (engine::Vec2{0, 1}));
    EXPECT_EQ(blue->x, 2);
    // Sample takes positions from 0 to 1 within the sprite, not within the sheet, so the middle of
    // red is red.
    EXPECT_FLOAT_EQ(red->Sample(0.5f, 0.5f).r, 1.0f);
    EXPECT_FLOAT_EQ(blue->Sample(0.0f, 1.0f).b, 1.0f);
    // Blue starts at x 2, so u 1, v 0 is its bottom-right corner: sheet pixel x 3, y 1, the green
    // one. If v ran downwards this would read x 3, y 0, which is blue, and the green value would
    // be 0.
    EXPECT_FLOAT_EQ(blue->Sample(1.0f, 0.0f).g, 1.0f) << "v runs up from the bottom-left";

    // Here the sheet loads and only the name is unknown, so the log line gives the sheet and the
    // sprite apart.
    EXPECT_EQ(Resources::LoadSprite("Sprites/UI/uiSheet#green"), nullptr);
    EXPECT_TRUE(Logged("sheet Sprites/UI/uiSheet has no sprite green"));
}

TEST_F(ResourcesTest, MalformedAtlasEntriesAreSkippedWithALogLine) {
    WriteSheetPng(first / "Sprites/UI/odd.png");
    // One entry has text where x needs a number, the other has a letter in its pivot. Each is
    // dropped by itself, and the good entry must still be found.
    WriteFile(first / "Sprites/UI/odd.json", R"({"sprites": [
        {"name": "good", "x": 0, "y": 0, "w": 2, "h": 2},
        {"name": "textX", "x": "2", "y": 0},
        {"name": "badPivot", "pivot": ["a", 1]}
    ]})");
    auto sheet = Resources::LoadSpriteSheet("Sprites/UI/odd");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->Find("good"), nullptr);
    EXPECT_EQ(sheet->Find("textX"), nullptr);
    EXPECT_EQ(sheet->Find("badPivot"), nullptr);
    EXPECT_TRUE(Logged("atlas of Sprites/UI/odd"));

    WriteSheetPng(first / "Sprites/UI/worse.png");
    // This is valid JSON, but its top level is a list and not an object with sprites, so the atlas
    // as a whole is rejected and the sheet falls back to one sprite.
    WriteFile(first / "Sprites/UI/worse.json", R"([1, 2, 3])");
    auto worse = Resources::LoadSpriteSheet("Sprites/UI/worse");
    ASSERT_NE(worse, nullptr) << "the picture still serves as one sprite";
    EXPECT_EQ(worse->sprites.size(), 1u);
    EXPECT_TRUE(Logged("atlas of Sprites/UI/worse is malformed"));
}

}  // namespace

// A picture with words in it comes in the player's language where there is a copy for it, and in the
// source language otherwise; changing the language drops the pictures loaded in the old one.
TEST_F(ResourcesTest, PicturesComeInThePlayersLanguageWhereThereIsACopy) {
    WriteSheetPng(second / "Sprites/Banners/banner_1.png");
    // The language goes between the base name and the extension. All three pictures lie in the
    // second folder, so the language lookup has to reach past the first.
    WriteSheetPng(second / "Sprites/Banners/banner_1.English.png");
    WriteSheetPng(second / "Sprites/Banners/banner_2.png");
    struct Case {
        const char* language;
        const char* picture;
        const char* loads;
    };
    // The rows run in order against the same cache. Asking for banner_1 again after English shows
    // that the English picture is not handed out for another language; Japanese has no copy and
    // gets the source picture.
    const Case cases[] = {
        {"", "Sprites/Banners/banner_1", "Sprites/Banners/banner_1"},
        {"English", "Sprites/Banners/banner_1", "Sprites/Banners/banner_1.English"},
        {"English", "Sprites/Banners/banner_2", "Sprites/Banners/banner_2"},  // no English copy
        {"Japanese", "Sprites/Banners/banner_1", "Sprites/Banners/banner_1"},
        {"", "Sprites/Banners/banner_1", "Sprites/Banners/banner_1"},
    };
    for (const auto& c : cases) {
        Resources::SetLanguage(c.language);
        auto sheet = Resources::LoadSpriteSheet(c.picture);
        ASSERT_NE(sheet, nullptr) << c.language << " " << c.picture;
        // The sheet's path is that of the file really loaded, without its extension, so it tells a
        // translated copy from the source picture.
        EXPECT_EQ(sheet->path, c.loads) << c.language << " " << c.picture;
        // The caller asks by the plain path even when the loaded file is banner_1.English, and
        // must still get a sprite.
        EXPECT_NE(Resources::LoadSprite(c.picture), nullptr) << c.language << " " << c.picture;
    }
    // The language is set by a static call and does not belong to the fixture object, so it is put
    // back to the source language here.
    Resources::SetLanguage("");
}
