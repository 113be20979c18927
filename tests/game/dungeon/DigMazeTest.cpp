/*
 * Digs mazes from a seeded random source and checks the flat grid that comes back, where cell (x,
 * y) sits at x + y * w. Measure counts cells, links and reachable cells, and ExpectPerfect turns
 * those counts into the proof that the floor is a single tree. The random source is shared and
 * moves on with use, so a test that compares or repeats mazes has to seed it right before the
 * CreateMaze call in question. Refused arguments are recognised by an empty grid.
 */
#include <gtest/gtest.h>

#include <queue>

#include "engine/core/Random.h"
#include "game/dungeon/DigMazeAlgorithm.h"

namespace Client::Game {
namespace {

struct Shape {
    int cells = 0;
    int links = 0;
    int reached = 0;
};

// Floor cells (anything but the wall id), four-way links between them, and how many the first one reaches.
Shape Measure(const std::vector<int>& grid, int w, int h, int wallId = 0)
{
    Shape s;
    int first = -1;
    // The bounds are tested before the index is formed. Without that, x = w would read the first
    // cell of the next row and join cells that are not neighbours.
    auto floor = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && grid[static_cast<std::size_t>(x + y * w)] != wallId; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!floor(x, y)) continue;
            ++s.cells;
            if (first < 0) first = x + y * w;
            // Looking just right and down counts a link between two cells once. A row of three
            // floor cells gives 2 links; looking in four directions would give 4 and break the
            // comparison with cells - 1.
            if (floor(x + 1, y)) ++s.links;
            if (floor(x, y + 1)) ++s.links;
        }
    if (first < 0) return s;
    std::vector<char> seen(grid.size(), 0);
    std::queue<int> q;
    q.push(first);
    seen[static_cast<std::size_t>(first)] = 1;
    while (!q.empty()) {
        const int c = q.front();
        q.pop();
        ++s.reached;
        const int x = c % w, y = c / w;
        for (const auto& n : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}})
            if (floor(n.first, n.second) && !seen[static_cast<std::size_t>(n.first + n.second * w)]) {
                // Cells are marked when queued, not when taken out. A cell with two queued
                // neighbours would otherwise enter the queue twice and push reached above cells.
                seen[static_cast<std::size_t>(n.first + n.second * w)] = 1;
                q.push(n.first + n.second * w);
            }
    }
    return s;
}

// Connected and without cycles: a tree has one link less than cells.
void ExpectPerfect(const std::vector<int>& grid, int w, int h, const std::string& what)
{
    const Shape s = Measure(grid, w, h);
    EXPECT_GT(s.cells, 0) << what;
    EXPECT_EQ(s.reached, s.cells) << what << ": not every floor cell is connected";
    // Being connected is not enough, since a 2 by 2 block of floor is connected but has 4 links
    // for 4 cells. Together with the check above, n - 1 links leave no room for a loop.
    EXPECT_EQ(s.links, s.cells - 1) << what << ": the maze has a cycle";
}

TEST(DigMaze, EvenSizesBecomeOddAndTheStartIsMarked)
{
    engine::Random::Seed(1);
    const auto maze = DigMazeAlgorithm::CreateMaze(4, 4, 0, 0, 1, 0, 1, 2);
    // Both sides of 4 are raised to 5, hence 25 cells and a row width of 5 in the index below.
    ASSERT_EQ(maze.size(), 25u);
    EXPECT_EQ(maze[0], 2);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const int v = maze[static_cast<std::size_t>(x + y * 5)];
            if (x % 2 == 0 && y % 2 == 0) {
                EXPECT_NE(v, 0) << x << "," << y << " is a lattice cell";
            }
            if (x % 2 == 1 && y % 2 == 1) {
                EXPECT_EQ(v, 0) << x << "," << y << " sits between four lattice cells";
            }
        }
    ExpectPerfect(maze, 5, 5, "5x5");
}

TEST(DigMaze, ScalingMakesBlocksWithTheStartAtTheCentre)
{
    engine::Random::Seed(2);
    const auto small = DigMazeAlgorithm::CreateMaze(5, 5, 0, 0, 1, 0, 1, 2);
    // The same seed is set again so that both calls dig the same maze and differ in scale alone.
    engine::Random::Seed(2);
    const auto large = DigMazeAlgorithm::CreateMaze(5, 5, 0, 0, 3, 0, 1, 2);
    ASSERT_EQ(large.size(), 225u);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            const int v = small[static_cast<std::size_t>(i + j * 5)];
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx) {
                    // Small cell (i, j) becomes the 3 by 3 block whose corner is (3i, 3j) in a
                    // grid 15 wide. For i = 2, j = 1 and the centre dx = dy = 1 the index is 7 + 4
                    // * 15 = 67.
                    const int got = large[static_cast<std::size_t>(3 * i + dx + (3 * j + dy) * 15)];
                    const int want = v == 0 ? 0 : (v == 2 && dx == 1 && dy == 1 ? 2 : 1);
                    ASSERT_EQ(got, want) << "block " << i << "," << j << " cell " << dx << "," << dy;
                }
        }
}

