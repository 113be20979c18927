/*
 * Binds the two columns Data1 and Data2 to the fields of the test row.
 */
#include "game/model/master/TestMaster.h"

namespace Client::Game {

const Framework::ColumnSet<TestModel>& TestModel::Columns() {
    static const Framework::ColumnSet<TestModel> columns{{"Data1", &TestModel::Data1}, {"Data2", &TestModel::Data2}};
    return columns;
}

}  // namespace Client::Game
