/*
 * Binds the battle table's columns to row fields, finds rows by id and turns the side's text into
 * an enum on request.
 */
#include "game/model/master/BattleParamMaster.h"

namespace Client::Game {

const Framework::ColumnSet<BattleParamModel>& BattleParamModel::Columns() {
    using M = BattleParamModel;
    // cost, hp and attack bind to strings, so their readers must convert them before doing
    // arithmetic.
    static const Framework::ColumnSet<M> columns{
        {"charaType", &M::charaType},
        {"cost", &M::cost},
        {"hp", &M::hp},
        {"attack", &M::attack},
        {"attackInterval", &M::attackInterval},
        {"generateInterval", &M::generateInterval},
        {"moveSpeed", &M::moveSpeed},
        {"attackLength", &M::attackLength},
    };
    return columns;
}

std::optional<BattleParamModel::CharaType> BattleParamModel::GetCharaType() const {
    return Framework::ParseMemberName(charaType, CharaTypeNames);
}

const BattleParamModel* BattleParamMaster::Get(int charaId) const { return FindById(charaId); }

}  // namespace Client::Game
