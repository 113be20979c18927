/*
 * Binds the login bonus table's columns and finds either all rows of a bonus or the row for one
 * day.
 */
#include "game/model/master/LoginBonusMaster.h"

namespace Client::Game {

const Framework::ColumnSet<LoginBonusModel>& LoginBonusModel::Columns() {
    using M = LoginBonusModel;
    static const Framework::ColumnSet<M> columns{
        {"bonusId", &M::bonusId}, {"day", &M::day},         {"productId", &M::productId},
        {"openAt", &M::openAt},   {"closeAt", &M::closeAt},
    };
    return columns;
}

std::vector<const LoginBonusModel*> LoginBonusMaster::GetList(int bonusId) const {
    return FindAll([&](const LoginBonusModel& row) { return row.bonusId == bonusId; });
}

// Neither lookup looks at openAt or closeAt, so a row can be returned outside its window and the
// caller must check.
const LoginBonusModel* LoginBonusMaster::Get(int bonusId, int day) const {
    return FindFirst([&](const LoginBonusModel& row) { return row.bonusId == bonusId && row.day == day; });
}

}  // namespace Client::Game
