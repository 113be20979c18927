/*
 * Writes a purchase log entry as a JSON object and reads it back, checking each member's type
 * before taking it.
 */
#include "game/model/ItemProduct.h"

namespace Client::Game {

void to_json(nlohmann::json& j, const ProductLog& log) {
    j = nlohmann::json{{"productId", log.productId}, {"createdAt", log.createdAt}};
}

void from_json(const nlohmann::json& j, ProductLog& log) {
    // Cleared first so that a reused log keeps no old values.
    log = ProductLog{};
    if (!j.is_object()) return;
    if (auto id = j.find("productId"); id != j.end() && id->is_number_integer()) log.productId = id->get<int>();
    if (auto at = j.find("createdAt"); at != j.end() && at->is_string()) log.createdAt = at->get<std::string>();
}

}  // namespace Client::Game
