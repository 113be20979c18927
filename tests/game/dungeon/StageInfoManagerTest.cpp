/*
 * Runs the stage manager on small in-memory tables and checks what it derives for a floor: map
 * size, pictures with their weights, and enemies. Progress lives in PlayerPrefsEx under keys that
 * end in the dungeon id, so calling Initialize again acts as a later visit and reads back what was
 * stored. The last test passes the derived map size on to DungeonController, which saves its maze
 * and builds the tile layers from it.
 */
#include <gtest/gtest.h>

#include <map>

#include "../master/MasterTestSupport.h"
#include "engine/core/Random.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "game/dungeon/DungeonController.h"
#include "game/dungeon/StageInfoManager.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;
using Testing::BuildTable;

// Twenty enemies (ids 101..120) after one human, and two dungeons.
std::string Charas()
{
    // The human comes first so that enemy positions are seen to skip it: position 0 among the
    // enemies is id 101, and position i is 101 + i.
    std::string rows = R"([{"id": 1, "charaType": "Human", "name": "hero"})";
    for (int i = 0; i < 20; ++i) rows += R"(, {"id": )" + std::to_string(101 + i) + R"(, "charaType": "Enemy", "name": "e"})";
    return rows + "]";
}

class StageInfoTest : public HeadlessGame {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the preferences are initialised before a test can read
        // or write progress.
        HeadlessGame::SetUp();
        PlayerPrefsEx::Initialize();
        dungeons = BuildTable<DungeonMaster>(R"([{"id": 5, "minSize": 10, "maxSize": 20, "floorCount": 11},
                                                 {"id": 6, "minSize": 10, "maxSize": 20, "floorCount": 5},
                                                 {"id": 1, "minSize": 7, "maxSize": 11, "floorCount": 3}])");
        maps = BuildTable<DungeonMapMaster>(R"([{"id": 1, "dungeonId": 5, "tileType": "Ground", "lot": 60, "name": "floor_stone"},
                                               {"id": 2, "dungeonId": 5, "tileType": "Wall", "lot": 70, "name": "wall_brick"},
                                               {"id": 3, "dungeonId": 5, "tileType": "Ground", "lot": 40, "name": "floor_grass"},
                                               {"id": 4, "dungeonId": 6, "tileType": "Ground", "lot": 10, "name": "floor_moss"},
                                               {"id": 5, "dungeonId": 1, "tileType": "Ground", "lot": 10, "name": "floor_moss"},
                                               {"id": 6, "dungeonId": 1, "tileType": "Wall", "lot": 10, "name": "wall_rock"}])");
        groups = BuildTable<DungeonEnemyGroupMaster>(
            R"([{"id": 1, "dungeonId": 5, "enemyGroupId": 7, "minFloor": 1, "maxFloor": 5},
                {"id": 2, "dungeonId": 5, "enemyGroupId": 8, "minFloor": 6, "maxFloor": 11}])");
        charas = BuildTable<CharaMaster>(Charas());
        root = engine::SceneObject::New("Stage");
        stage = root->AddComponent<StageInfoManager>();
        // The manager is handed raw pointers and uses them later, in Initialize and SetFloor. The
        // fixture keeps the tables alive.
        stage->SetTables({dungeons.get(), maps.get(), groups.get(), charas.get()});
    }

    // Members are destroyed in reverse order, so root is let go before the tables that its
    // component points to.
    std::unique_ptr<DungeonMaster> dungeons;
    std::unique_ptr<DungeonMapMaster> maps;
    std::unique_ptr<DungeonEnemyGroupMaster> groups;
    std::unique_ptr<CharaMaster> charas;
    std::shared_ptr<engine::SceneObject> root;
    StageInfoManager* stage = nullptr;
};

