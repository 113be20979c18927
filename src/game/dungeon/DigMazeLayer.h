#pragma once

// A rectangular grid of cell ids, read as -1 outside.

#include <cstddef>
#include <vector>

namespace Client::Game {

class DigMazeLayer {
public:
    DigMazeLayer() = default;
    DigMazeLayer(int width, int height) { Create(width, height); }

    // The most cells a grid may hold (the largest maze scaled by 3 fits well below it).
    static constexpr long long MaxCells = 1LL << 26;
    // Sizes that are not positive or exceed MaxCells give an empty grid and a log line.
    void Create(int width, int height);
    void Fill(int v);
    [[nodiscard]] int Get(int x, int y) const;
    void Set(int x, int y, int v);
    [[nodiscard]] int ToIdx(int x, int y) const { return x + y * _width; }
    [[nodiscard]] bool IsOutOfRange(int x, int y) const { return x < 0 || y < 0 || x >= _width || y >= _height; }
    [[nodiscard]] std::vector<int> GetData() const { return _values; }
    [[nodiscard]] const std::vector<int>& Values() const { return _values; }
    // Writes the size and, for grids up to DumpRowsUpTo cells, every row.
    void Dump() const;
    static constexpr std::size_t DumpRowsUpTo = 10000;

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }

private:
    int _width = 0;
    int _height = 0;
    int _outOfRange = -1;
    std::vector<int> _values;
};

}  // namespace Client::Game
