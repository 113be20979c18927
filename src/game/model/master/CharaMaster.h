#pragma once

// Characters of the dungeon systems: the player's side and the enemies.

#include <array>
#include <optional>
#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class CharaModel : public Framework::ColumnModel<CharaModel> {
public:
    enum class CharaType { Human = 0, Enemy = 1 };

    static constexpr std::array<Framework::NamedMember<CharaType>, 2> CharaTypeNames{
        {{"Human", CharaType::Human}, {"Enemy", CharaType::Enemy}}};

    std::string charaType;
    std::string attackType;
    std::string name;
    std::string spriteName;

    [[nodiscard]] static const Framework::ColumnSet<CharaModel>& Columns();

    // Exact name; none for any other text (such a character is neither side's).
    [[nodiscard]] std::optional<CharaType> GetCharaType() const;
};

class CharaMaster : public Framework::MasterBase<CharaModel> {
public:
    static constexpr const char* MasterName = "CharaMaster";

    CharaMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const CharaModel* Get(int charaId) const;
};

}  // namespace Client::Game
