#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Client::Game::Testing {

// A table built from an inline master file; the test fails when the file is refused.
template <class Table>
std::unique_ptr<Table> BuildTable(const std::string& jsonText)
{
    auto table = std::make_unique<Table>();
    std::string error;
    EXPECT_TRUE(table->BuildFromText(jsonText, error)) << error;
    return table;
}

template <class Row>
std::vector<int> IdsOf(const std::vector<const Row*>& rows)
{
    std::vector<int> ids;
    for (const auto* row : rows) ids.push_back(row->id);
    return ids;
}

}  // namespace Client::Game::Testing
