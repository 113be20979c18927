/*
 * Builds a floor as a grid of ints by cutting one root rectangle into areas, carving a room per
 * area and joining neighbouring areas with corridors. An area draws its room while it is
 * constructed, so cutting also settles the rooms; Generate then writes the rooms, picks the
 * passages and writes those. Passages refer to areas by index, so the area list must keep its
 * order from the choice of passages until they are written. Every draw comes from the shared
 * random generator, so adding or reordering draws changes the floor a seed gives.
 */
#include "game/dungeon/DungeonGenerator.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Client::Game {
namespace {

// Uniform in [a, b); a when the range is empty (areas too small for their settings get there).
int Range(int a, int b) { return engine::Random::Range(a, b); }

bool InRange(int v, int from, int length) { return from <= v && v < from + length; }

}  // namespace

DungeonGenerator::Map::Map(int width, int height)
    : _width(std::max(0, width)),
      _height(std::max(0, height)),
      _cells(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), 0) {}

// Both axes are checked because the cells lie row after row: x = -1 on row 1 would otherwise land
// on the last cell of row 0.
void DungeonGenerator::Map::Set(int x, int y, int v) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _cells[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(_width)] = v;
}

int DungeonGenerator::Map::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return _cells[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(_width)];
}

// The room comes last because GenerateRoom reads the position, size and settings set before it.
// Copying an area keeps its room; only a new area draws one.
DungeonGenerator::Area::Area(int x_, int y_, int width_, int height_, const RoomSettings& settings)
    : x(x_), y(y_), width(width_), height(height_), roomSettings(settings), room(GenerateRoom()) {}

// Draws each side separately and leaves at least one wall cell around the room when the area is at
// least the minimum plus 2. With width 10, minimum 4 and thickness 3, left is 1 to 3 and right is
// 7 or 8, so the room is 4 to 7 wide. In a smaller area the empty ranges return their lower bound,
// and the room keeps its minimum size and reaches past the area.
DungeonGenerator::Room DungeonGenerator::Area::GenerateRoom() const {
    const int mw = roomSettings.minWidth;
    const int mh = roomSettings.minHeight;
    const int t = roomSettings.maxWallThicknessInArea;
    const int left = Range(1, std::min(t + 1, width - mw));
    const int right = Range(std::max(width - t, left + mw), width - 1);
    const int top = Range(1, std::min(t + 1, height - mh));
    const int bottom = Range(std::max(height - t, top + mh), height - 1);
    return {x + left, y + top, right - left, bottom - top};
}

std::vector<DungeonGenerator::Area> DungeonGenerator::Area::DivideOnceIfPossible() const {
    const bool acrossX = IsDividableHorizontal();
    const bool acrossY = IsDividableVertical();
    bool cutX = false;
    if (acrossX && acrossY)
        cutX = Range(0, 2) == 0;
    else if (acrossX)
        cutX = true;
    else if (!acrossY)
        return {*this};

    const int mw = roomSettings.minWidth;
    const int mh = roomSettings.minHeight;
    std::vector<Area> parts;
    parts.reserve(2);
    if (cutX) {
        // Both parts keep at least mw + 2 cells. With x 0, width 13 and mw 4, the range 6 to 8 (8
        // excluded) gives parts of 6 and 7 or 7 and 6.
        const int c = Range(x + mw + 2, x + width - mw - 1);
        parts.emplace_back(x, y, c - x, height, roomSettings);
        parts.emplace_back(c, y, x + width - c, height, roomSettings);
    } else {
        const int c = Range(y + mh + 2, y + height - mh - 1);
        parts.emplace_back(x, y, width, c - y, roomSettings);
        parts.emplace_back(x, c, width, y + height - c, roomSettings);
    }
    return parts;
}

// Works in rounds: areas too small to cut are final, and a cuttable one is kept whole with a
// chance of bigRoomRate in 100, otherwise both halves go to the next round. Each half is smaller
// than its parent, so the rounds end.
std::vector<DungeonGenerator::Area> DungeonGenerator::Area::Divide() const {
    std::vector<Area> working{*this};
    std::vector<Area> result;
    while (true) {
        std::vector<Area> dividable;
        for (auto& area : working) (area.IsDividable() ? dividable : result).push_back(area);
        if (dividable.empty()) return result;
        std::vector<Area> next;
        for (const auto& area : dividable) {
            if (Range(0, 100) < roomSettings.bigRoomRate) {
                result.push_back(area);
                continue;
            }
            for (auto& part : area.DivideOnceIfPossible()) next.push_back(std::move(part));
        }
        working = std::move(next);
    }
}

void DungeonGenerator::Area::WriteToMap(Map& map) const {
    for (int j = room.y; j < room.y + room.height; ++j)
        for (int i = room.x; i < room.x + room.width; ++i) map.Set(i, j, 1);
}

