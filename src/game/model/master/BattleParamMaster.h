#pragma once

// Battle parameters of characters and enemies on the dungeon route.

#include <array>
#include <optional>
#include <string>

#include "framework/data/MasterBase.h"

namespace Client::Game {

class BattleParamModel : public Framework::ColumnModel<BattleParamModel> {
public:
    enum class CharaType { Chara = 0, Enemy = 1 };

    static constexpr int StrongScale = 15;
    static constexpr int WeakScale = 5;
    static constexpr std::array<Framework::NamedMember<CharaType>, 2> CharaTypeNames{
        {{"Chara", CharaType::Chara}, {"Enemy", CharaType::Enemy}}};

    std::string charaType;
    // Texts, because late-game values outgrow any integer column.
    std::string cost;
    std::string hp;
    std::string attack;
    int attackInterval = 0;
    int generateInterval = 0;
    int moveSpeed = 0;
    int attackLength = 0;

    [[nodiscard]] static const Framework::ColumnSet<BattleParamModel>& Columns();

    // Exact name; none for any other text.
    [[nodiscard]] std::optional<CharaType> GetCharaType() const;
};

class BattleParamMaster : public Framework::MasterBase<BattleParamModel> {
public:
    static constexpr const char* MasterName = "BattleParamMaster";

    BattleParamMaster() : MasterBase(MasterName) {}

    [[nodiscard]] const BattleParamModel* Get(int charaId) const;
};

}  // namespace Client::Game
