#pragma once

// Every built master table, by master name. Filled once at start-up; nothing replaces a table.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Framework {

class Heap {
public:
    [[nodiscard]] static Heap& Instance();

    // Keeps the table under its name. A name already held is refused (false) and the first
    // registration stays, as is a missing table.
    [[nodiscard]] bool Set(const std::string& masterName, std::unique_ptr<MasterTable> table);
    // The table of that name, or none.
    [[nodiscard]] MasterTable* Get(const std::string& masterName) const;
    [[nodiscard]] bool HasKey(const std::string& masterName) const;
    void AllClear();
    [[nodiscard]] std::vector<std::string> Keys() const;

private:
    std::map<std::string, std::unique_ptr<MasterTable>> data;
};

}  // namespace Client::Framework
