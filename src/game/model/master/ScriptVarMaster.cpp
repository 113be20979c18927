/*
 * Binds the script variable columns, lists the variable names and finds one variable by name.
 */
#include "game/model/master/ScriptVarMaster.h"

namespace Client::Game {

const Framework::ColumnSet<ScriptVarModel>& ScriptVarModel::Columns() {
    using M = ScriptVarModel;
    static const Framework::ColumnSet<M> columns{{"key", &M::key}, {"type", &M::type}, {"value", &M::value}};
    return columns;
}

// The keys are copied into a new list, so the caller may change it without touching the rows.
std::vector<std::string> ScriptVarMaster::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(Count());
    for (const auto* row : allList()) keys.push_back(row->key);
    return keys;
}

const ScriptVarModel* ScriptVarMaster::Get(const std::string& key) const {
    return FindFirst([&](const ScriptVarModel& row) { return row.key == key; });
}

}  // namespace Client::Game
