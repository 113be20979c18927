#pragma once

// Perfect mazes dug by a randomised depth-first walk, optionally enlarged so that each maze cell becomes
// a square block. The walk keeps its own stack, so no maze size can overflow the thread's stack.

#include <vector>

#include "game/dungeon/DigMazeLayer.h"

namespace Client::Game {

class DigMazeAlgorithm {
public:
    // Sizes beyond these are refused: the largest maze is 4095 x 4095 cells before scaling, the largest
    // result 2^24 cells, and a block is at most 16 cells wide.
    static constexpr int MaxMazeSide = 4095;
    static constexpr long long MaxResultCells = 1LL << 24;
    static constexpr int MaxScale = 16;

    // The finished grid, row-major; empty (with a log line) when the sizes, the start or the ids are unusable.
    [[nodiscard]] static std::vector<int> CreateMaze(int mapX, int mapY, int startX, int startY, int scale, int wallId,
                                                     int floorId, int startId);
    static void Dig(DigMazeLayer& layer, int x, int y, int wallId, int floorId);
    static void RemoveWall(DigMazeLayer& layer, int i, int j, int scale, int floorId);
    static void AddWall(DigMazeLayer& layer, int i, int j, int wallId);

    // The odd size a requested size becomes.
    [[nodiscard]] static int OddSize(int size) { return size % 2 == 0 ? size + 1 : size; }
};

}  // namespace Client::Game
