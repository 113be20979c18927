#pragma once

// A small table that exercises the loaders end to end with an int and a text column.

#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class TestModel : public Framework::ColumnModel<TestModel> {
public:
    int Data1 = 0;
    std::string Data2;

    [[nodiscard]] static const Framework::ColumnSet<TestModel>& Columns();
};

class TestMaster : public Framework::MasterBase<TestModel> {
public:
    static constexpr const char* MasterName = "TestMaster";

    TestMaster() : MasterBase(MasterName) {}
};

}  // namespace Client::Game
