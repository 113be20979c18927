#pragma once

// A small table that exercises the loaders end to end with a float and a bool column.

#include "framework/data/MasterBase.h"

namespace Client::Game {

class HogeModel : public Framework::ColumnModel<HogeModel> {
public:
    float Param = 0.0f;
    bool Value = false;

    [[nodiscard]] static const Framework::ColumnSet<HogeModel>& Columns();
};

class HogeMaster : public Framework::MasterBase<HogeModel> {
public:
    static constexpr const char* MasterName = "HogeMaster";

    HogeMaster() : MasterBase(MasterName) {}
};

}  // namespace Client::Game
