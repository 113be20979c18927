/*
 * Checks how the text columns of master rows turn into enum values. The item kind is tested
 * through a whole table build, because text it does not know refuses the file, while the other
 * columns are tested by setting a field on a row in memory and calling its getter. Text that
 * matches nothing gives a fallback value for some columns and an empty optional for others, and
 * the rules on letter case differ from column to column.
 */
#include <gtest/gtest.h>

#include <optional>

#include "MasterTestSupport.h"
#include "game/model/master/BattleParamMaster.h"
#include "game/model/master/CharaMaster.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/ItemMaster.h"
#include "game/model/master/RemoteConfigMaster.h"
#include "game/model/master/ShopMaster.h"

namespace Client::Game {
namespace {

TEST(ItemTypeColumn, ExactNamesLoadAnythingElseRefusesTheTable)
{
    using T = ItemModel::ItemType;
    // "Null" is a kind that a file may name outright, so T::Null can come from loaded content as
    // well as from the fallback tested at the end.
    const std::pair<const char*, T> accepted[] = {{"Gem", T::Gem}, {"Coin", T::Coin}, {"Idol", T::Idol}, {"Null", T::Null}};
    for (const auto& [text, type] : accepted) {
        auto master = Testing::BuildTable<ItemMaster>(std::string(R"([{"id": 1, "type": ")") + text + "\"}]");
        EXPECT_EQ(master->Get(1)->GetItemType(), type) << text;
    }
    // The bad text sits in the second row, after a good one, so the error must carry the
    // zero-based index 1 together with id 1001. Matching neither trims nor folds case, and a
    // number such as "2" is refused too.
    for (const char* text : {"idol", "IDOL", " Idol", "Idol ", "", "2", "Card"}) {
        ItemMaster master;
        std::string error;
        EXPECT_FALSE(master.BuildFromText(std::string(R"([{"id": 1, "type": "Coin"}, {"id": 1001, "type": ")") + text + "\"}]", error))
            << text;
        EXPECT_NE(error.find("ItemMaster: row index 1 (id 1001)"), std::string::npos) << error;
        EXPECT_NE(error.find("\"type\""), std::string::npos) << error;
    }
    // A row made in memory is never refused; an unknown kind reads as the placeholder kind.
    ItemModel loose;
    loose.type = "Card";
    EXPECT_EQ(loose.GetItemType(), T::Null);
}

TEST(SubItemTypeColumn, NameOrNumberElseNum)
{
    using S = EquipmentModel::SubItemType;
    // Digits are accepted here: "0" reads as Idol. Anything unmatched ends as Num, so "1", "Num"
    // and "Card" cannot be told apart by the result.
    const std::pair<const char*, S> cases[] = {
        {"Idol", S::Idol}, {"Num", S::Num}, {"0", S::Idol}, {"1", S::Num}, {"idol", S::Num}, {"", S::Num}, {"Card", S::Num},
    };
    for (const auto& [text, expected] : cases) {
        EquipmentModel row;
        row.subItemType = text;
        EXPECT_EQ(row.GetSubItemType(), expected) << text;
    }
}

TEST(ShopTypeColumn, ExactNamesOnly)
{
    using S = ShopModel::ShopType;
    const std::pair<const char*, std::optional<S>> cases[] = {
        {"GemShop", S::GemShop}, {"CoinShop", S::CoinShop}, {"gemshop", std::nullopt}, {"Gem", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        ShopModel row;
        row.shopType = text;
        EXPECT_EQ(row.GetShopType(), expected) << text;
    }
}

TEST(ValueTypeColumn, AnyLetterCase)
{
    using V = RemoteConfigModel::ValueType;
    // Letter case is ignored, but nothing else is: "fLoAt" matches, while the leading space in "
    // Int" and the longer word "Integer" give no value.
    const std::pair<const char*, std::optional<V>> cases[] = {
        {"int", V::Int},       {"INT", V::Int},         {"Int", V::Int},          {"string", V::String}, {"BOOL", V::Bool},
        {"fLoAt", V::Float},   {"Integer", std::nullopt}, {"", std::nullopt},     {" Int", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        RemoteConfigModel row;
        row.valueType = text;
        EXPECT_EQ(row.GetValueType(), expected) << text;
    }
}

TEST(CharacterColumns, ExactNamesOnly)
{
    // The two models have separate CharaType enums with different names: "Chara" is unknown to
    // CharaModel but valid for BattleParamModel.
    CharaModel chara;
    chara.charaType = "Enemy";
    EXPECT_EQ(chara.GetCharaType(), CharaModel::CharaType::Enemy);
    chara.charaType = "Chara";
    EXPECT_EQ(chara.GetCharaType(), std::nullopt);
    BattleParamModel battle;
    battle.charaType = "Chara";
    EXPECT_EQ(battle.GetCharaType(), BattleParamModel::CharaType::Chara);
    battle.charaType = "Human";
    EXPECT_EQ(battle.GetCharaType(), std::nullopt);
}

TEST(RemoteConfigRows, TextFormAndRowsMadeInMemory)
{
    // Create takes the enum, and GetValueType must read the same value back. The dictionary key is
    // the id as text, "3", not the key column.
    const auto row = RemoteConfigModelService::Create(3, "interstitial_interval", "300", RemoteConfigModel::ValueType::Int, "1.2.0", "ads");
    EXPECT_EQ(row.id, 3);
    EXPECT_EQ(row.GetValueType(), RemoteConfigModel::ValueType::Int);
    EXPECT_EQ(row.ToString(), "id:3 key:interstitial_interval value:300 type:Int initialVersion:1.2.0 comment:ads");
    EXPECT_EQ(row.DictionaryKey(), "3");
}

}  // namespace
}  // namespace Client::Game
