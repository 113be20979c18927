#pragma once

// One gift-inbox entry, waiting or claimed.

#include <nlohmann/json.hpp>
#include <string>

namespace Client::Game {

class ItemInventoryModel {
public:
    int itemId = 0;
    int count = 0;
    // The line under the item name: the product name, or what the granter wrote.
    std::string comment;
    // When it was put in the inbox; once claimed, when it was claimed.
    std::string createdAt;
    // Days shown as the remaining period; 0 for none. Entries never expire.
    int periodDay = 0;

    [[nodiscard]] std::string ToString() const;
    bool operator==(const ItemInventoryModel&) const = default;
};

// Stored under the field names. Reading never throws: a member that is missing or of the wrong kind
// keeps its default, so one damaged entry cannot take the whole inbox down.
void to_json(nlohmann::json& j, const ItemInventoryModel& model);
void from_json(const nlohmann::json& j, ItemInventoryModel& model);

}  // namespace Client::Game
