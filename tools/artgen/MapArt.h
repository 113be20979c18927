// Tile pictures of the maps: the dungeon floor and wall chips in quarter view, the stairs placed on a
// floor, and the tilesets of the puzzle-stage maps (flat squares plus their quarter-view diamonds).
#pragma once

#include "artgen/Sheet.h"

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

constexpr const char* kMapSheet = "Sprites/TiledMaps/mapSheet";
constexpr const char* kMapObjectSheet = "Sprites/TiledMaps/mapObjectSheet";
constexpr const char* kPuzzleTerrainSheet = "Sprites/TiledMaps/puzzleTerrain";
constexpr const char* kPuzzleObjectSheet = "Sprites/TiledMaps/puzzleObjects";
constexpr const char* kQuarterSuffix = "_quarter";

constexpr int kPuzzleTile = 32;
constexpr int kPuzzleTerrainCount = 64;  // 8 kinds x 8 variants, 8 per row
constexpr int kPuzzleObjectCount = 16;   // 4 per row

// Draws every map sheet into `out`. The dungeon picture names come from the dungeon map table under
// `resources`; names the table adds later get a tile of their kind. Records and errors are appended.
void WriteMapSheets(const std::filesystem::path& resources, const std::filesystem::path& out,
                    std::vector<SheetRecord>& sheets, std::vector<std::string>& errors);

}  // namespace artgen
