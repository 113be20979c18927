#pragma once

// Scenario script variables with their types and default values.

#include <string>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class ScriptVarModel : public Framework::ColumnModel<ScriptVarModel> {
public:
    std::string key;
    // "Int", "Float" or "String"; the script engine skips rows of any other type.
    std::string type;
    std::string value;

    [[nodiscard]] static const Framework::ColumnSet<ScriptVarModel>& Columns();
};

class ScriptVarMaster : public Framework::MasterBase<ScriptVarModel> {
public:
    static constexpr const char* MasterName = "ScriptVarMaster";

    ScriptVarMaster() : MasterBase(MasterName) {}

    // Every key in file order.
    [[nodiscard]] std::vector<std::string> Keys() const;
    [[nodiscard]] const ScriptVarModel* Get(const std::string& key) const;
};

}  // namespace Client::Game
