/*
 * Ties the two columns of a root row to their members and looks a row up by exact, case-sensitive
 * table name, the first match winning.
 */
#include "framework/data/RootMaster.h"

namespace Client::Framework {

const ColumnSet<RootMasterModel>& RootMasterModel::Columns() {
    static const ColumnSet<RootMasterModel> columns{
        {"masterName", &RootMasterModel::masterName},
        {"version", &RootMasterModel::version},
    };
    return columns;
}

const RootMasterModel* RootMaster::Get(const std::string& masterName) const {
    return FindFirst([&](const RootMasterModel& row) { return row.masterName == masterName; });
}

}  // namespace Client::Framework