TEST_F(StageInfoTest, AFirstVisitStoresFloorOneAndTheStart)
{
    stage->Initialize(5);
    EXPECT_EQ(PlayerPrefsEx::GetInt("CurrentFloorIndex5"), 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt("StartPositionX5"), 1);
    EXPECT_EQ(PlayerPrefsEx::GetInt("StartPositionY5"), 1);
    EXPECT_EQ(stage->goalFloor, 11);
    // Pictures are numbered from 1 within their type, in table order, and slot 0 has weight 0. The
    // row with id 3 is the second ground picture of dungeon 5 and so gets number 2, while the wall
    // row between them is counted in its own list.
    EXPECT_EQ(stage->dungeonFloorSpriteNameDict, (std::map<int, std::string>{{0, ""}, {1, "floor_stone"}, {2, "floor_grass"}}));
    EXPECT_EQ(stage->dungeonFloorSpriteLotList, (std::vector<int>{0, 60, 40}));
    EXPECT_EQ(stage->dungeonWallSpriteLotList, (std::vector<int>{0, 70}));
    stage->AddFloor();
    stage->SetStartPosition({7.9f, 3.2f, 0});
    stage->Initialize(5);
    EXPECT_EQ(stage->currentFloor, 2) << "the floor is kept per dungeon";
    // The fraction is dropped: 7.9 is stored as 7, where rounding would give 8.
    EXPECT_EQ(stage->startPosition, (engine::Vec3{7, 3, 0}));
}

TEST_F(StageInfoTest, APrefixedManagerLeavesThePlayersProgressAlone)
{
    PlayerPrefsEx::SetInt("CurrentFloorIndex5", 4);
    // The prefix has to be set before Initialize, because that call already writes the first floor
    // and the start position.
    stage->savePrefix = "Lab";
    stage->Initialize(5);
    stage->SetFloor(9);
    EXPECT_EQ(PlayerPrefsEx::GetInt("CurrentFloorIndex5"), 4);
    EXPECT_EQ(PlayerPrefsEx::GetInt("LabCurrentFloorIndex5"), 9);
    EXPECT_FALSE(PlayerPrefsEx::HasKey("StartPositionX5"));
}

TEST_F(StageInfoTest, MapSizesFollowTheFloorsAndRoundHalfToEven)
{
    struct Case {
        int dungeon, floor, size;
    };
    // The size runs in a straight line from minSize on floor 1 to maxSize on the last floor.
    // Dungeon 6 has 5 floors, so floor 2 gives 10 + 10 * 1 / 4 = 12.5, which becomes 12, and floor
    // 4 gives 17.5, which becomes 18. Rounding halves upwards would make the first one 13.
    for (const auto& c : {Case{5, 1, 10}, Case{5, 6, 15}, Case{5, 11, 20}, Case{6, 2, 12}, Case{6, 4, 18}}) {
        ASSERT_NE(dungeons->Get(c.dungeon), nullptr);
        EXPECT_EQ(StageInfoManager::MapSizeFor(*dungeons->Get(c.dungeon), c.floor), c.size) << c.dungeon << " floor " << c.floor;
    }
    DungeonModel one;
    one.minSize = 9;
    one.maxSize = 30;
    one.floorCount = 1;
    // With one floor the divisor floorCount - 1 would be 0, so the smallest size is used.
    EXPECT_EQ(StageInfoManager::MapSizeFor(one, 1), 9) << "a single floor has no line to follow";
}

TEST_F(StageInfoTest, EnemiesOfAFloorAndTheirWeights)
{
    stage->Initialize(5);
    auto ids = [&] {
        std::vector<int> out;
        for (const auto* c : stage->enemyCharaList) out.push_back(c->id);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{101}));
    stage->SetFloor(11);
    // The ids stop at 117 although the table runs to 120, so the upper end comes from the floor's
    // range and not from running out of enemies.
    EXPECT_EQ(ids(), (std::vector<int>{112, 113, 114, 115, 116, 117})) << "indexes 11 to 16";
    ASSERT_NE(stage->currentDungeonEnemyGroupModel, nullptr);
    EXPECT_EQ(stage->currentDungeonEnemyGroupModel->enemyGroupId, 8);
    stage->SetFloor(12);
    EXPECT_EQ(ids(), (std::vector<int>{113, 114, 115, 116, 117}));
    // Floor 12 lies past both group rows, 1 to 5 and 6 to 11. The group becomes null while the
    // enemy list is still filled.
    EXPECT_EQ(stage->currentDungeonEnemyGroupModel, nullptr);
    // With true the draw is skipped and the last enemy of the list is returned.
    EXPECT_EQ(stage->GetEnemyIdLot(true), 117);

    // Cutting the list to 113, 114 and 115 keeps the weights easy to follow. A later SetFloor
    // would build the list afresh.
    stage->enemyCharaList.resize(3);
    engine::Random::Seed(3);
    std::map<int, int> seen;
    for (int i = 0; i < 6000; ++i) ++seen[stage->GetEnemyIdLot(false)];
    // Over 6000 draws the spread for this enemy is about 39, so a margin of 200 leaves chance
    // little say.
    EXPECT_NEAR(seen[113], 3000, 200);  // weight 30 of 60
    EXPECT_NEAR(seen[114], 2000, 200);  // 20
    EXPECT_NEAR(seen[115], 1000, 150);  // 10
}

