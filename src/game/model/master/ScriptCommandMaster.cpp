/*
 * Binds the script command columns and gives access to a command by its position in the table
 * rather than by its row id.
 */
#include "game/model/master/ScriptCommandMaster.h"

namespace Client::Game {

const Framework::ColumnSet<ScriptCommandModel>& ScriptCommandModel::Columns() {
    using M = ScriptCommandModel;
    static const Framework::ColumnSet<M> columns{
        {"command", &M::command}, {"arg1", &M::arg1}, {"arg2", &M::arg2}, {"arg3", &M::arg3},
        {"arg4", &M::arg4},       {"arg5", &M::arg5}, {"arg6", &M::arg6}, {"text", &M::text},
    };
    return columns;
}

const ScriptCommandModel* ScriptCommandMaster::Get(int index) const {
    const auto& rows = allList();
    // With three rows, 0 to 2 give a row, while -1 and 3 give null.
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return nullptr;
    return rows[static_cast<std::size_t>(index)];
}

}  // namespace Client::Game
