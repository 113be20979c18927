/*
 * Builds small tables from inline JSON and checks what their lookups return. The rows are arranged
 * so that a lookup using the wrong column, a different order or a different bound would give
 * another id. Single-row lookups return the first match in file order and a null pointer when
 * there is none, while list lookups keep file order and come back empty. BuildTable loads each
 * table and IdsOf reduces a list of rows to ids for comparison.
 */
#include <gtest/gtest.h>

#include "MasterTestSupport.h"
#include "game/model/master/DungeonEnemyGroupMaster.h"
#include "game/model/master/DungeonMapMaster.h"
#include "game/model/master/EnemyGroupMaster.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/GachaLotMaster.h"
#include "game/model/master/GachaMaster.h"
#include "game/model/master/ItemMaster.h"
#include "game/model/master/LoginBonusMaster.h"
#include "game/model/master/ProductMaster.h"
#include "game/model/master/RemoteConfigMaster.h"
#include "game/model/master/ScriptCommandMaster.h"
#include "game/model/master/ScriptVarMaster.h"
#include "game/model/master/ShopMaster.h"
#include "game/model/master/TalkMaster.h"
#include "game/model/master/TiledDropsMaster.h"

namespace Client::Game {
namespace {

using Testing::BuildTable;
using Testing::IdsOf;

TEST(EquipmentMasterLookup, ZeroIsTheEmptySlotEvenWhenARowHasIdZero)
{
    // The row with id 0 loads without an error, yet Get(0) still gives null, because 0 stands for
    // an empty slot. Callers can pass a slot's id straight in and test the pointer.
    auto master = BuildTable<EquipmentMaster>(R"([{"id": 0, "rarity": 9}, {"id": 1001, "rarity": 1, "param1": 100}])");
    EXPECT_EQ(master->Get(0), nullptr);
    ASSERT_NE(master->Get(1001), nullptr);
    EXPECT_EQ(master->Get(1001)->param1, 100);
    EXPECT_EQ(master->Get(1002), nullptr);
    EXPECT_EQ(EquipmentModel::MaxLevel, 20);
}

TEST(GachaLotLookup, LevelsOutsideTwoToTenUseTheFirstColumn)
{
    // Each lotN column holds N, so the result shows which column was read: Lot(7) gives 7, and
    // Lot(11) falls back to lot1 and gives 1.
    auto master = BuildTable<GachaLotMaster>(R"([{"id": 1, "gachaId": 1001, "itemId": 1001,
        "lot1": 1, "lot2": 2, "lot3": 3, "lot4": 4, "lot5": 5, "lot6": 6, "lot7": 7, "lot8": 8, "lot9": 9, "lot10": 10}])");
    const auto& row = *master->allList().front();
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(row.Lot(level), level);
    for (int level : {0, -1, 11, 1000}) EXPECT_EQ(row.Lot(level), 1) << level;
}

TEST(GachaLotLookup, ListsOneGachaInFileOrder)
{
    // The ids run out of order on purpose: gacha 2 must list 5, 4, 1, which a sort by id would
    // turn into 1, 4, 5.
    auto master = BuildTable<GachaLotMaster>(R"([{"id": 5, "gachaId": 2}, {"id": 3, "gachaId": 1}, {"id": 4, "gachaId": 2}, {"id": 1, "gachaId": 2}])");
    EXPECT_EQ(IdsOf(master->GetList(2)), (std::vector<int>{5, 4, 1}));
    EXPECT_TRUE(master->GetList(3).empty());
}

TEST(GachaMasterLookup, GetMatchesTheGachaIdColumnAndTheOpenListUsesTheCallersClock)
{
    // The id and gachaId columns are crossed: 1001 is the id of the first row but the gachaId of
    // the second. Get(1001) must return the row with id 1, and Get(2) is null although a row with
    // id 2 exists. Two rows share gachaId 1001, and the earlier one wins.
    auto master = BuildTable<GachaMaster>(R"([
        {"id": 1001, "gachaId": 7, "openAt": "2024/01/01 00:00:00", "closeAt": "2024/12/31 23:59:59"},
        {"id": 1, "gachaId": 1001, "openAt": "2025/01/01 00:00:00", "closeAt": "2025/01/31 23:59:59"},
        {"id": 2, "gachaId": 1001, "openAt": "2024/06/01 00:00:00", "closeAt": "2025/06/01 00:00:00"}])");
    ASSERT_NE(master->Get(1001), nullptr);
    EXPECT_EQ(master->Get(1001)->id, 1);
    EXPECT_EQ(master->Get(7)->id, 1001);
    EXPECT_EQ(master->Get(2), nullptr);

    // Texts of this form compare like the moments they name, which is enough for a stand-in clock.
    const std::string now = "2025/01/31 23:59:59";
    // Both ends count as open. The clock stands exactly on the closing time of row 1, which is
    // still listed, while row 1001 closed a month earlier and drops out.
    auto isOpen = [&](const std::string& openAt, const std::string& closeAt) { return openAt <= now && now <= closeAt; };
    EXPECT_EQ(IdsOf(master->GetOpenGachaList(isOpen)), (std::vector<int>{1, 2}));
    // A default-made predicate gives an empty list, not the full one.
    EXPECT_TRUE(master->GetOpenGachaList({}).empty());
}

