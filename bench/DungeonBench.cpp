// The map systems at the sizes the game meets and their growth from a quarter of the cells: digging a
// 201 x 201 maze, generating a 200 x 200 dungeon, building the route floor of the largest map the
// dungeon table names, and loading a 256 x 256 Tiled map with three layers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/tiled/TiledMap.h"
#include "game/dungeon/DigMazeAlgorithm.h"
#include "game/dungeon/DungeonGenerator.h"
#include "game/dungeon/RouteController.h"

namespace {

using namespace Client;

// Times four map builders, each at a small and a large size. Each benchmark raises the log
// threshold to Warning first, takes its size from the benchmark argument and prepares its input
// before the timed loop. The maze digger is both measured itself and used to make the input of the
// route floor, whose size comes from the dungeon table. The cells counter lets times be compared
// per cell across sizes.
void Quiet() { engine::Log::SetMinimumLevel(engine::LogLevel::Warning); }

void BM_DigMaze(benchmark::State& state)
{
    Quiet();
    const int side = static_cast<int>(state.range(0));
    // Seeded once, outside the loop: iterations carry on through the random sequence instead of
    // restarting it each time.
    engine::Random::Seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(Game::DigMazeAlgorithm::CreateMaze(side, side, 1, 1, 1, 0, 1, 2));
    state.counters["cells"] = static_cast<double>(side) * side;
}
// 101 x 101 is 10201 cells and 201 x 201 is 40401, about four times as many, so a time that grows
// linearly also rises about fourfold.
BENCHMARK(BM_DigMaze)->Arg(101)->Arg(201)->Unit(benchmark::kMicrosecond);

void BM_GenerateDungeon(benchmark::State& state)
{
    Quiet();
    const int side = static_cast<int>(state.range(0));
    engine::Random::Seed(1);
    const Game::DungeonGenerator::RoomSettings settings{4, 4, 10, 2};
    for (auto _ : state) benchmark::DoNotOptimize(Game::DungeonGenerator::Generate(side, side, settings));
    state.counters["cells"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_GenerateDungeon)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The largest maxSize in the shipped dungeon table (41 today): its floor is 3 x 41 = 123 tiles a side.
int LargestDungeonSize()
{
    std::ifstream in(std::string(LUMIROSE_TEST_DIR) + "/../resources/Texts/Master/DungeonMaster.json");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, unreadable or invalid text gives a discarded value that is not
    // an array, so the search is skipped and the fallback of 41 is returned.
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    int largest = 0;
    if (doc.is_array())
        for (const auto& row : doc)
            if (row.is_object() && row.contains("maxSize") && row["maxSize"].is_number_integer())
                largest = std::max(largest, row["maxSize"].get<int>());
    return largest > 0 ? largest : 41;
}

// Arg 0: the largest map; arg 1: a quarter of its cells (half the side).
void BM_RouteFloor(benchmark::State& state)
{
    Quiet();
    const int largest = Game::DigMazeAlgorithm::OddSize(LargestDungeonSize());
    // Integer division turns 41 into 20, so the halved size has to go through OddSize again before
    // it reaches the maze digger.
    const int size = state.range(0) == 0 ? largest : Game::DigMazeAlgorithm::OddSize(largest / 2);
    engine::Random::Seed(1);
    const auto maze = Game::DigMazeAlgorithm::CreateMaze(size, size, 1, 1, 3, 0, 1, 2);
    // Each maze cell becomes 3 x 3 tiles, so the world must be created with this side and not with
    // the maze's.
    const int side = 3 * size;
    for (auto _ : state) {
        // A new controller for each iteration keeps tiles of the previous floor out of the next
        // one; its construction and destruction are therefore timed as well.
        Game::RouteController rc;
        rc.CreateWorld(side, side, 0, 1, 2, 3);
        rc.CreateFloor(maze, Game::RouteController::RouteType::Right);
        rc.UpdateWallUnevenness();
        benchmark::DoNotOptimize(rc.mainRouteTileList.size());
    }
    state.SetLabel(std::to_string(side) + "x" + std::to_string(side) + " tiles");
    // Counts floor tiles, not maze cells: a maze side of 41 gives 123 x 123 = 15129.
    state.counters["cells"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_RouteFloor)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

std::string TiledMapText(int side)
{
    nlohmann::json map = {{"width", side}, {"height", side}, {"tilewidth", 32}, {"tileheight", 32},
                          {"orientation", "orthogonal"}, {"version", 1}};
    // The id ranges must join without overlap: 64 tiles from id 1 take 1 to 64, so the second set
    // starts at 65 and its 16 tiles end at 80.
    map["tilesets"] = nlohmann::json::array(
        {{{"firstgid", 1}, {"name", "terrain"}, {"image", "Sprites/TiledMaps/puzzleTerrain.png"}, {"imagewidth", 256},
          {"imageheight", 256}, {"tilewidth", 32}, {"tileheight", 32}, {"tilecount", 64}},
         {{"firstgid", 65}, {"name", "objects"}, {"image", "Sprites/TiledMaps/puzzleObjects.png"}, {"imagewidth", 128},
          {"imageheight", 128}, {"tilewidth", 32}, {"tileheight", 32}, {"tilecount", 16}}});
    map["layers"] = nlohmann::json::array();
    const char* names[] = {"Ground", "Object", "Marker"};
    for (int l = 0; l < 3; ++l) {
        std::vector<int> data(static_cast<std::size_t>(side) * side);
        // The ground layer is full, while the others fill every 4th and every 5th cell and leave
        // 0, Tiled's empty cell, elsewhere. Cell 20 gets 21, 69 and 69; cell 5 gets 6, 0 and 70.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = l == 0 ? 1 + static_cast<int>(i % 64) : (i % (3 + l) == 0 ? 65 + static_cast<int>(i % 16) : 0);
        map["layers"].push_back({{"name", names[l]}, {"type", "tilelayer"}, {"width", side}, {"height", side}, {"data", data}});
    }
    return map.dump();
}

void BM_LoadTiledMap(benchmark::State& state)
{
    Quiet();
    const int side = static_cast<int>(state.range(0));
    // Built before the loop, so only the loading is timed and not the writing of the JSON.
    const std::string text = TiledMapText(side);
    for (auto _ : state) benchmark::DoNotOptimize(Framework::TiledBase::Load<Framework::TiledMap>(text, "bench.json"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    // Counts all three layers: a side of 256 gives 196608 cells, a side of 128 gives 49152.
    state.counters["cells"] = 3.0 * side * side;
}
BENCHMARK(BM_LoadTiledMap)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
