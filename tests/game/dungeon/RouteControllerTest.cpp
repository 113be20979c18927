/*
 * Builds small floors from drawn mazes, or larger ones from the digger, and checks which tiles can
 * be walked, the route through them and the lookups along it. Scaled turns a drawing into the 3 by
 * 3 blocks the controller expects, and Build runs CreateWorld before CreateFloor, since the floor
 * is laid into a world of known size. The tests then read the controller's public state: tiles
 * holds the grid, and mainRouteTileList the walk as tile pointers, in which a tile can occur again
 * when the walk turns back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Random.h"
#include "game/dungeon/DigMazeAlgorithm.h"
#include "game/dungeon/RouteController.h"

namespace Client::Game {
namespace {

// A maze written as rows of '#' (wall), '.' (floor) and 'S' (start), scaled by 3 the way the digger does.
std::vector<int> Scaled(const std::vector<std::string>& rows)
{
    // The width is taken from the first row, so the drawing needs at least one row and all rows
    // must be equally long. A 5 by 3 drawing becomes 15 by 9 tiles, the size handed to Build.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    std::vector<int> out(static_cast<std::size_t>(9 * w * h), 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const char c = rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
            if (c == '#') continue;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    out[static_cast<std::size_t>(3 * i + dx + (3 * j + dy) * 3 * w)] = c == 'S' && dx == 1 && dy == 1 ? 2 : 1;
        }
    return out;
}

bool Build(RouteController& rc, const std::vector<int>& data, int w, int h)
{
    // The short circuit keeps CreateFloor from running when the world was refused.
    return rc.CreateWorld(w, h, 0, 1, 2, 3) && rc.CreateFloor(data, RouteController::RouteType::Right);
}

TEST(RouteController, AStraightCorridorIsWalkedToItsFarEnd)
{
    RouteController rc;
    ASSERT_TRUE(Build(rc, Scaled({"#####", "#S..#", "#####"}), 15, 9));
    // The three corridor blocks cover x 3 to 11 and y 3 to 5. Walkable tiles lie one in from the
    // walls, which leaves the middle line: y = 4 with x from 4 to 10, or 7 tiles. The start mark
    // is the centre of its block, (4, 4).
    for (const auto& t : rc.tiles) EXPECT_EQ(t.isMove, t.Y() == 4 && t.X() >= 4 && t.X() <= 10) << t.ToString();
    ASSERT_NE(rc.startTile, nullptr);
    EXPECT_EQ(rc.startTile->X(), 4);
    ASSERT_EQ(rc.mainRouteTileList.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(rc.mainRouteTileList[static_cast<std::size_t>(i)]->X(), 4 + i);
    ASSERT_NE(rc.goalTile, nullptr);
    EXPECT_EQ(rc.goalTile->X(), 10);
    EXPECT_EQ(rc.goalTile->id, 4);
    EXPECT_TRUE(rc.goalTile->HasFlag(Tile::FlagGoal));
    // The far end is the seventh tile of the walk, and its entry depth is 7 as well.
    EXPECT_EQ(rc.goalTile->EntryDepth(), 7);
}

TEST(RouteController, TheRightHandRuleTurnsToTheWalkersRightFirst)
{
    // A T below the start: walking down into the junction, the right hand is to the west.
    RouteController rc;
    ASSERT_TRUE(Build(rc, Scaled({"#######", "###S###", "#.....#", "#######"}), 21, 12));
    // The junction is drawn at column 3, row 2, so its centre is (3 * 3 + 1, 3 * 2 + 1) = (10, 7).
    Tile* junction = rc.GetTile(10, 7);
    ASSERT_NE(junction, nullptr);
    ASSERT_TRUE(junction->isMove);
    // The real walk is replaced by two tiles because the heading follows from the last step. From
    // (10, 6) to (10, 7) y grows, which is Down.
    rc.mainRouteTileList = {rc.GetTile(10, 6), junction};
    ASSERT_EQ(rc.Heading(), Dir::Down);
    std::vector<Tile*> unknown{junction->Next(Dir::Right), junction->Next(Dir::Down), junction->Next(Dir::Left)};
    // Next can give null where there is no way on, and such entries are taken out before a choice
    // is made.
    unknown.erase(std::remove(unknown.begin(), unknown.end(), nullptr), unknown.end());
    // The tile straight ahead is offered too, so the choices below show that the hand's side wins
    // over going straight on.
    unknown.push_back(rc.GetTile(10, 8));
    const Tile* west = junction->Next(Dir::Left);
    EXPECT_EQ(rc.ChooseByHand(unknown, junction, RouteController::RouteType::Right), west);
    EXPECT_EQ(rc.ChooseByHand(unknown, junction, RouteController::RouteType::Left), junction->Next(Dir::Right));
    // Depth names no hand, so there is nothing to choose by and the result is null.
    EXPECT_EQ(rc.ChooseByHand(unknown, junction, RouteController::RouteType::Depth), nullptr);
}

TEST(RouteController, DeadEndsAreMarkedAndTheWalkBacksUp)
{
    RouteController rc;
    // From the start the walk goes down the stub on its right first, comes back and then goes on.
    ASSERT_TRUE(Build(rc, Scaled({"#######", "#S...##", "###.###", "###.###", "#######"}), 21, 15));
    const auto& walk = rc.mainRouteTileList;
    ASSERT_GT(walk.size(), 2u);
    // Consecutive tiles must differ by one step along one axis. This also holds on the way back
    // out of the stub, so the walk retraces its tiles and does not jump to the junction.
    for (std::size_t i = 1; i < walk.size(); ++i)
        ASSERT_EQ(std::abs(walk[i]->X() - walk[i - 1]->X()) + std::abs(walk[i]->Y() - walk[i - 1]->Y()), 1) << "step " << i;
    int dead = 0;
    for (int mark : rc.tremoTileFlag) dead += mark == 2;
    EXPECT_GT(dead, 0);
    // A backing-up stretch has falling walk depths until the junction.
    bool backedUp = false;
    // The depth belongs to the tile, not to the position in the walk. Going back from (10, 10) to
    // (10, 9) therefore reads the smaller number again.
    for (std::size_t i = 1; i < walk.size(); ++i)
        if (walk[i]->EntryDepth() < walk[i - 1]->EntryDepth()) backedUp = true;
    EXPECT_TRUE(backedUp);
}

TEST(RouteController, ProgressLookupsFollowTheRegisteredSteps)
{
    RouteController rc;
    ASSERT_TRUE(Build(rc, Scaled({"#####", "#S..#", "#####"}), 15, 9));
    Tile tile;
    tile.flag = Tile::FlagRoute;
    tile.progressList = {3, 4};
    EXPECT_EQ(rc.GetTileProgress(&tile, 3, true), 3);
    EXPECT_EQ(rc.GetTileProgress(&tile, 4, false), 4);
    // On a route tile a step missing from its list gives -1. With the route flag cleared, as
    // below, the list is ignored and the asked step comes back unchanged.
    EXPECT_EQ(rc.GetTileProgress(&tile, 2, true), -1);
    tile.flag = Tile::FlagNone;
    EXPECT_EQ(rc.GetTileProgress(&tile, 7, true), 7);

    // Walk of 7 tiles: steps 0 (tile 0), 1 (tile 3), then 2 (the last tile) and 3 (nine copies of it).
    EXPECT_EQ(rc.maxProrgess, 3);
    // Places 13 and 4 are nine apart and lead to the same tile of step 1.
    EXPECT_EQ(rc.GetRouteTile(1, 13), rc.mainRouteTileList[3]);
    EXPECT_EQ(rc.GetRouteTile(1, 4), rc.mainRouteTileList[3]);
    EXPECT_EQ(rc.GetRouteTile(2, 4), rc.mainRouteTileList.back());
    for (int i = 0; i < 9; ++i) EXPECT_EQ(rc.GetRouteTile(3, i), rc.mainRouteTileList.back());
    // Step 9 lies beyond the last step, 3, and gives null.
    EXPECT_EQ(rc.GetRouteTile(9, 0), nullptr);
}

TEST(RouteController, RoutesCoverEveryWalkableTileOverManySeeds)
{
    for (uint32_t seed = 1; seed <= 40; ++seed)
        for (int size : {5, 11, 21, 31}) {
            engine::Random::Seed(seed);
            const auto maze = DigMazeAlgorithm::CreateMaze(size, size, 1, 1, 3, 0, 1, 2);
            // The digger may raise the side to an odd number before scaling, so the world is sized
            // from OddSize: 5 gives 15 tiles a side.
            const int side = 3 * DigMazeAlgorithm::OddSize(size);
            RouteController rc;
            ASSERT_TRUE(Build(rc, maze, side, side)) << seed;
            std::vector<char> walked(rc.tiles.size(), 0);
            for (const Tile* t : rc.mainRouteTileList) walked[static_cast<std::size_t>(t->index)] = 1;
            for (const auto& t : rc.tiles) {
                if (t.isMove) {
                    ASSERT_TRUE(walked[static_cast<std::size_t>(t.index)]) << "seed " << seed << " " << t.ToString();
                }
                if (t.id != 0) {
                    // Tiles next to a wall cannot be walked, yet they too must belong to the
                    // route. This is why the test is on the id and not on isMove.
                    ASSERT_TRUE(t.HasFlag(Tile::FlagRoute)) << "seed " << seed << " " << t.ToString();
                }
                if (t.HasFlag(Tile::FlagRoute)) {
                    ASSERT_FALSE(t.viewTileList.empty());
                }
            }
            // The walk over a tree passes each link at most twice.
            int movable = 0;
            for (const auto& t : rc.tiles) movable += t.isMove;
            // A tree of n tiles has n - 1 links. Passing each twice makes 2n - 2 steps, or 2n - 1
            // tiles in the list, which stays within 2n.
            EXPECT_LE(static_cast<int>(rc.mainRouteTileList.size()), 2 * movable);
            rc.UpdateWallUnevenness();
        }
}

TEST(RouteController, UnusableFloorsAreRefused)
{
    RouteController rc;
    EXPECT_FALSE(rc.CreateWorld(0, 5, 0, 1, 2, 3));
    EXPECT_FALSE(rc.CreateWorld(-3, 5, 0, 1, 2, 3));
    EXPECT_FALSE(rc.CreateWorld(5000, 5000, 0, 1, 2, 3));
    ASSERT_TRUE(rc.CreateWorld(3, 3, 0, 1, 2, 3));
    EXPECT_FALSE(rc.CreateFloor(std::vector<int>(8, 1), RouteController::RouteType::Right)) << "too few cells";
    // Nine cells fill the 3 by 3 world, but all hold 1 and none the start id 2.
    EXPECT_FALSE(rc.CreateFloor(std::vector<int>(9, 1), RouteController::RouteType::Right)) << "no start";
    EXPECT_EQ(rc.GetTile(-1, 0), nullptr);
    // A y of -0.3 still has to count as row 0; flooring it would give -1, which is off the floor.
    EXPECT_EQ(rc.GetTile(engine::Vec3{2.4f, -0.3f, 0}), rc.GetTile(2, 0));
}

TEST(RouteController, NeighbourQueriesStayOnTheFloor)
{
    RouteController rc;
    ASSERT_TRUE(Build(rc, Scaled({"#####", "#S..#", "#####"}), 15, 9));
    Tile* start = rc.startTile;
    std::vector<Tile*> tiles;
    // The last argument counts the starting tile in, so 3 tiles to the right make 4.
    EXPECT_EQ(rc.GetDirTiles(start, Dir::Right, 3, tiles, true), 4);
    // The tile above the start is floor but cannot be walked, so the search ends at once.
    EXPECT_EQ(rc.GetDirTiles(start, Dir::Up, 3, tiles, false), 0);
    EXPECT_EQ(rc.GetNearTilesSquare(start, 1, tiles), 9);
    std::vector<RouteController::NearTile> near;
    rc.GetNearTiles(start, 2, near);
    ASSERT_GE(near.size(), 2u);
    EXPECT_EQ(near[0].tile, start);
    EXPECT_EQ(near[0].depth, 0);
    // The start is listed twice, at depth 0 and again at depth 1, so callers cannot take the
    // entries as distinct tiles.
    EXPECT_EQ(near[1].tile, start);
    EXPECT_EQ(near[1].depth, 1);
    rc.SetTreasureDiscover(rc.goalTile);
    EXPECT_TRUE(start->HasFlag(Tile::FlagDiscover));
    EXPECT_TRUE(start->HasFlag(Tile::DirFlag(Dir::Right))) << "points back at the treasure";
    rc.SetTreasureDiscover(rc.goalTile, false);
    EXPECT_FALSE(start->HasFlag(Tile::FlagDiscover));
    // The results match the two ends of the corridor and its 7 walkable tiles.
    EXPECT_EQ(rc.SerchDeadBlocks(tiles), 2);
    EXPECT_EQ(rc.SerchFloorBlocks(tiles), 7);
}

}  // namespace
}  // namespace Client::Game
