#pragma once

// The table kinds the game knows, by master name, so a table can be built from a file whose only
// description is its name in the root master. The framework registers its own kinds; the game
// registers its tables on top.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/MasterBase.h"

namespace Client::Framework {

struct MasterBuildResult {
    std::unique_ptr<MasterTable> table;
    std::string error;

    [[nodiscard]] explicit operator bool() const { return table != nullptr; }
};

class MasterCatalog {
public:
    // Builds a table of one kind from parsed rows; none with an error text when refused.
    using Factory = std::function<std::unique_ptr<MasterTable>(const nlohmann::json& rows, std::string& error)>;

    // A kind's name is its table's MasterName; a name registered twice is refused. A row may leave out
    // any column but "id" (the column keeps its default), but a file whose rows are mostly members
    // this kind has no column for is another table's file, and is refused whole.
    template <class Table>
    bool Register() {
        return Register(Table::MasterName,
                        [](const nlohmann::json& rows, std::string& error) -> std::unique_ptr<MasterTable> {
                            std::vector<std::string> columns;
                            for (const auto& column : Table::Model::Columns().All()) columns.push_back(column.Name());
                            if (!RowsFitColumns(Table::MasterName, rows, columns, error)) return nullptr;
                            auto table = std::make_unique<Table>();
                            if (!table->Build(rows, error)) return nullptr;
                            return table;
                        });
    }
    bool Register(const std::string& masterName, Factory factory);

    [[nodiscard]] bool Has(const std::string& masterName) const;
    [[nodiscard]] std::vector<std::string> Names() const;

    // Builds the table `masterName` from a master file's text. Never throws: an unknown name,
    // malformed text or a refused row come back as an error text naming the table.
    [[nodiscard]] MasterBuildResult Build(const std::string& masterName, std::string_view jsonText) const;
    [[nodiscard]] MasterBuildResult BuildFromRows(const std::string& masterName, const nlohmann::json& rows) const;

    // The checks a table's text must pass before it is stored or trusted from the cache: a JSON
    // array of row objects that are this kind's rows, with values the columns accept, unique ids.
    // A name no kind is registered under gets the checks that need no columns. "" when it passes.
    [[nodiscard]] std::string Check(const std::string& masterName, std::string_view jsonText) const;

    // Every row object of `rows` has "id", and across the file the members naming one of `columns`
    // (besides "id") are at least as many as those naming none: rows of another table share a column
    // or two at most (the gacha and lot tables share "gachaId") and carry their own besides.
    [[nodiscard]] static bool RowsFitColumns(const std::string& masterName, const nlohmann::json& rows,
                                             const std::vector<std::string>& columns, std::string& error);

private:
    std::map<std::string, Factory> _factories;
};

// The framework's own kinds: RootMaster, TextMaster and the two translation tables.
void RegisterFrameworkMasterTables(MasterCatalog& catalog);

// Narrows a table found by name to its class; none when it is of another kind.
template <class Table>
[[nodiscard]] const Table* MasterCast(const MasterTable* table) {
    return dynamic_cast<const Table*>(table);
}

}  // namespace Client::Framework
