#pragma once

// Draw weights: one row per card of a gacha's pool, one weight per step-up level.

#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class GachaLotModel : public Framework::ColumnModel<GachaLotModel> {
public:
    int gachaId = 0;
    int itemId = 0;
    int lot1 = 0;
    int lot2 = 0;
    int lot3 = 0;
    int lot4 = 0;
    int lot5 = 0;
    int lot6 = 0;
    int lot7 = 0;
    int lot8 = 0;
    int lot9 = 0;
    int lot10 = 0;

    [[nodiscard]] static const Framework::ColumnSet<GachaLotModel>& Columns();

    // The weight at levels 2 to 10; the level-1 weight for level 1 and for any other value.
    [[nodiscard]] int Lot(int level) const;
};

class GachaLotMaster : public Framework::MasterBase<GachaLotModel> {
public:
    static constexpr const char* MasterName = "GachaLotMaster";

    GachaLotMaster() : MasterBase(MasterName) {}

    [[nodiscard]] std::vector<const GachaLotModel*> GetList(int gachaId) const;
};

}  // namespace Client::Game