TEST(TableLookups, GetIsTheFirstMatchInFileOrderAndGetListKeepsFileOrder)
{
    // Product 100 is split over rows 9 and 4 with another product between them; both rows come
    // back, in file order.
    auto products = BuildTable<ProductMaster>(R"([{"id": 9, "productId": 100, "itemId": 2}, {"id": 3, "productId": 101},
                                                  {"id": 4, "productId": 100, "itemId": 1}])");
    EXPECT_EQ(IdsOf(products->GetList(100)), (std::vector<int>{9, 4}));

    // Rows 3 and 4 share bonus 1 and day 2: GetList keeps both, while Get returns the earlier one.
    // Get(2, 2) is null because bonus 2 has a row for day 1 alone, so both columns must match.
    auto login = BuildTable<LoginBonusMaster>(R"([{"id": 1, "bonusId": 1, "day": 1}, {"id": 2, "bonusId": 2, "day": 1},
                                                  {"id": 3, "bonusId": 1, "day": 2}, {"id": 4, "bonusId": 1, "day": 2}])");
    EXPECT_EQ(IdsOf(login->GetList(1)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(login->Get(1, 2)->id, 3);
    EXPECT_EQ(login->Get(2, 2), nullptr);

    // A repeated key does not refuse the table; the first row hides the second. Keys are compared
    // with letter case.
    auto remote = BuildTable<RemoteConfigMaster>(R"([{"id": 1, "key": "a", "value": "1"}, {"id": 2, "key": "a", "value": "2"}])");
    EXPECT_EQ(remote->Get("a")->value, "1");
    EXPECT_EQ(remote->Get("A"), nullptr);

    // Shop rows are found by the id column, not by position: id 1 is the second row and leads to
    // product 100.
    auto shop = BuildTable<ShopMaster>(R"([{"id": 11, "productId": 101}, {"id": 1, "productId": 100}])");
    EXPECT_EQ(shop->Get(1)->productId, 100);
    EXPECT_EQ(shop->Get(2), nullptr);

    auto items = BuildTable<ItemMaster>(R"([{"id": 2, "type": "Coin"}, {"id": 1001, "type": "Idol", "name": "星野 樱"}])");
    EXPECT_EQ(items->Get(1001)->name, "星野 樱");
    EXPECT_EQ(items->Get(3), nullptr);
}

TEST(DungeonLookups, FloorsMatchInclusiveRangesAndTilesMatchTheirType)
{
    // Floor 3 lies in both 1 to 3 and 3 to 5 of dungeon 1, so the earlier row answers; floor 4 is
    // left to row 3. Floor 6 is null although row 2 reaches floor 9, because that row belongs to
    // dungeon 2.
    auto groups = BuildTable<DungeonEnemyGroupMaster>(R"([
        {"id": 1, "dungeonId": 1, "enemyGroupId": 10, "minFloor": 1, "maxFloor": 3},
        {"id": 2, "dungeonId": 2, "enemyGroupId": 20, "minFloor": 1, "maxFloor": 9},
        {"id": 3, "dungeonId": 1, "enemyGroupId": 30, "minFloor": 3, "maxFloor": 5}])");
    const std::pair<int, int> floors[] = {{1, 1}, {3, 1}, {4, 3}, {5, 3}};
    for (const auto& [floor, id] : floors) EXPECT_EQ(groups->Get(1, floor)->id, id) << floor;
    EXPECT_EQ(groups->Get(1, 6), nullptr);
    EXPECT_EQ(groups->Get(1, 0), nullptr);
    EXPECT_EQ(IdsOf(groups->GetList(1)), (std::vector<int>{1, 3}));

    // Row 4 spells its type "ground": the table still loads, but the row is not listed as Ground.
    // Row 3 has the right type but the wrong dungeon.
    auto maps = BuildTable<DungeonMapMaster>(R"([
        {"id": 1, "dungeonId": 1, "tileType": "Wall"}, {"id": 2, "dungeonId": 1, "tileType": "Ground"},
        {"id": 3, "dungeonId": 2, "tileType": "Ground"}, {"id": 4, "dungeonId": 1, "tileType": "ground"},
        {"id": 5, "dungeonId": 1, "tileType": "Ground"}])");
    EXPECT_EQ(IdsOf(maps->GetList(1, DungeonMapModel::TileType::Ground)), (std::vector<int>{2, 5}));
    EXPECT_EQ(IdsOf(maps->GetList(1, DungeonMapModel::TileType::Wall)), (std::vector<int>{1}));
}

