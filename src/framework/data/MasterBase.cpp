/*
 * Parses master-file text into JSON and passes the rows to the table's virtual Build, turning the
 * parser's exceptions into error texts that name the table.
 */
#include "framework/data/MasterBase.h"

namespace Client::Framework {

bool ParseMasterJson(std::string_view jsonText, nlohmann::json& out, std::string& error) {
    if (jsonText.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = "the text is empty";
        return false;
    }
    try {
        out = nlohmann::json::parse(jsonText.begin(), jsonText.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("malformed JSON: ") + e.what();
    } catch (const std::exception& e) {
        error = std::string("unreadable text: ") + e.what();
    }
    return false;
}

bool MasterTable::BuildFromText(std::string_view jsonText, std::string& error) {
    nlohmann::json rows;
    std::string why;
    if (!ParseMasterJson(jsonText, rows, why)) {
        error = _masterName + ": " + why;
        return false;
    }
    return Build(rows, error);
}

std::string MasterTable::RowError(std::size_t index, const nlohmann::json& row, const std::string& what) const {
    std::string text = _masterName + ": row index " + std::to_string(index);
    if (row.is_object()) {
        auto id = row.find("id");
        // The id is added only when it is a number or a string, so a row without one is still
        // placed by its index. With id 12 in the fourth row, RootMaster's text starts "RootMaster:
        // row index 3 (id 12): ".
        if (id != row.end() && (id->is_number() || id->is_string())) text += " (id " + id->dump() + ")";
    }
    return text + ": " + what;
}

}  // namespace Client::Framework