TEST_F(StageInfoTest, DamagedSavedValuesReadAsAFirstVisit)
{
    PlayerPrefsEx::SetInt("CurrentFloorIndex5", -40);
    PlayerPrefsEx::SetInt("StartPositionX5", 99999999);
    stage->Initialize(5);
    EXPECT_EQ(stage->currentFloor, 1);
    // Just X was stored and it is out of range, yet both coordinates fall back to 1.
    EXPECT_EQ(stage->startPosition, (engine::Vec3{1, 1, 0}));
}

TEST_F(StageInfoTest, TheDungeonControllerKeepsItsMazeAndLaysOutTheFloor)
{
    stage->Initialize(1);
    auto mapRoot = engine::SceneObject::New("TileMap");
    auto* container = mapRoot->AddComponent<Framework::MapContainer>();
    // The order matters: the checks below find ground as layer 0 and objects as layer 1.
    container->AddLayer("Ground");
    container->AddLayer("Object");
    container->quarterView = true;
    auto* controller = root->AddComponent<DungeonController>();
    controller->mapContainer = container->handleAs<Framework::MapContainer>();
    engine::Random::Seed(8);
    ASSERT_TRUE(controller->CreateData(stage->currentMapSize, stage->currentMapSize, 1, 1));
    const auto saved = PlayerPrefsEx::GetList<int>(DungeonController::Key(DungeonController::SaveKey::CurrentDungeonMapData));
    // Floor 1 of dungeon 1 has size 7, and each maze cell is saved as a 3 by 3 block, which makes
    // 441 values.
    EXPECT_EQ(saved.size(), 7u * 7u * 9u);
    controller->CreateTiledMap();
    const auto& rc = *controller->routeController;
    std::size_t walls = 0;
    for (const auto& t : rc.tiles) walls += t.id == rc.wallId;
    // The object layer holds one tile for each wall, so the other tiles, apart from the start, are
    // left to the ground layer.
    EXPECT_EQ(container->LayerAt(1)->TileCount(), walls);
    // The start keeps ground picture 2, which this one-picture table does not have.
    EXPECT_EQ(container->LayerAt(0)->TileCount(), rc.tiles.size() - walls - 1);
    EXPECT_EQ(controller->MapObjects().size(), 2u);

    // The same save gives the same layout on the next visit, whatever the random source does.
    const std::vector<int> firstIds = [&] {
        std::vector<int> ids;
        for (const auto& t : rc.tiles) ids.push_back(t.isMove);
        return ids;
    }();
    // The layout was copied into firstIds beforehand, because rc refers to the controller's
    // current route data and should not be read after Clear.
    controller->Clear();
    engine::Random::Seed(99);
    // A freshly dug maze would follow the new seed, so an equal layout shows that the saved list
    // was used.
    ASSERT_TRUE(controller->CreateData(stage->currentMapSize, stage->currentMapSize, 1, 1));
    std::vector<int> again;
    for (const auto& t : controller->routeController->tiles) again.push_back(t.isMove);
    EXPECT_EQ(again, firstIds);
}

}  // namespace
}  // namespace Client::Game
