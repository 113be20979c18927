/*
 * Stores a grid in one vector, row after row, so that in a grid 5 wide cell (2, 3) has index 17.
 * Reads and writes outside the grid are harmless, which lets callers test neighbours without
 * checking the borders first.
 */
#include "game/dungeon/DigMazeLayer.h"

#include <string>

#include "engine/core/Log.h"

namespace Client::Game {

void DigMazeLayer::Create(int width, int height) {
    // Multiplied as long long: 65536 x 65536 would overflow an int, but here it is 4294967296 and
    // exceeds MaxCells.
    const bool usable = width > 0 && height > 0 && static_cast<long long>(width) * height <= MaxCells;
    // 0 x 0 is a plain request for an empty grid and is not logged.
    if (!usable && (width != 0 || height != 0))
        engine::Log::Error("DigMazeLayer.Create: " + std::to_string(width) + " x " + std::to_string(height) +
                           " is not a usable grid size; the grid stays empty");
    _width = usable ? width : 0;
    _height = usable ? height : 0;
    // Replaces the old contents; every cell starts at 0.
    _values.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), 0);
}

// Keeps the size, so it does nothing on an empty grid.
void DigMazeLayer::Fill(int v) { _values.assign(_values.size(), v); }

int DigMazeLayer::Get(int x, int y) const {
    if (IsOutOfRange(x, y)) return _outOfRange;
    return _values[static_cast<std::size_t>(ToIdx(x, y))];
}

void DigMazeLayer::Set(int x, int y, int v) {
    if (IsOutOfRange(x, y)) return;
    _values[static_cast<std::size_t>(ToIdx(x, y))] = v;
}

void DigMazeLayer::Dump() const {
    std::string text = "[Layer2D] (w,h)=(" + std::to_string(_width) + "," + std::to_string(_height) + ")\n";
    // Big grids would flood the log with rows nobody reads; their size line is enough.
    if (_values.size() > DumpRowsUpTo) {
        engine::Log::Debug(text + "(rows of " + std::to_string(_values.size()) + " cells not listed)");
        return;
    }
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) text += std::to_string(Get(x, y)) + ",";
        text += "\n";
    }
    engine::Log::Debug(text);
}

}  // namespace Client::Game
