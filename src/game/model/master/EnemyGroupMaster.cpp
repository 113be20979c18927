/*
 * Binds the enemy group table's columns, lists a group's members and turns each member's role text
 * into a draw weight.
 */
#include "game/model/master/EnemyGroupMaster.h"

namespace Client::Game {

const Framework::ColumnSet<EnemyGroupModel>& EnemyGroupModel::Columns() {
    using M = EnemyGroupModel;
    static const Framework::ColumnSet<M> columns{
        {"groupId", &M::groupId}, {"enemyId", &M::enemyId}, {"roleType", &M::roleType}};
    return columns;
}

std::optional<EnemyGroupModel::RoleType> EnemyGroupModel::GetRoleType() const {
    return Framework::ParseMemberName(roleType, RoleTypeNames);
}

// Weights are relative, not percentages: with one Normal and one Rare25 the total is 125, so a
// proportional draw gives the rare one 25/125, or 20%.
int EnemyGroupModel::Lot() const {
    const auto role = GetRoleType();
    if (!role) return 0;
    switch (*role) {
        case RoleType::Normal:
            return 100;
        case RoleType::Boss:
            return 100;
        case RoleType::Rare50:
            return 50;
        case RoleType::Rare25:
            return 25;
        case RoleType::Rare10:
            return 10;
        case RoleType::Rare5:
            return 5;
        case RoleType::Rare1:
            return 1;
    }
    // Reached only by a value outside the enum's members.
    return 0;
}

std::vector<const EnemyGroupModel*> EnemyGroupMaster::GetList(int groupId) const {
    return FindAll([&](const EnemyGroupModel& row) { return row.groupId == groupId; });
}

}  // namespace Client::Game
