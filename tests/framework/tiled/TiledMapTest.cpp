/*
 * Loads tile maps from JSON text and checks how tile ids, properties and faults come out, then
 * lays the same small map out as scene objects. SmallMap builds a valid document and Load sends it
 * through the real text parser; the refusal cases each start from that document and spoil one
 * thing. TiledData is checked beside TiledMap because its id lists number tiles differently. The
 * layout tests need the headless engine for their scene objects, while the parsing tests run
 * without it. The last tests cover the direction helper and the stage buttons.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "framework/HeadlessGame.h"
#include "framework/tiled/MapContainer.h"
#include "framework/tiled/TiledMap.h"
#include "engine/ui/Text.h"

namespace Client::Framework {
namespace {

using nlohmann::json;

// A 4 x 3 map with two tilesets (ids 1..64 and 65..80) and two layers.
json SmallMap()
{
    json map = {{"width", 4}, {"height", 3}, {"tilewidth", 32}, {"tileheight", 32}, {"orientation", "orthogonal"},
                {"version", 1}, {"infinite", false},
                {"properties", json::array({{{"name", "stageName"}, {"type", "string"}, {"value", "花园"}},
                                            {{"name", "night"}, {"type", "bool"}, {"value", true}},
                                            {{"name", "bonus"}, {"type", "int"}, {"value", 300}}})}};
    // A tileset covers firstgid to firstgid + tilecount - 1, so 1 + 64 - 1 = 64 and the next
    // starts at 65. The two sets store tile properties in different forms, an object keyed by
    // local id and a list of tiles, so that both readers are exercised. Local id 63 in the first
    // set is global id 64, and local id 0 in the second is 65.
    map["tilesets"] = json::array({
        {{"firstgid", 1}, {"name", "terrain"}, {"image", "Sprites/TiledMaps/puzzleTerrain.png"}, {"imagewidth", 256},
         {"imageheight", 256}, {"tilewidth", 32}, {"tileheight", 32}, {"tilecount", 64},
         {"tileproperties", {{"63", {{"kind", "rose"}}}}}},
        {{"firstgid", 65}, {"name", "objects"}, {"image", "Sprites/TiledMaps/puzzleObjects.png"}, {"imagewidth", 128},
         {"imageheight", 128}, {"tilewidth", 32}, {"tileheight", 32}, {"tilecount", 16},
         {"tiles", json::array({{{"id", 0}, {"properties", json::array({{{"name", "blocking"}, {"type", "bool"}, {"value", true}}})}}})}},
    });
    // Cells run row by row, so index = y * 4 + x. Ground fills all 12 cells; Object fills three,
    // with 65 at (1, 0), 80 at (2, 1) and 66 at (3, 2). Its missing position, visibility and
    // opacity must not stop the load.
    map["layers"] = json::array({
        {{"name", "Ground"}, {"type", "tilelayer"}, {"width", 4}, {"height", 3}, {"x", 0}, {"y", 0}, {"visible", true},
         {"opacity", 1}, {"data", {1, 2, 3, 64, 5, 6, 7, 8, 9, 10, 11, 12}},
         {"properties", {{"depth", "0"}, {"speed", "1.5"}}}},
        {{"name", "Object"}, {"type", "tilelayer"}, {"width", 4}, {"height", 3}, {"data", {0, 65, 0, 0, 0, 0, 80, 0, 0, 0, 0, 66}}},
    });
    return map;
}

// Returns null when the map is refused, with the reason in error if a pointer was given.
std::unique_ptr<TiledMap> Load(const json& map, std::string* error = nullptr)
{
    return TiledBase::Load<TiledMap>(map.dump(), "test_map.json", error);
}

TEST(TiledMap, GlobalIdsFallInTheirTilesets)
{
    auto map = Load(SmallMap());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->FindTileset(64), nullptr);
    EXPECT_EQ(map->FindTileset(64)->name, "terrain");
    EXPECT_EQ(map->FindTileset(65)->name, "objects");
    EXPECT_EQ(map->FindTileset(0), nullptr);
    // GetTileId subtracts the tileset's firstgid: 64 - 1 = 63, and 65 - 65 = 0. As 0 is a real
    // tile here, an empty cell needs the separate value None.
    EXPECT_EQ(map->GetTileId("Ground", 3, 0), 63);
    EXPECT_EQ(map->GetTileId("Object", 1, 0), 0);
    EXPECT_EQ(map->GetTileId("Object", 0, 0), TiledMap::None);
    TiledData data;
    ASSERT_TRUE(data.LoadFromTextAsset(SmallMap().dump(), "test_map.json"));
    // GetIdList gives the local id plus one and keeps 0 for an empty cell: global 64 stays 64, but
    // global 65 becomes 1.
    EXPECT_EQ(data.GetIdList("Ground")[3], 64);
    EXPECT_EQ(data.GetIdList("Object")[1], 1);
    EXPECT_EQ(data.GetIdList("Object")[0], 0);
    // Layer properties are stored as text in this map, so the typed getters have to convert them.
    // A missing name gives no value.
    EXPECT_EQ(data.GetLayerPropertyInt("Ground", "depth"), 0);
    EXPECT_FLOAT_EQ(data.GetLayerPropertyFloat("Ground", "speed"), 1.5f);
    EXPECT_FALSE(data.GetLayerPropertyString("Ground", "missing").has_value());
}

TEST(TiledMap, OutsideTheLayerIsMinusOne)
{
    auto map = Load(SmallMap());
    ASSERT_NE(map, nullptr);
    const Layer* ground = map->GetLayer("Ground");
    ASSERT_NE(ground, nullptr);
    // Without a check on x, (4, 0) would be index 4 and return the 5 that starts the next row.
    // Outside is -1 so that it cannot be mistaken for an empty cell, which is 0. The last valid
    // cell, (3, 2), is index 2 * 4 + 3 = 11 and holds 12.
    EXPECT_EQ(ground->GetSerialtileId(4, 0), -1);
    EXPECT_EQ(ground->GetSerialtileId(0, -1), -1);
    EXPECT_EQ(ground->GetSerialtileId(-1, 0), -1);
    EXPECT_EQ(ground->GetSerialtileId(0, 3), -1);
    EXPECT_EQ(ground->GetSerialtileId(3, 2), 12);
    EXPECT_EQ(map->GetSerialTileId("NoSuchLayer", 0, 0), -1);
}

TEST(TiledMap, PropertiesReadInBothFormsAndBoolsAreOne)
{
    auto map = Load(SmallMap());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->properties.GetString("stageName"), "花园");
    EXPECT_EQ(map->properties.GetInt("bonus"), 300);
    EXPECT_TRUE(map->properties.GetBool("night")) << "an editor bool true is stored as 1";
    Property p;
    // GetBool accepts the text "1" and not "true". GetInt wants the whole text to be a number, so
    // "12x" gives the fallback 7 and not 12.
    p.values = {{"a", "true"}, {"b", "1"}, {"n", "12x"}};
    EXPECT_FALSE(p.GetBool("a"));
    EXPECT_TRUE(p.GetBool("b"));
    EXPECT_EQ(p.GetInt("n", 7), 7);
    // GetTileProperty takes a global id, so 64 finds the entry stored under local id 63.
    // GetSpriteName converts the same way: 70 - 65 = 5.
    ASSERT_NE(map->GetTileset("terrain")->GetTileProperty(64), nullptr);
    EXPECT_EQ(map->GetTileset("terrain")->GetTileProperty(64)->GetString("kind"), "rose");
    ASSERT_NE(map->GetTileset("objects")->GetTileProperty(65), nullptr);
    EXPECT_TRUE(map->GetTileset("objects")->GetTileProperty(65)->GetBool("blocking"));
    EXPECT_EQ(map->GetTileset("objects")->GetSpriteName(70), "objects_5");
    EXPECT_NE(map->ToString().find("[Map: width=4, height=3"), std::string::npos);
}

TEST(TiledMap, BadFilesAreRefusedWithTheFileAndTheFault)
{
    struct Case {
        const char* what;
        std::function<std::string()> text;
        const char* expected;
    };
    // Wraps a change into a function that applies it to a fresh SmallMap, so no case sees
    // another's damage. The change is captured by copy because the returned function outlives the
    // parameter.
    auto edit = [](std::function<void(json&)> change) {
        return [change] {
            json m = SmallMap();
            change(m);
            return m.dump();
        };
    };
    // Several rows sit just past a limit: 81 follows the last global id 80, a firstgid of 60 falls
    // inside 1 to 64, and a layer width of 5 exceeds the map's 4. For the huge area the fault lies
    // in the product, 4096 * 4096 = 16777216 cells, not in either side. 2147483649 is tile 1 with
    // the top bit set, which Tiled uses as a flip flag.
    const std::vector<Case> cases = {
        {"truncated", [] { const std::string t = SmallMap().dump(); return t.substr(0, t.size() / 2); }, "not JSON or is cut short"},
        {"not JSON", [] { return std::string("<map/>"); }, "not JSON"},
        {"empty", [] { return std::string(); }, "is empty"},
        {"an array", [] { return std::string("[1,2]"); }, "not an object"},
        {"short data", edit([](json& m) { m["layers"][0]["data"].erase(0); }), "11 tile ids for 4 x 3 = 12 cells"},
        {"long data", edit([](json& m) { m["layers"][0]["data"].push_back(1); }), "13 tile ids"},
        {"gid beyond", edit([](json& m) { m["layers"][1]["data"][0] = 81; }), "tile id 81 at (0, 0) is beyond every tileset"},
        {"no tilesets", edit([](json& m) { m.erase("tilesets"); }), "\"tilesets\" is missing"},
        {"empty tilesets", edit([](json& m) { m["tilesets"] = json::array(); }), "beyond every tileset"},
        {"external", edit([](json& m) { m["tilesets"][1] = {{"firstgid", 65}, {"source", "objects.tsx"}}; }), "external (objects.tsx)"},
        {"negative width", edit([](json& m) { m["width"] = -4; }), "\"width\" = -4 is outside"},
        {"huge height", edit([](json& m) { m["height"] = 100000; }), "\"height\" = 100000 is outside"},
        {"huge area", edit([](json& m) { m["width"] = 4096; m["height"] = 4096; }), "more than"},
        {"huge layer", edit([](json& m) { m["layers"][0]["width"] = 1000000000; }), "is outside"},
        {"layer larger than map", edit([](json& m) { m["layers"][0]["width"] = 5; }), "larger than the map"},
        {"base64", edit([](json& m) { m["layers"][0]["encoding"] = "base64"; m["layers"][0]["data"] = "AQAAAA=="; }), "base64 layer data is not read"},
        {"compressed", edit([](json& m) { m["layers"][0]["compression"] = "zlib"; }), "compressed (zlib)"},
        {"flipped", edit([](json& m) { m["layers"][0]["data"][0] = 2147483649u; }), "flip bits"},
        {"negative gid", edit([](json& m) { m["layers"][0]["data"][0] = -1; }), "not a whole number of 0 or more"},
        {"text gid", edit([](json& m) { m["layers"][0]["data"][0] = "1"; }), "not a whole number of 0 or more"},
        {"data not a list", edit([](json& m) { m["layers"][0]["data"] = "1,2,3"; }), "not a list of tile ids"},
        {"isometric", edit([](json& m) { m["orientation"] = "isometric"; }), "isometric orientation is not read"},
        {"infinite", edit([](json& m) { m["infinite"] = true; }), "infinite maps are not read"},
        {"overlapping tilesets", edit([](json& m) { m["tilesets"][1]["firstgid"] = 60; }), "overlap"},
        {"tile size zero", edit([](json& m) { m["tilewidth"] = 0; }), "\"tilewidth\" = 0"},
        {"width as text", edit([](json& m) { m["width"] = "4"; }), "not a whole number"},
        {"height beyond a double", [] {
             // The text is edited directly because a json number cannot hold 1e400. Keys are
             // dumped in sorted order, so the first match is the map's own height and not a
             // layer's. The 10 is the length of the matched text.
             std::string t = SmallMap().dump();
             const auto at = t.find("\"height\":3");
             return t.replace(at, 10, "\"height\":1e400");
         }, "number out of range"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto map = TiledBase::Load<TiledMap>(c.text(), "Texts/Tiled/bad.json", &error);
        EXPECT_EQ(map, nullptr) << c.what;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the file name.
        EXPECT_EQ(error.rfind("Texts/Tiled/bad.json: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

TEST(TiledMap, DeepNestingIsNeitherCopiedNorPrinted)
{
    // Handling this value recursively would go 200000 levels down and could exhaust the stack. It
    // is spliced into the text in place of the bonus value.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    std::string text = SmallMap().dump();
    const std::string marker = R"("value":300)";
    const auto at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, marker.size(), "\"value\":" + deep);
    auto map = TiledBase::Load<TiledMap>(text, "deep.json");
    ASSERT_NE(map, nullptr);
    // The property exists but its nested value is kept as empty text, so the fallback "none" is
    // not used.
    EXPECT_EQ(map->properties.GetString("bonus", "none"), "");
    std::string error;
    // Here the nesting sits where a number is required, so the map is refused for the wrong type.
    EXPECT_EQ(TiledBase::Load<TiledMap>("{\"width\":" + deep + "}", "deep.json", &error), nullptr);
    EXPECT_NE(error.find("not a whole number"), std::string::npos) << error;
}

TEST(TiledMap, TheShippedStagesLoad)
{
    // The stages are looked up under two roots, the resources folder beside the tests and the
    // generated folder next to the binary. Paths are given relative to these and without an
    // extension.
    engine::Resources::SetRoots({std::filesystem::path(LUMIROSE_TEST_DIR) / "../resources",
                                 std::filesystem::path(LUMIROSE_BINARY).parent_path() / "generated"});
    for (const char* path : {"Texts/Tiled/PuzzleStage/stage_001", "Texts/Tiled/PuzzleStage/stage_002"}) {
        TiledData data;
        ASSERT_TRUE(data.LoadFromFile(path)) << data.LastError();
        EXPECT_EQ(data.GetLayerNameList(), (std::vector<std::string>{"Ground", "Object", "Marker"}));
        ASSERT_EQ(data.Map()->tilesets.size(), 2u);
        EXPECT_EQ(data.Map()->tilesets[1]->firstgid, 65);
        EXPECT_FALSE(data.Map()->properties.GetString("stageName").empty());
    }
    TiledData missing;
    // The failures below are expected, so resource messages are silenced around them. The flag is
    // static and has to be switched back for later tests.
    engine::Resources::quiet = true;
    EXPECT_FALSE(missing.LoadFromFile("Texts/Tiled/PuzzleStage/none"));
    // A path that climbs out of the resource roots must fail just like a missing file.
    EXPECT_FALSE(missing.LoadFromFile("../../etc/passwd"));
    engine::Resources::quiet = false;
    EXPECT_FALSE(missing.Loaded());
}

class MapLayoutTest : public HeadlessGame {};

TEST_F(MapLayoutTest, LayersAreLaidOutFlatAndInQuarterViewAndReuseTheirTiles)
{
    auto map = Load(SmallMap());
    ASSERT_NE(map, nullptr);
    auto root = engine::SceneObject::New("Map");
    auto* container = root->AddComponent<MapContainer>();
    container->AddLayer("Ground");
    container->AddLayer("Object");
    container->Initialze(map->width, map->height, 32, 32);
    // The result counts the tiles made: 12 from Ground and 3 from Object. Empty cells make none.
    EXPECT_EQ(container->CreateWorldFromTiledMap(*map), 12 + 3);
    const auto& ground = container->LayerAt(0)->Tiles();
    ASSERT_EQ(ground.size(), 12u);
    // Flat: column by column, row 1 lies one chip below row 0, shifted by the draw offset.
    const auto& first = ground[0].get()->rect().anchoredPosition;
    // With a width of 4, index 4 lies one row below index 0, while index 1 is its neighbour to the
    // right. The draw offset puts row 0 at -0.25 * 32 = -8 and row 1 a full chip lower at -40.
    const auto& below = ground[4].get()->rect().anchoredPosition;
    EXPECT_FLOAT_EQ(first.x, 0);
    EXPECT_FLOAT_EQ(first.y, -0.25f * 32);
    EXPECT_FLOAT_EQ(below.y, -1.25f * 32);
    EXPECT_FLOAT_EQ(ground[1].get()->rect().anchoredPosition.x, 32);

    container->DeleteWorld();
    EXPECT_EQ(container->LayerAt(0)->TileCount(), 0u);
    // Taken after DeleteWorld, when no tiles count as placed but their objects are still children
    // of the layer. An equal count after the rebuild shows that those objects were used again.
    const std::size_t objects = container->LayerAt(0)->sceneObject()->childCount();
    container->quarterView = true;
    // Initialze is called again after switching the view so that the rebuild works with the new 64
    // x 32 chip size.
    container->Initialze(map->width, map->height, 64, 32);
    EXPECT_EQ(container->CreateWorldFromTiledMap(*map), 15);
    EXPECT_EQ(container->LayerAt(0)->sceneObject()->childCount(), objects) << "tiles come back from the pool";
    // Quarter view: one step along x moves half a chip right and half a chip down.
    const QuarterViewProjection& q = container->projection;
    // Comparing neighbouring cells cancels any fixed offset in the projection. A step along y
    // mirrors a step along x: half a chip the other way horizontally, with the same vertical
    // change.
    const engine::Vec2 a = q.Project(1, 0, 0), b = q.Project(2, 0, 0), c = q.Project(1, 1, 0);
    EXPECT_FLOAT_EQ(b.x - a.x, 0.5f);
    EXPECT_FLOAT_EQ(b.y - a.y, 0.5f);
    EXPECT_FLOAT_EQ(c.x - a.x, -0.5f);
    EXPECT_FLOAT_EQ(c.y - a.y, 0.5f);
}

}  // namespace
}  // namespace Client::Framework

namespace Client::Framework {
namespace {

TEST(TiledDirections, TheLargerComponentNamesTheDirection)
{
    struct Case {
        engine::Vec3 from, to;
        int dir;
    };
    // Direction 0 is towards negative y, 1 positive x, 2 positive y and 3 negative x. For (2, 1)
    // the x part is larger, which gives 1. No movement gives -1, and so does a step of about
    // 0.000001, which counts as standing still.
    const Case cases[] = {
        {{0, 0, 0}, {0, -3, 0}, 0}, {{0, 0, 0}, {2, 1, 0}, 1}, {{0, 0, 0}, {1, 4, 0}, 2},
        {{5, 5, 0}, {1, 5, 0}, 3}, {{1, 1, 0}, {1, 1, 0}, -1}, {{1, 1, 0}, {1.000001f, 1, 0}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(GetTileDir(c.from, c.to), c.dir) << c.to.x << "," << c.to.y;
}

TEST_F(MapLayoutTest, StageButtonsAnswerOnlyWhileOpenAndShowTheirStars)
{
    auto obj = engine::SceneObject::New("Stage");
    auto* chip = obj->AddComponent<TiledButtonChip>();
    // Starts at -1 so that an untouched button differs from any stage index, including 0.
    int touched = -1;
    chip->onTouched = [&](int stage) { touched = stage; };
    // Stage indices start at 0, so stage 4 is labelled "5". The stars count from 0 as well: with
    // two earned, Star1 is shown and Star2 is hidden.
    chip->Setup(4, false, 2);
    chip->Touch();
    EXPECT_EQ(touched, -1);
    ASSERT_NE(obj->Find("Number"), nullptr);
    EXPECT_EQ(obj->Find("Number")->GetComponent<engine::Text>()->text, "5");
    EXPECT_TRUE(obj->Find("Star1")->activeSelf());
    EXPECT_FALSE(obj->Find("Star2")->activeSelf());
    // Seven stars are cut to the three that exist. The four children are the number and those
    // three stars, found again on the second Setup.
    chip->Setup(4, true, 7);
    chip->Touch();
    EXPECT_EQ(touched, 4);
    EXPECT_EQ(chip->ShownStars(), 3);
    EXPECT_EQ(obj->childCount(), 4u) << "a second set-up refreshes, it does not add";
}

}  // namespace
}  // namespace Client::Framework
