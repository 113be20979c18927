/*
 * Binds the character table's columns to row fields and finds characters by row id.
 */
#include "game/model/master/CharaMaster.h"

namespace Client::Game {

const Framework::ColumnSet<CharaModel>& CharaModel::Columns() {
    using M = CharaModel;
    static const Framework::ColumnSet<M> columns{{"charaType", &M::charaType},
                                                 {"attackType", &M::attackType},
                                                 {"name", &M::name},
                                                 {"spriteName", &M::spriteName}};
    return columns;
}

// Parsed from the text at each call, so a row can load with an unknown side and callers must
// handle the empty result.
std::optional<CharaModel::CharaType> CharaModel::GetCharaType() const {
    return Framework::ParseMemberName(charaType, CharaTypeNames);
}

const CharaModel* CharaMaster::Get(int charaId) const { return FindById(charaId); }

}  // namespace Client::Game
