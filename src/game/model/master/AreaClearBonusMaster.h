#pragma once

// The product granted for clearing an area at a level (dungeon systems).

#include "framework/data/MasterBase.h"

namespace Client::Game {

class AreaClearBonusModel : public Framework::ColumnModel<AreaClearBonusModel> {
public:
    int areaId = 0;
    int level = 0;
    int productId = 0;

    [[nodiscard]] static const Framework::ColumnSet<AreaClearBonusModel>& Columns();
};

class AreaClearBonusMaster : public Framework::MasterBase<AreaClearBonusModel> {
public:
    static constexpr const char* MasterName = "AreaClearBonusMaster";

    AreaClearBonusMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const AreaClearBonusModel* Get(int areaId, int level) const;
};

}  // namespace Client::Game
