#pragma once

// Tile-map cells: what a cell of a loaded map is and how it looks.

#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class TiledCellModel : public Framework::ColumnModel<TiledCellModel> {
public:
    int cellType = 0;
    int movable = 0;
    int param = 0;
    std::string spriteName;

    [[nodiscard]] static const Framework::ColumnSet<TiledCellModel>& Columns();
};

class TiledCellMaster : public Framework::MasterBase<TiledCellModel> {
public:
    static constexpr const char* MasterName = "TiledCellMaster";

    TiledCellMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const TiledCellModel* Get(int tiledId) const;
};

}  // namespace Client::Game
