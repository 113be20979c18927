#pragma once

// Rows of a scenario script as the engine reads them, apart from where they came from.

#include <string>
#include <vector>

namespace Client::Framework {

class ScriptData {
public:
    // One command row: the command name, six arguments and a text. `rowId` is the id the row has in its
    // table, so a bad row can be named in the log (0 when the rows were made in code).
    struct Param {
        std::string command;
        std::string arg1;
        std::string arg2;
        std::string arg3;
        std::string arg4;
        std::string arg5;
        std::string arg6;
        std::string text;
        int rowId = 0;

        [[nodiscard]] const std::string& arg(int n) const;
    };
    // One variable row: its name, "Int", "Float" or "String", and the default value as text.
    struct Var {
        std::string key;
        std::string type;
        std::string value;
    };

    std::vector<Param> param;
};

}  // namespace Client::Framework
