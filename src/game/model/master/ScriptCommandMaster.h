#pragma once

// Scenario scripts: command rows run one after another from a label.

#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class ScriptCommandModel : public Framework::ColumnModel<ScriptCommandModel> {
public:
    std::string command;
    std::string arg1;
    std::string arg2;
    std::string arg3;
    std::string arg4;
    std::string arg5;
    std::string arg6;
    std::string text;

    [[nodiscard]] static const Framework::ColumnSet<ScriptCommandModel>& Columns();
};

class ScriptCommandMaster : public Framework::MasterBase<ScriptCommandModel> {
public:
    static constexpr const char* MasterName = "ScriptCommandMaster";

    ScriptCommandMaster() : MasterBase(MasterName) {}

    // The row at that position in file order (the script engine's script id); none outside.
    [[nodiscard]] const ScriptCommandModel* Get(int index) const;
};

}  // namespace Client::Game
