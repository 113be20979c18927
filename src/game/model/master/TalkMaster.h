#pragma once

// Lines the characters say, by state, with a weight for the random pick.

#include <string>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class TalkModel : public Framework::ColumnModel<TalkModel> {
public:
    std::string state;
    int sub_state = 0;
    int lot = 0;
    std::string talk;

    [[nodiscard]] static const Framework::ColumnSet<TalkModel>& Columns();
};

class TalkMaster : public Framework::MasterBase<TalkModel> {
public:
    static constexpr const char* MasterName = "TalkMaster";

    TalkMaster() : MasterBase(MasterName) {}

    // Rows of the state; with a sub_state other than -1 only the rows of that sub state.
    [[nodiscard]] std::vector<const TalkModel*> Where(const std::string& state, int sub_state = -1) const;
};

}  // namespace Client::Game
