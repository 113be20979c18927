#pragma once

// A product bundle expanded from the product table, and the purchase log entry.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Client::Game {

struct ItemData {
    int itemId = 0;
    int count = 0;
    bool operator==(const ItemData&) const = default;
};

class ItemProduct {
public:
    int productId = 0;
    // One per product-table row of the product, in table order.
    std::vector<ItemData> itemDataList;
    // From the first row whose text is not empty.
    std::string name;
    std::string comment;
    // From the first row.
    std::string thumbnail;
};

class ProductLog {
public:
    int productId = 0;
    // The device's local time of the purchase.
    std::string createdAt;
    bool operator==(const ProductLog&) const = default;
};

// Stored under the field names; reading never throws (a bad member keeps its default).
void to_json(nlohmann::json& j, const ProductLog& log);
void from_json(const nlohmann::json& j, ProductLog& log);

}  // namespace Client::Game
