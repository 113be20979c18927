#include "framework/data/MasterCatalog.h"

#include "framework/data/RootMaster.h"
#include "framework/data/TextMaster.h"

namespace Client::Framework {

bool MasterCatalog::Register(const std::string& masterName, Factory factory)
{
    if (!factory || masterName.empty() || Has(masterName)) return false;
    _factories.emplace(masterName, std::move(factory));
    return true;
}

bool MasterCatalog::Has(const std::string& masterName) const
{
    return _factories.contains(masterName);
}

std::vector<std::string> MasterCatalog::Names() const
{
    std::vector<std::string> names;
    names.reserve(_factories.size());
    for (const auto& [name, factory] : _factories) names.push_back(name);
    return names;
}

MasterBuildResult MasterCatalog::Build(const std::string& masterName, std::string_view jsonText) const
{
    nlohmann::json rows;
    std::string why;
    if (!ParseMasterJson(jsonText, rows, why)) return {nullptr, masterName + ": " + why};
    return BuildFromRows(masterName, rows);
}

MasterBuildResult MasterCatalog::BuildFromRows(const std::string& masterName, const nlohmann::json& rows) const
{
    auto found = _factories.find(masterName);
    if (found == _factories.end()) return {nullptr, "no table kind is named \"" + masterName + "\""};
    MasterBuildResult result;
    try {
        result.table = found->second(rows, result.error);
    } catch (const std::exception& e) {
        result.table.reset();
        result.error = masterName + ": " + e.what();
    }
    if (!result.table && result.error.empty()) result.error = masterName + ": the table could not be built";
    return result;
}

void RegisterFrameworkMasterTables(MasterCatalog& catalog)
{
    catalog.Register<RootMaster>();
    catalog.Register<TextMaster>();
    catalog.Register<AutoLocalizationMaster>();
    catalog.Register<LocalizationMaster>();
}

}  // namespace Client::Framework
