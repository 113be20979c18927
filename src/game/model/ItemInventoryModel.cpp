/*
 * Converts an inbox entry to and from JSON and to a line of text. Both JSON directions must use
 * the same member names, or a saved value would come back as its default.
 */
#include "game/model/ItemInventoryModel.h"

namespace Client::Game {
namespace {

// Only a JSON integer is taken; 3.5 or "3" leaves the target unchanged.
void ReadInt(const nlohmann::json& j, const char* name, int& out) {
    auto found = j.find(name);
    if (found != j.end() && found->is_number_integer()) out = found->get<int>();
}

void ReadText(const nlohmann::json& j, const char* name, std::string& out) {
    auto found = j.find(name);
    if (found != j.end() && found->is_string()) out = found->get<std::string>();
}

}  // namespace

std::string ItemInventoryModel::ToString() const {
    return "itemId[" + std::to_string(itemId) + "] count[" + std::to_string(count) + "] comment[" + comment +
           "] createdAt[" + createdAt + "] periodDay[" + std::to_string(periodDay) + "]";
}

void to_json(nlohmann::json& j, const ItemInventoryModel& model) {
    j = nlohmann::json{{"itemId", model.itemId},
                       {"count", model.count},
                       {"comment", model.comment},
                       {"createdAt", model.createdAt},
                       {"periodDay", model.periodDay}};
}

void from_json(const nlohmann::json& j, ItemInventoryModel& model) {
    // Resetting first keeps values from an earlier use of the model from showing through where
    // members are missing. A value that is not an object gives a default entry.
    model = ItemInventoryModel{};
    if (!j.is_object()) return;
    ReadInt(j, "itemId", model.itemId);
    ReadInt(j, "count", model.count);
    ReadText(j, "comment", model.comment);
    ReadText(j, "createdAt", model.createdAt);
    ReadInt(j, "periodDay", model.periodDay);
}

}  // namespace Client::Game
