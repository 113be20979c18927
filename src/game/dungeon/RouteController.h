#pragma once

// A dungeon floor as a tile graph: four-way links, the movable centre lines of the corridors, one long
// exploration walk that sees every movable tile (a wall-following walk that marks dead ends), the goal at
// its end, the 3 x 3 block of each progress step and, per route tile, the route tiles in view.

#include <array>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "game/dungeon/Tile.h"

namespace Client::Game {

class RouteController {
public:
    enum class RouteType { Right = 0, Left = 1, Depth = 2 };
    enum class CALC_TYPE { NONE, AREA, VALUE };

    static constexpr int RouteWidth = 3;
    static constexpr int RouteArea = 9;
    static constexpr int RouteCenterIndex = 0;
    static constexpr int RouteLeftIndex = 1;
    static constexpr int RouteRightIndex = 2;
    static constexpr int TremoMoveNone = 0;
    static constexpr int TremoMoveForword = 1;
    static constexpr int TremoMoveReverce = 2;
    // Worlds with more tiles than this are refused (2048 x 2048).
    static constexpr long long MaxTiles = 1LL << 22;

    RouteController() = default;
    RouteController(const RouteController&) = delete;
    RouteController& operator=(const RouteController&) = delete;

    engine::Vec3 world;
    int wallId = 0;
    int floorId = 1;
    int startId = 2;
    int goalId = 3;
    std::vector<Tile> tiles;
    std::vector<Tile*> mainRouteTileList;
    std::map<int, std::array<Tile*, RouteArea>> routeBasicTileDict;
    std::map<int, std::vector<Tile*>> routeTileDict;
    std::map<int, Tile*> mostDepthBlock;
    std::map<int, int> routeNum;
    Tile* startTile = nullptr;
    Tile* goalTile = nullptr;
    int charaProgress = 0;
    int enemyProgress = 0;
    int maxProrgess = 0;
    std::vector<int> tremoTileFlag;
    std::vector<int> tremoTileDepth;

    // False (with a log line) for sizes that are not positive or too large.
    bool CreateWorld(int width, int height, int wallId, int floorId, int startId, int goalId);
    // False when the data does not fill the world or the floor has no start.
    bool CreateFloor(const std::vector<int>& mazeData, RouteType routeType);
    void UpdateWallUnevenness();
    void Print() const;

    [[nodiscard]] Tile* GetTile(int x, int y);
    [[nodiscard]] Tile* GetTile(engine::Vec3 position);
    [[nodiscard]] int GetTileIndex(const Tile* tile) const;
    [[nodiscard]] int _GetFloorIndex(const Tile* tile) const { return GetTileIndex(tile); }
    [[nodiscard]] Tile* GetRouteTile(int progress, int index);
    [[nodiscard]] int GetTileProgress(const Tile* tile, int targetProgress, bool forword = true) const;
    [[nodiscard]] int GetRouteNum(int route) const;
    [[nodiscard]] engine::Vec3 WorldSize() const { return world; }
    [[nodiscard]] int Width() const { return static_cast<int>(world.x); }
    [[nodiscard]] int Height() const { return static_cast<int>(world.y); }

    // Neighbourhood queries for walkers.
    struct NearTile {
        Tile* tile;
        int depth;
    };
    int GetNearTiles(Tile* start, int length, std::vector<NearTile>& tiles);
    int GetNearTilesSquare(Tile* start, int length, std::vector<Tile*>& tiles);
    int GetDirTiles(Tile* current, Dir dir, int length, std::vector<Tile*>& tiles, bool current_tile);
    int GetMovableList(Tile* currentTile, std::vector<Tile*>& movable, int search_length);
    int GetUnknownTile(std::vector<Tile*>& unknown, const std::vector<Tile*>& movable) const;
    [[nodiscard]] Tile* GetMostDeepTile(const std::vector<Tile*>& movable) const;
    int SerchFloorBlocks(std::vector<Tile*>& tiles);
    int SerchDeadBlocks(std::vector<Tile*>& tiles);
    void SetTreasureDiscover(Tile* treasure, bool flag = true);
    void UpdateMoveNum(Tile* checkBlock, bool around_update = true);

    // Internal steps, public for the tests that walk them one at a time.
    void _SearchRoute(RouteType routeType);
    void _CreateRouteTileDict();
    void _RegistViewTile();
    [[nodiscard]] Tile* ChooseByHand(const std::vector<Tile*>& unknown, Tile* current, RouteType routeType) const;
    [[nodiscard]] Dir Heading() const;

private:
    void RegistRouteTile(int progress, Tile* center);
    [[nodiscard]] int MovableCount(const Tile& tile) const;
    void GetNearTilesFlood(Tile* tile, int depth, int length, std::vector<NearTile>& tiles);
};

}  // namespace Client::Game
