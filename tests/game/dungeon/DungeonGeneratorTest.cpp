/*
 * Splits maps into areas, gives them rooms and joins them by passages, then checks the result both
 * as a cell map and through the optional Layout. A big room rate of 0 or 100 takes chance out of
 * the decision to split, so those tests can state exact outcomes, while a rate of 10 is run over
 * many seeds and judged by reachability. In the map 1 is floor and 0 is wall, and an empty map
 * means the size was refused.
 */
#include <gtest/gtest.h>

#include <queue>

#include "engine/core/Random.h"
#include "game/dungeon/DungeonGenerator.h"

namespace Client::Game {
namespace {

using Area = DungeonGenerator::Area;
using Settings = DungeonGenerator::RoomSettings;

// One length fills the first two fields, so width and height share the same limit and tests can
// reason about a single threshold.
Settings MakeSettings(int minSide, int bigRoomRate, int wall = 2) { return {minSide, minSide, bigRoomRate, wall}; }

// Floor cells reachable from the first floor cell, and all floor cells.
std::pair<int, int> ReachableFloor(const std::vector<int>& map, int w, int h)
{
    int total = 0, first = -1;
    for (int i = 0; i < w * h; ++i)
        if (map[static_cast<std::size_t>(i)] == 1) {
            ++total;
            if (first < 0) first = i;
        }
    // A map without floor gives two equal zeros, which look like full reachability. Callers
    // therefore have to check that the total is above zero first.
    if (first < 0) return {0, 0};
    std::vector<char> seen(map.size(), 0);
    std::queue<int> q;
    q.push(first);
    seen[static_cast<std::size_t>(first)] = 1;
    int reached = 0;
    while (!q.empty()) {
        const int c = q.front();
        q.pop();
        ++reached;
        const int x = c % w, y = c / w;
        const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& n : next) {
            // This has to come before the index: x = -1 in row 2 would otherwise become the last
            // cell of row 1 and connect opposite edges of the map.
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
            const int i = n[0] + n[1] * w;
            if (map[static_cast<std::size_t>(i)] == 1 && !seen[static_cast<std::size_t>(i)]) {
                seen[static_cast<std::size_t>(i)] = 1;
                q.push(i);
            }
        }
    }
    return {reached, total};
}

TEST(DungeonGenerator, AnAreaJustBelowTwoRoomsIsKeptWhole)
{
    engine::Random::Seed(3);
    const Settings s = MakeSettings(4, 0);
    // The limit is sharp. With rooms of at least 4 and a wall of 2, a side of 11 is kept whole and
    // a side of 12 can be cut.
    const Area area(0, 0, 2 * 4 + 3, 2 * 4 + 3, s);
    EXPECT_FALSE(area.IsDividable());
    const auto parts = area.Divide();
    // Divide on an area that cannot be cut gives back one part rather than an empty list, so the
    // area is not lost.
    ASSERT_EQ(parts.size(), 1u);
    const Area wide(0, 0, 2 * 4 + 4, 11, s);
    EXPECT_TRUE(wide.IsDividableHorizontal());
    EXPECT_FALSE(wide.IsDividableVertical());
}

TEST(DungeonGenerator, BigRoomRateAllKeepsOneRoomWithoutPassages)
{
    engine::Random::Seed(5);
    DungeonGenerator::Layout layout;
    const auto map = DungeonGenerator::Generate(60, 40, MakeSettings(4, 100), &layout);
    ASSERT_EQ(map.size(), 60u * 40u);
    EXPECT_EQ(layout.areas.size(), 1u);
    EXPECT_TRUE(layout.passages.empty());
    const auto& room = layout.areas[0].room;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            // The far edges are exclusive: a room at x = 3 with width 5 covers columns 3 to 7.
            // Comparing the whole map also catches stray floor outside the room.
            const bool inside = x >= room.x && x < room.x + room.width && y >= room.y && y < room.y + room.height;
            ASSERT_EQ(map[static_cast<std::size_t>(x + y * 60)], inside ? 1 : 0) << x << "," << y;
        }
}