TEST(DigMaze, MazesArePerfectOverManySeedsAndSizes)
{
    const int sizes[] = {1, 2, 3, 7, 10, 21, 40};
    for (uint32_t seed = 1; seed <= 60; ++seed)
        for (int size : sizes)
            for (const auto& start : {std::pair{0, 0}, std::pair{1, 1}}) {
                engine::Random::Seed(seed);
                const int side = DigMazeAlgorithm::OddSize(size);
                // A maze one cell wide has no column 1 to start in. The height comes from size +
                // 2, so it is at least 3 and the y coordinate needs no test.
                if (start.first >= side) continue;
                const auto maze = DigMazeAlgorithm::CreateMaze(size, size + 2, start.first, start.second, 1, 0, 1, 2);
                ExpectPerfect(maze, side, DigMazeAlgorithm::OddSize(size + 2),
                              "seed " + std::to_string(seed) + " size " + std::to_string(size));
            }
}

TEST(DigMaze, AnOddStartKeepsTheBorderWall)
{
    engine::Random::Seed(4);
    const auto maze = DigMazeAlgorithm::CreateMaze(21, 15, 1, 1, 1, 0, 1, 2);
    // From (1, 1) the lattice lies on odd coordinates, so row 0 and column 20 are not part of it
    // and stay wall.
    for (int x = 0; x < 21; ++x) EXPECT_EQ(maze[static_cast<std::size_t>(x)], 0);
    for (int y = 0; y < 15; ++y) EXPECT_EQ(maze[static_cast<std::size_t>(20 + y * 21)], 0);
}

TEST(DigMaze, SameArgumentsGiveDifferentMazes)
{
    engine::Random::Seed(11);
    const auto a = DigMazeAlgorithm::CreateMaze(21, 21, 0, 0, 1, 0, 1, 2);
    // No new seed here: this call continues the random sequence where the first one stopped.
    const auto b = DigMazeAlgorithm::CreateMaze(21, 21, 0, 0, 1, 0, 1, 2);
    EXPECT_NE(a, b);
    engine::Random::Seed(11);
    EXPECT_EQ(DigMazeAlgorithm::CreateMaze(21, 21, 0, 0, 1, 0, 1, 2), a) << "the same seed digs the same maze";
}

TEST(DigMaze, UnusableArgumentsAreRefused)
{
    struct Case {
        int mapX, mapY, startX, startY, scale, wallId, floorId;
        const char* why;
    };
    const Case cases[] = {
        {0, 5, 0, 0, 1, 0, 1, "zero width"},
        {5, -3, 0, 0, 1, 0, 1, "negative height"},
        {DigMazeAlgorithm::MaxMazeSide + 1, 5, 0, 0, 1, 0, 1, "too wide"},
        {4001, 4001, 0, 0, 3, 0, 1, "too many cells once scaled"},
        {5, 5, 0, 0, DigMazeAlgorithm::MaxScale + 1, 0, 1, "scale too large"},
        {5, 5, 5, 0, 1, 0, 1, "start outside"},
        {5, 5, 0, -1, 1, 0, 1, "start above"},
        {5, 5, 0, 0, 1, 1, 1, "wall and floor alike"},
        {5, 5, 0, 0, 1, -1, 1, "wall is the outside value"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(DigMazeAlgorithm::CreateMaze(c.mapX, c.mapY, c.startX, c.startY, c.scale, c.wallId, c.floorId, 2).empty()) << c.why;
    // The grid itself refuses sizes nobody checked, instead of allocating them.
    DigMazeLayer huge(1 << 20, 1 << 20);
    // The product of the sides is 2^40, more than a 32-bit int can hold. A refused layer has width
    // 0, so even (0, 0) is outside and reads as -1, the value a wall id must not use.
    EXPECT_EQ(huge.Width(), 0);
    EXPECT_EQ(huge.Get(0, 0), -1);
    // A scale of 0 or below digs the maze unscaled.
    EXPECT_EQ(DigMazeAlgorithm::CreateMaze(5, 5, 0, 0, 0, 0, 1, 2).size(), 25u);
}

TEST(DigMaze, TheLargestMazeDigsWithoutOverflowingTheStack)
{
    engine::Random::Seed(6);
    const int side = DigMazeAlgorithm::MaxMazeSide;
    const auto maze = DigMazeAlgorithm::CreateMaze(side, side, 0, 0, 1, 0, 1, 2);
    // This also needs MaxMazeSide to be odd, because an even side would be raised by one. The cast
    // comes first so that the product is formed in size_t.
    ASSERT_EQ(maze.size(), static_cast<std::size_t>(side) * side);
    ExpectPerfect(maze, side, side, "largest");
}

}  // namespace
}  // namespace Client::Game
