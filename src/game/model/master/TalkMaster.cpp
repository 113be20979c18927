/*
 * Binds the talk columns and selects lines by state and sub state.
 */
#include "game/model/master/TalkMaster.h"

namespace Client::Game {

const Framework::ColumnSet<TalkModel>& TalkModel::Columns() {
    using M = TalkModel;
    static const Framework::ColumnSet<M> columns{
        {"state", &M::state}, {"sub_state", &M::sub_state}, {"lot", &M::lot}, {"talk", &M::talk}};
    return columns;
}

std::vector<const TalkModel*> TalkMaster::Where(const std::string& state, int sub_state) const {
    // -1 switches the sub state test off, so rows that themselves hold -1 cannot be asked for
    // alone.
    return FindAll(
        [&](const TalkModel& row) { return row.state == state && (sub_state == -1 || row.sub_state == sub_state); });
}

}  // namespace Client::Game
