/*
 * Digs a maze into a grid of walls and, if asked, copies it into a larger grid where each cell
 * becomes a block. CreateMaze checks its arguments, rounds both sides up to odd sizes, lets Dig
 * carve the passages and only then marks the start. Dig can also be called on a layer directly, so
 * it repeats the id and start checks that its loop depends on to end.
 */
#include "game/dungeon/DigMazeAlgorithm.h"

#include <array>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/dungeon/Dir.h"

namespace Client::Game {
namespace {

// The four directions in a fresh uniform order (Fisher-Yates over the engine's random source).
std::array<Dir, 4> ShuffledDirs() {
    std::array<Dir, 4> dirs = AllDirs;
    // The pick runs over 0 to i, so an entry may stay where it is; leaving i out would make some
    // orders impossible.
    for (int i = 3; i > 0; --i)
        std::swap(dirs[static_cast<std::size_t>(i)], dirs[static_cast<std::size_t>(engine::Random::Range(0, i + 1))]);
    return dirs;
}

// One cell of the walk: its place, its own direction order and the next direction to test.
struct DigFrame {
    int x;
    int y;
    std::array<Dir, 4> order;
    // Reaches 4 once every direction has been tested, which ends the cell.
    int next;
};

// Returns false every time, so a check can log and fail in one return statement.
bool Refuse(const std::string& why) {
    engine::Log::Error("DigMazeAlgorithm.CreateMaze: " + why);
    return false;
}

bool CheckArguments(int mapX, int mapY, int startX, int startY, int scale, int wallId, int floorId) {
    if (mapX <= 0 || mapY <= 0)
        return Refuse("the maze size " + std::to_string(mapX) + " x " + std::to_string(mapY) + " is not positive");
    if (mapX > DigMazeAlgorithm::MaxMazeSide || mapY > DigMazeAlgorithm::MaxMazeSide)
        return Refuse("the maze size " + std::to_string(mapX) + " x " + std::to_string(mapY) + " is above " +
                      std::to_string(DigMazeAlgorithm::MaxMazeSide));
    if (scale > DigMazeAlgorithm::MaxScale)
        return Refuse("the scale " + std::to_string(scale) + " is above " + std::to_string(DigMazeAlgorithm::MaxScale));
    // The limits below are tested on the rounded sizes, the ones really dug. MaxMazeSide is odd,
    // so rounding an accepted size cannot pass it: 4094 becomes 4095.
    const int oddX = DigMazeAlgorithm::OddSize(mapX);
    const int oddY = DigMazeAlgorithm::OddSize(mapY);
    // A scale of 0 or less counts as 1, matching the unscaled branch of CreateMaze. The long long
    // type also keeps the product below from overflowing: at scale 3 a side of 1365 gives 4095 x
    // 4095 cells and passes, while 1367 gives 4101 x 4101 and is refused.
    const long long s = scale > 1 ? scale : 1;
    if (oddX * s * oddY * s > DigMazeAlgorithm::MaxResultCells)
        return Refuse("the scaled maze would have more than " + std::to_string(DigMazeAlgorithm::MaxResultCells) +
                      " cells");
    if (startX < 0 || startY < 0 || startX >= oddX || startY >= oddY)
        return Refuse("the start (" + std::to_string(startX) + ", " + std::to_string(startY) + ") is outside the " +
                      std::to_string(oddX) + " x " + std::to_string(oddY) + " maze");
    if (wallId == floorId) return Refuse("the wall and floor ids are both " + std::to_string(wallId));
    // Get would report every cell outside as wall while Set ignores writes there, so the walk
    // would leave the grid and not come back.
    if (wallId == -1) return Refuse("the wall id -1 is the value read outside the grid");
    return true;
}

}  // namespace

std::vector<int> DigMazeAlgorithm::CreateMaze(int mapX, int mapY, int startX, int startY, int scale, int wallId,
                                              int floorId, int startId) {
    if (!CheckArguments(mapX, mapY, startX, startY, scale, wallId, floorId)) return {};
    mapX = OddSize(mapX);
    mapY = OddSize(mapY);

    DigMazeLayer layer(mapX, mapY);
    layer.Fill(wallId);
    Dig(layer, startX, startY, wallId, floorId);
    // Must follow Dig, which writes the floor id over the start cell.
    layer.Set(startX, startY, startId);
    layer.Dump();

    if (scale <= 1) {
        layer.Dump();
        return layer.GetData();
    }
    DigMazeLayer large(scale * mapX, scale * mapY);
    large.Fill(wallId);
    for (int j = 0; j < mapY; ++j)
        for (int i = 0; i < mapX; ++i) {
            const int v = layer.Get(i, j);
            if (v == wallId) continue;
            // With scale 3, maze cell (1, 1) clears columns 3 to 5 and rows 3 to 5; if it is the
            // start, only the block's middle cell (4, 4) gets the start id.
            RemoveWall(large, scale * i, scale * j, scale, floorId);
            if (v == startId) large.Set(scale * i + scale / 2, scale * j + scale / 2, startId);
        }
    return large.GetData();
}

void DigMazeAlgorithm::Dig(DigMazeLayer& layer, int x, int y, int wallId, int floorId) {
    // A wall id equal to the floor id (or to the outside value) would make the walk dig forever.
    if (wallId == floorId || wallId == -1 || layer.IsOutOfRange(x, y)) return;
    std::vector<DigFrame> stack;
    layer.Set(x, y, floorId);
    stack.push_back({x, y, ShuffledDirs(), 0});
    while (!stack.empty()) {
        DigFrame& top = stack.back();
        if (top.next == 4) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the step is tried, so when the walk backs up to this cell it
        // continues with the next direction.
        const DirStep step = StepOf(top.order[static_cast<std::size_t>(top.next++)]);
        // Steps are two cells long, which leaves a wall between neighbouring passages. Coordinates
        // keep the parity of the start: in a maze 5 wide, a start at x 1 reaches 1 and 3 and
        // leaves the border standing, while a start at 0 reaches 0, 2 and 4.
        const int tx = top.x + 2 * step.dx;
        const int ty = top.y + 2 * step.dy;
        // Skips targets that are already dug or outside the grid. Since a target is dug only once,
        // no loops arise.
        if (layer.Get(tx, ty) != wallId) continue;
        layer.Set(top.x + step.dx, top.y + step.dy, floorId);
        layer.Set(tx, ty, floorId);
        stack.push_back({tx, ty, ShuffledDirs(), 0});  // may move `top`; it is not used again
    }
}

void DigMazeAlgorithm::RemoveWall(DigMazeLayer& layer, int i, int j, int scale, int floorId) {
    for (int y = 0; y < scale; ++y)
        for (int x = 0; x < scale; ++x) layer.Set(i + x, j + y, floorId);
}

void DigMazeAlgorithm::AddWall(DigMazeLayer& layer, int i, int j, int wallId) { layer.Set(i, j, wallId); }

}  // namespace Client::Game