TEST(DungeonGenerator, BigRoomRateNoneSplitsUntilNothingCanBeCut)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Seed(seed);
        DungeonGenerator::Layout layout;
        (void)DungeonGenerator::Generate(120, 90, MakeSettings(4, 0), &layout);
        EXPECT_GT(layout.areas.size(), 20u);
        for (const auto& a : layout.areas) {
            // A side of 12 could still be cut, so 11 is the longest that may remain once splitting
            // has stopped.
            EXPECT_LT(a.width, 2 * 4 + 4) << "seed " << seed;
            EXPECT_LT(a.height, 2 * 4 + 4) << "seed " << seed;
        }
        // The size is unsigned, so with no areas at all size() - 1 would wrap to a huge number
        // instead of giving -1.
        EXPECT_EQ(layout.passages.size(), layout.areas.size() - 1) << "a spanning tree has one passage less than areas";
    }
}

TEST(DungeonGenerator, TwoAreasSideBySideGetExactlyOneCorridor)
{
    engine::Random::Seed(9);
    const Settings s = MakeSettings(4, 0);
    // The first area covers columns 0 to 9 and the second starts at 10, so they touch along the
    // full height of 10.
    const std::vector<Area> areas{Area(0, 0, 10, 10, s), Area(10, 0, 10, 10, s)};
    const auto passages = DungeonGenerator::GeneratePassagesByArea(areas);
    ASSERT_EQ(passages.size(), 1u);
    // The two ends must differ, since a passage from an area to itself would also satisfy the
    // count of one.
    EXPECT_NE(passages[0].areas[0], passages[0].areas[1]);
}

TEST(DungeonGenerator, NeighboursShareABorderStretch)
{
    const Settings s = MakeSettings(4, 0);
    struct Case {
        Area a, b;
        bool adjacent;
    };
    // Areas exclude their far edge. Starting at x = 10 therefore means touching, while starting at
    // 11 leaves column 10 to neither. At a corner neither the column ranges nor the row ranges
    // overlap, so there is no shared stretch of border.
    const Case cases[] = {
        {Area(0, 0, 10, 10, s), Area(10, 0, 10, 10, s), true},   // side by side
        {Area(10, 0, 10, 10, s), Area(0, 0, 10, 10, s), true},   // either order
        {Area(0, 0, 10, 10, s), Area(0, 10, 10, 10, s), true},   // one above the other
        {Area(0, 0, 10, 10, s), Area(10, 10, 10, 10, s), false}, // corners only
        {Area(0, 0, 10, 10, s), Area(11, 0, 10, 10, s), false},  // a gap
        {Area(0, 0, 10, 10, s), Area(0, 0, 10, 10, s), false},   // the same place
    };
    for (const auto& c : cases) EXPECT_EQ(DungeonGenerator::IsAdjacently(c.a, c.b), c.adjacent) << c.b.x << "," << c.b.y;
}

TEST(DungeonGenerator, EveryFloorCellIsReachableOverManySeeds)
{
    const int sizes[][2] = {{40, 40}, {64, 30}, {100, 100}, {200, 200}};
    for (uint32_t seed = 1; seed <= 40; ++seed)
        for (const auto& sz : sizes) {
            // Seeding inside the size loop makes a failure repeatable from the printed seed and
            // size, without running the earlier sizes.
            engine::Random::Seed(seed);
            const auto map = DungeonGenerator::Generate(sz[0], sz[1], MakeSettings(4, 10));
            const auto [reached, total] = ReachableFloor(map, sz[0], sz[1]);
            ASSERT_GT(total, 0);
            ASSERT_EQ(reached, total) << "seed " << seed << " size " << sz[0] << "x" << sz[1];
        }
}

TEST(DungeonGenerator, UnusableSizesAreRefusedAndTinyOnesDoNotCrash)
{
    for (const auto& sz : {std::pair{0, 10}, {10, 0}, {-5, 10}, {10, -1}, {DungeonGenerator::MaxSide + 1, 10}})
        EXPECT_TRUE(DungeonGenerator::Generate(sz.first, sz.second, MakeSettings(4, 10)).empty()) << sz.first << "x" << sz.second;
    // Areas too small for their settings: the rooms shrink but stay on the map.
    for (const auto& sz : {std::pair{1, 1}, {3, 2}, {7, 7}})
        EXPECT_EQ(DungeonGenerator::Generate(sz.first, sz.second, MakeSettings(6, 0)).size(),
                  static_cast<std::size_t>(sz.first * sz.second));
    // Zero and negative settings must not stop the generator or change the map size: 30 by 30
    // still gives 900 cells.
    EXPECT_EQ(DungeonGenerator::Generate(30, 30, {0, -3, 0, -1}).size(), 900u);
}

}  // namespace
}  // namespace Client::Game
