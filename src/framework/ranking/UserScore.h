#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Client::Framework {

// One leaderboard record: the group power, the display name and the five members' item ids.
struct UserScore {
    enum class Key { name = 0, score = 1, idol_id = 2 };
    static constexpr int IdolSlots = 5;

    int score = 0;
    std::string name;
    std::vector<int> idolIdList;

    [[nodiscard]] static const char* KeyName(Key key);
    // The store field of slot i: "idol_id0" ... "idol_id4".
    [[nodiscard]] static std::string IdolField(int slot);
    // Slot i's id, 0 when the list is shorter.
    [[nodiscard]] int IdolId(int slot) const;
    // Equal when the other exists and score, name and the idol list (length and order) match.
    [[nodiscard]] bool Compare(const UserScore* other) const;
};

// The saved form: {"score":..,"name":..,"idolIdList":[..]}.
void to_json(nlohmann::json& j, const UserScore& s);
void from_json(const nlohmann::json& j, UserScore& s);

}  // namespace Client::Framework
