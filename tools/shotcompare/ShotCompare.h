#pragma once
// Compares a screenshot taken in a window with the same frame taken headless. The two differ in size
// (the window shows the canvas scaled) and in small ways the drawing paths are allowed (filtering, glyph
// edges); a card drawn blank, a missing label or a screen that is not there at all are not small. Both
// pictures are averaged into the same grid of cells, and a cell whose colour departs from the other's by
// more than a tolerance from the other's cell and its eight neighbours counts as differing.
#include <cstdint>
#include <string>
#include <vector>

namespace shotcompare {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row after row, four bytes a pixel
};

struct Options {
    int columns = 90, rows = 160;  // the grid (a cell is 4 x 4 pixels of a 360 x 640 window)
    int tolerance = 40;            // the largest difference of a cell's channel, 0..255, that still matches
};

struct Result {
    int cells = 0, differing = 0;
    // Differing cells whose eight neighbours all differ too: the inside of an area drawn wrong (a blank
    // card, a missing panel). Edges that land a pixel apart make thin lines, never such an inside.
    int solid = 0;
    std::vector<bool> mask;  // which cells differ, row after row
    [[nodiscard]] double share() const { return cells ? static_cast<double>(differing) / cells : 0.0; }
};

// The mean colour of each cell, row after row, three values a cell.
[[nodiscard]] std::vector<float> CellMeans(const Picture& p, const Options& o);
[[nodiscard]] Result Compare(const Picture& a, const Picture& b, const Options& o);
// Reads a PNG; false with a reason when it cannot.
bool ReadPng(const std::string& file, Picture& out, std::string& error);
// Writes the picture with the cells that differ tinted red, to show where.
bool WriteMarked(const std::string& file, const Picture& p, const Result& r, const Options& o);

}  // namespace shotcompare
