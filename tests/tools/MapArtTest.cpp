// Checks on the generated map sheets: every floor and wall picture the dungeon table names is in the
// dungeon sheet, and each shipped Tiled map finds a sprite for every tile it uses, flat and in quarter view.
#include "artgen/MapArt.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kGenerated = LUMIROSE_GENERATED_DIR;
const fs::path kMaster = LUMIROSE_MASTER_DIR;

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false);
}

// An atlas that cannot be read gives an empty set, so the failure shows up in the caller as a
// missing sprite name.
std::set<std::string> SpriteNames(const std::string& sheet) {
    std::set<std::string> names;
    const auto atlas = ReadJson(kGenerated / (sheet + ".json"));
    if (atlas.is_object() && atlas["sprites"].is_array())
        for (const auto& s : atlas["sprites"]) names.insert(s["name"].get<std::string>());
    return names;
}

// Pads to two digits at least: 7 gives tile_07 and 123 gives tile_123.
std::string TileName(int id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "tile_%02d", id);
    return buf;
}

}  // namespace

TEST(MapArt, EveryDungeonPictureIsInTheMapSheet) {
    const auto names = SpriteNames(artgen::kMapSheet);
    const auto rows = ReadJson(kMaster / "DungeonMapMaster.json");
    ASSERT_TRUE(rows.is_array());
    for (const auto& row : rows) EXPECT_TRUE(names.count(row["name"].get<std::string>())) << row["name"];
    const auto objects = SpriteNames(artgen::kMapObjectSheet);
    EXPECT_TRUE(objects.count("start_slope"));
    EXPECT_TRUE(objects.count("goal_slope"));
}

TEST(MapArt, EveryTileOfTheShippedMapsHasItsSprite) {
    // The Tiled folder is looked up next to the master data folder, not inside it.
    const fs::path stages = kMaster.parent_path() / "Tiled" / "PuzzleStage";
    int maps = 0;
    for (const auto& entry : fs::directory_iterator(stages)) {
        const auto map = ReadJson(entry.path());
        ASSERT_TRUE(map.is_object()) << entry.path();
        ++maps;
        for (const auto& ts : map["tilesets"]) {
            std::string sheet = ts["image"].get<std::string>();
            // Cuts the extension, because SpriteNames adds .json to the bare sheet name.
            sheet = sheet.substr(0, sheet.rfind('.'));
            const int first = ts["firstgid"], count = ts["tilecount"];
            // The empty suffix stands for the flat sheet; the second pass repeats the same lookups
            // in the quarter view sheet.
            for (const std::string& suffix : {std::string(), std::string(artgen::kQuarterSuffix)}) {
                const auto names = SpriteNames(sheet + suffix);
                for (const auto& layer : map["layers"])
                    for (const auto& gid : layer["data"]) {
                        const int g = gid.get<int>();
                        // Tile ids run on across the tilesets of a map, and 0 is an empty cell.
                        // With first 10 and count 5 this pass takes 10 to 14 and leaves the rest
                        // to the other tilesets.
                        if (g < first || g >= first + count) continue;
                        // Sprite names count from 1, so with first 10 the id 12 needs tile_03.
                        ASSERT_TRUE(names.count(TileName(g - first + 1))) << entry.path() << " " << sheet + suffix << " gid " << g;
                    }
            }
        }
    }
    // Without this an empty folder would pass, since the loop would have checked nothing.
    EXPECT_GE(maps, 2);
}