// Walks from a random cell of one room to a random cell of the other, one step at a time and
// always nearer, so the corridor takes |dx| + |dy| steps. The last cell is not written, as it is
// already room floor.
void DungeonGenerator::Passage::WriteToMap(Map& map, const std::vector<Area>& areaList) const {
    const Room& a = areaList[static_cast<std::size_t>(areas[0])].room;
    const Room& b = areaList[static_cast<std::size_t>(areas[1])].room;
    int x = Range(a.x, a.x + a.width);
    int y = Range(a.y, a.y + a.height);
    const int bx = Range(b.x, b.x + b.width);
    const int by = Range(b.y, b.y + b.height);
    if (x == bx && y == by) return;
    while (x != bx || y != by) {
        map.Set(x, y, 1);
        bool stepX;
        if (x == bx)
            stepX = false;
        else if (y == by)
            stepX = true;
        else
            stepX = Range(0, 2) == 0;
        if (stepX)
            x += bx > x ? 1 : -1;
        else
            y += by > y ? 1 : -1;
    }
}

// Areas are neighbours when they share a stretch of border. Touching at a corner is not enough: 6
// x 6 areas at (0, 0) and (6, 6) fail, because 6 is outside the range 0 to 5.
bool DungeonGenerator::IsAdjacently(const Area& area1, const Area& area2) {
    // Equal coordinates make both sides the second area, which never matches.
    const Area& left = area1.x < area2.x ? area1 : area2;
    const Area& right = area1.x > area2.x ? area1 : area2;
    if (left.x + left.width == right.x &&
        (InRange(right.y, left.y, left.height) || InRange(left.y, right.y, right.height)))
        return true;
    const Area& top = area1.y < area2.y ? area1 : area2;
    const Area& bottom = area1.y > area2.y ? area1 : area2;
    return top.y + top.height == bottom.y &&
           (InRange(bottom.x, top.x, top.width) || InRange(top.x, bottom.x, bottom.width));
}

bool DungeonGenerator::IsAllAreaConnected(const std::vector<Area>& areas, const std::vector<Passage>& passages1,
                                          const std::vector<Passage>& passages2) {
    const std::size_t n = areas.size();
    if (n < 2) return true;
    // Joining the two ends of every passage in a disjoint-set forest reaches the same areas as a walk
    // from the first one, without building a neighbour list for each check.
    std::vector<int> parent(n);
    for (std::size_t i = 0; i < n; ++i) parent[i] = static_cast<int>(i);
    auto find = [&parent](int a) {
        while (parent[static_cast<std::size_t>(a)] != a) {
            // Pointing each visited node at its grandparent shortens the chain for later lookups.
            parent[static_cast<std::size_t>(a)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
            a = parent[static_cast<std::size_t>(a)];
        }
        return a;
    };
    std::size_t groups = n;
    for (const auto* list : {&passages1, &passages2})
        for (const auto& p : *list) {
            if (p.areas[0] < 0 || p.areas[1] < 0 || static_cast<std::size_t>(p.areas[0]) >= n ||
                static_cast<std::size_t>(p.areas[1]) >= n)
                continue;
            const int a = find(p.areas[0]), b = find(p.areas[1]);
            if (a == b) continue;
            parent[static_cast<std::size_t>(a)] = b;
            if (--groups == 1) return true;
        }
    return groups == 1;
}

// Starts from every neighbouring pair, in both directions, and removes passages in random order,
// keeping one only if the areas would fall apart without it. For n areas cut from one rectangle, n
// - 1 passages stay. Areas that were not connected at the start would keep every candidate.
std::vector<DungeonGenerator::Passage> DungeonGenerator::GeneratePassagesByArea(const std::vector<Area>& areas) {
    std::vector<Passage> candidates;
    const int n = static_cast<int>(areas.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && IsAdjacently(areas[static_cast<std::size_t>(i)], areas[static_cast<std::size_t>(j)]))
                candidates.push_back({{i, j}});
    std::vector<Passage> kept;
    while (!candidates.empty()) {
        const auto at = static_cast<std::size_t>(Range(0, static_cast<int>(candidates.size())));
        const Passage candidate = candidates[at];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        if (!IsAllAreaConnected(areas, candidates, kept)) kept.push_back(candidate);
    }
    return kept;
}

std::vector<int> DungeonGenerator::Generate(int width, int height, const RoomSettings& roomSettings, Layout* layout) {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) {
        engine::Log::Error("DungeonGenerator.Generate: the map size " + std::to_string(width) + " x " +
                           std::to_string(height) + " is outside 1 .. " + std::to_string(MaxSide));
        return {};
    }
    RoomSettings settings = roomSettings;
    // Rooms need a cell of floor at least; a cut needs minWidth + 2 on each side, so zero or negative
    // minimums are read as 1.
    settings.minWidth = std::max(1, settings.minWidth);
    settings.minHeight = std::max(1, settings.minHeight);
    // A thickness of 0 would put the right and bottom sides on the area's edge, leaving no wall
    // there.
    settings.maxWallThicknessInArea = std::max(1, settings.maxWallThicknessInArea);

    Map map(width, height);
    const Area root(0, 0, width, height, settings);
    std::vector<Area> areas = root.Divide();
    for (const auto& area : areas) area.WriteToMap(map);
    std::vector<Passage> passages = GeneratePassagesByArea(areas);
    for (const auto& passage : passages) passage.WriteToMap(map, areas);
    if (layout) {
        layout->areas = std::move(areas);
        layout->passages = std::move(passages);
    }
    return map.RowMajor();
}

}  // namespace Client::Game
