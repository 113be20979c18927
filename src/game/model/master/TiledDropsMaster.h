#pragma once

// Tile-map drops: coloured pieces with an ability, how they move and break.

#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class TiledDropsModel : public Framework::ColumnModel<TiledDropsModel> {
public:
    int color = 0;
    int ability = 0;
    int moveType = 0;
    int destructType = 0;
    int slidable = 0;
    int evolutionId = 0;
    int param = 0;
    std::string spriteName;

    [[nodiscard]] static const Framework::ColumnSet<TiledDropsModel>& Columns();
};

class TiledDropsMaster : public Framework::MasterBase<TiledDropsModel> {
public:
    static constexpr const char* MasterName = "TiledDropsMaster";

    TiledDropsMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const TiledDropsModel* Get(int tiledId) const;
    // The id of the first drop of that colour and ability; -1 when there is none.
    [[nodiscard]] int GetTiledIdByColorAndAbility(int color, int ability) const;
};

}  // namespace Client::Game
