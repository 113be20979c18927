/*
 * Maps master names to factories and runs them to turn JSON rows into tables, or into an error
 * text. Build parses the text and hands the rows to BuildFromRows, which looks up the factory. A
 * factory made by the Register template calls RowsFitColumns first and the table's own Build after
 * it. Check sends a registered name down that same path and throws the table away; other names get
 * structural checks only.
 */
#include "framework/data/MasterCatalog.h"

#include <set>

#include "framework/data/RootMaster.h"
#include "framework/data/TextMaster.h"

namespace Client::Framework {

bool MasterCatalog::Register(const std::string& masterName, Factory factory) {
    if (!factory || masterName.empty() || Has(masterName)) return false;
    _factories.emplace(masterName, std::move(factory));
    return true;
}

bool MasterCatalog::Has(const std::string& masterName) const { return _factories.contains(masterName); }

std::vector<std::string> MasterCatalog::Names() const {
    std::vector<std::string> names;
    names.reserve(_factories.size());
    // The factories sit in a std::map, so the names come out sorted, not in the order of
    // registration.
    for (const auto& [name, factory] : _factories) names.push_back(name);
    return names;
}

MasterBuildResult MasterCatalog::Build(const std::string& masterName, std::string_view jsonText) const {
    nlohmann::json rows;
    std::string why;
    if (!ParseMasterJson(jsonText, rows, why)) return {nullptr, masterName + ": " + why};
    return BuildFromRows(masterName, rows);
}

MasterBuildResult MasterCatalog::BuildFromRows(const std::string& masterName, const nlohmann::json& rows) const {
    auto found = _factories.find(masterName);
    if (found == _factories.end()) return {nullptr, "no table kind is named \"" + masterName + "\""};
    MasterBuildResult result;
    // A factory can be any callable, so an exception it throws is turned into an error text here;
    // callers rely on a result coming back. A factory that returns no table and no reason gets a
    // general message below.
    try {
        result.table = found->second(rows, result.error);
    } catch (const std::exception& e) {
        result.table.reset();
        result.error = masterName + ": " + e.what();
    }
    if (!result.table && result.error.empty()) result.error = masterName + ": the table could not be built";
    return result;
}

bool MasterCatalog::RowsFitColumns(const std::string& masterName, const nlohmann::json& rows,
                                   const std::vector<std::string>& columns, std::string& error) {
    if (!rows.is_array()) return true;  // the table's own build names what is wrong
    const std::set<std::string> known(columns.begin(), columns.end());
    std::size_t matching = 0;
    std::size_t foreign = 0;
    std::string firstForeign;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& row = rows[index];
        if (!row.is_object()) return true;
        auto id = row.find("id");
        if (id == row.end() || id->is_null()) {
            error = masterName + ": row index " + std::to_string(index) + ": the required column \"id\" is missing";
            return false;
        }
        // Null members and "id" count for neither side, since "id" says nothing about which table
        // a row belongs to. The totals run over the whole file: 10 rows with one known and two
        // unknown members each give 10 against 20 and are refused, while 10 against 10 passes. An
        // empty array gives 0 against 0 and passes too.
        for (const auto& [name, value] : row.items()) {
            if (name == "id" || value.is_null()) continue;
            if (known.contains(name)) {
                ++matching;
            } else {
                ++foreign;
                if (firstForeign.empty()) firstForeign = name;
            }
        }
    }
    if (foreign > matching) {
        error = masterName + ": the rows are another table's: " + std::to_string(foreign) +
                " members name no column of this table (\"" + firstForeign + "\" first), " + std::to_string(matching) +
                " do";
        return false;
    }
    return true;
}

std::string MasterCatalog::Check(const std::string& masterName, std::string_view jsonText) const {
    // A registered kind is checked by building it in full, so this costs as much as loading the
    // table.
    if (Has(masterName)) {
        auto built = Build(masterName, jsonText);
        return built ? "" : built.error;
    }
    nlohmann::json rows;
    std::string why;
    if (!ParseMasterJson(jsonText, rows, why)) return masterName + ": " + why;
    if (!rows.is_array())
        return masterName + ": the file is not a JSON array of rows but " + ColumnReader::Describe(rows);
    std::set<long long> ids;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& row = rows[index];
        const std::string at = masterName + ": row index " + std::to_string(index) + ": ";
        if (!row.is_object()) return at + "row is not a JSON object but " + ColumnReader::Describe(row);
        auto id = row.find("id");
        if (id == row.end() || !id->is_number_integer())
            return at + "the required column \"id\" is missing or not an integer";
        // insert() reports false in second when the id is already in the set, which catches a
        // duplicate in the same pass.
        if (!ids.insert(id->get<long long>()).second) return at + "id " + id->dump() + " is used by an earlier row";
    }
    return "";
}

void RegisterFrameworkMasterTables(MasterCatalog& catalog) {
    catalog.Register<RootMaster>();
    catalog.Register<TextMaster>();
    catalog.Register<AutoLocalizationMaster>();
    catalog.Register<LocalizationMaster>();
}

}  // namespace Client::Framework
