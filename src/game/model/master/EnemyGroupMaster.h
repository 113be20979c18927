#pragma once

// Enemy groups: which enemies a group holds and how often each appears.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class EnemyGroupModel : public Framework::ColumnModel<EnemyGroupModel> {
public:
    enum class RoleType { Normal = 0, Boss = 1, Rare50 = 2, Rare25 = 3, Rare10 = 4, Rare5 = 5, Rare1 = 6 };

    static constexpr std::array<Framework::NamedMember<RoleType>, 7> RoleTypeNames{{{"Normal", RoleType::Normal},
                                                                                    {"Boss", RoleType::Boss},
                                                                                    {"Rare50", RoleType::Rare50},
                                                                                    {"Rare25", RoleType::Rare25},
                                                                                    {"Rare10", RoleType::Rare10},
                                                                                    {"Rare5", RoleType::Rare5},
                                                                                    {"Rare1", RoleType::Rare1}}};

    int groupId = 0;
    int enemyId = 0;
    std::string roleType;

    [[nodiscard]] static const Framework::ColumnSet<EnemyGroupModel>& Columns();

    // Exact name; none for any other text.
    [[nodiscard]] std::optional<RoleType> GetRoleType() const;
    // The appearance weight of the role: 100, 100, 50, 25, 10, 5, 1; 0 for an unknown role, so
    // such an enemy never appears.
    [[nodiscard]] int Lot() const;
};

class EnemyGroupMaster : public Framework::MasterBase<EnemyGroupModel> {
public:
    static constexpr const char* MasterName = "EnemyGroupMaster";

    EnemyGroupMaster() : MasterBase(MasterName) {}

    [[nodiscard]] std::vector<const EnemyGroupModel*> GetList(int groupId) const;
};

}  // namespace Client::Game
