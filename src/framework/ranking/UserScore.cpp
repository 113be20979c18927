/*
 * Holds the field names, slot lookup, comparison and JSON conversion of a leaderboard record. The
 * saved JSON keeps the id list whole, while the store uses one field per slot.
 */
#include "framework/ranking/UserScore.h"

#include <nlohmann/json.hpp>

namespace Client::Framework {

const char* UserScore::KeyName(Key key) {
    switch (key) {
        case Key::name:
            return "name";
        case Key::score:
            return "score";
        case Key::idol_id:
            return "idol_id";
    }
    return "";
}

std::string UserScore::IdolField(int slot) { return KeyName(Key::idol_id) + std::to_string(slot); }

int UserScore::IdolId(int slot) const {
    return slot >= 0 && slot < static_cast<int>(idolIdList.size()) ? idolIdList[slot] : 0;
}

// Null counts as different, so a first record gets posted. {7} and {7, 0} differ too, although
// both fill the store's slots alike.
bool UserScore::Compare(const UserScore* other) const {
    return other && other->score == score && other->name == name && other->idolIdList == idolIdList;
}

void to_json(nlohmann::json& j, const UserScore& s) {
    j = nlohmann::json{{"score", s.score}, {"name", s.name}, {"idolIdList", s.idolIdList}};
}

void from_json(const nlohmann::json& j, UserScore& s) {
    // A saved record with a member of the wrong kind is refused whole (the reader logs it).
    s.score = j.at("score").get<int>();
    // at() and get() throw on a missing or mistyped member, which may leave s partly filled.
    s.name = j.at("name").get<std::string>();
    s.idolIdList = j.at("idolIdList").get<std::vector<int>>();
}

}  // namespace Client::Framework