TEST(EnemyGroupLookup, RolesWeighTheirEnemies)
{
    // Normal and Boss both weigh 100, and each Rare role weighs the number in its name. The
    // lower-case "rare1" is not refused but weighs 0. Row 9 belongs to group 2, so eight weights
    // are expected.
    auto master = BuildTable<EnemyGroupMaster>(R"([
        {"id": 1, "groupId": 1, "roleType": "Normal"}, {"id": 2, "groupId": 1, "roleType": "Boss"},
        {"id": 3, "groupId": 1, "roleType": "Rare50"}, {"id": 4, "groupId": 1, "roleType": "Rare25"},
        {"id": 5, "groupId": 1, "roleType": "Rare10"}, {"id": 6, "groupId": 1, "roleType": "Rare5"},
        {"id": 7, "groupId": 1, "roleType": "Rare1"}, {"id": 8, "groupId": 1, "roleType": "rare1"},
        {"id": 9, "groupId": 2, "roleType": "Normal"}])");
    std::vector<int> weights;
    for (const auto* row : master->GetList(1)) weights.push_back(row->Lot());
    EXPECT_EQ(weights, (std::vector<int>{100, 100, 50, 25, 10, 5, 1, 0}));
}

TEST(ScenarioLookups, CommandsByPositionVariablesByKeyTalkByState)
{
    // Get takes a zero-based position in the file, not an id: Get(1) is the row with id 20.
    // Positions past the end or below zero give null.
    auto commands = BuildTable<ScriptCommandMaster>(R"([{"id": 10, "command": "Label", "arg1": "a"}, {"id": 20, "command": "End"}])");
    EXPECT_EQ(commands->Get(0)->command, "Label");
    EXPECT_EQ(commands->Get(1)->id, 20);
    EXPECT_EQ(commands->Get(2), nullptr);
    EXPECT_EQ(commands->Get(-1), nullptr);

    // Keys come in file order, not sorted. The value column is held as text, so the JSON number 3
    // reads back as "3".
    auto vars = BuildTable<ScriptVarMaster>(R"([{"id": 2, "key": "b", "type": "Int", "value": 3}, {"id": 1, "key": "a", "type": "String"}])");
    EXPECT_EQ(vars->Keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(vars->Get("b")->value, "3");
    EXPECT_EQ(vars->Get("c"), nullptr);

    // Without a sub state the filter looks at the state alone. Passing 0 is a real filter and not
    // a wildcard: it drops row 2, whose sub_state is 1.
    auto talk = BuildTable<TalkMaster>(R"([{"id": 1, "state": "Home", "sub_state": 0}, {"id": 2, "state": "Home", "sub_state": 1},
                                          {"id": 3, "state": "Gacha", "sub_state": 0}, {"id": 4, "state": "Home", "sub_state": 0}])");
    EXPECT_EQ(IdsOf(talk->Where("Home")), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(IdsOf(talk->Where("Home", 0)), (std::vector<int>{1, 4}));
    EXPECT_TRUE(talk->Where("home").empty());
}

TEST(TiledDropsLookup, FindsTheFirstDropOfAColourAndAbility)
{
    // Rows 4 and 3 both have colour 1 and ability 1. The one earlier in the file wins, so the
    // answer is 4 and not the lower id. A pair without a row gives -1.
    auto drops = BuildTable<TiledDropsMaster>(R"([{"id": 4, "color": 1, "ability": 1}, {"id": 2, "color": 1, "ability": 0},
                                                 {"id": 3, "color": 1, "ability": 1}])");
    EXPECT_EQ(drops->GetTiledIdByColorAndAbility(1, 1), 4);
    EXPECT_EQ(drops->GetTiledIdByColorAndAbility(1, 0), 2);
    EXPECT_EQ(drops->GetTiledIdByColorAndAbility(2, 0), -1);
    EXPECT_EQ(drops->Get(3)->ability, 1);
}

}  // namespace
}  // namespace Client::Game
