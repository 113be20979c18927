#pragma once

// The state of the dungeon being explored: floor, goal floor, map size of the floor, start position,
// the weighted floor and wall pictures and the enemies of the floor. The floor and the start are saved
// per dungeon.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/core/Singleton.h"
#include "game/model/master/CharaMaster.h"
#include "game/model/master/DungeonEnemyGroupMaster.h"
#include "game/model/master/DungeonMapMaster.h"
#include "game/model/master/DungeonMaster.h"

namespace Client::Game {

struct StageInfoModel {
    int floor = 0;
};

class StageInfoManager : public Framework::SceneSingleton<StageInfoManager> {
public:
    enum class SaveKey { CurrentFloorIndex, StartPositionX, StartPositionY };
    [[nodiscard]] static const char* Key(SaveKey key);
    [[nodiscard]] static std::string KeyFor(SaveKey key, int dungeonId) { return Key(key) + std::to_string(dungeonId); }
    // Put before every saved key (empty: the keys are the dungeon's own); a scene that must leave the
    // saved progress alone sets one.
    std::string savePrefix;
    [[nodiscard]] std::string SavedKey(SaveKey key) const { return savePrefix + KeyFor(key, currentDungeonId); }

    // Map size used when the dungeon row is missing.
    static constexpr int FallbackMapSize = 21;

    int currentDungeonId = 0;
    int currentFloor = 1;
    int goalFloor = 0;
    int currentMapSize = 0;
    engine::Vec3 startPosition;
    std::map<int, std::string> dungeonFloorSpriteNameDict;
    std::map<int, std::string> dungeonWallSpriteNameDict;
    std::vector<int> dungeonFloorSpriteLotList;
    std::vector<int> dungeonWallSpriteLotList;
    std::vector<const CharaModel*> enemyCharaList;
    std::vector<const DungeonEnemyGroupModel*> enemyGroupList;
    const DungeonEnemyGroupModel* currentDungeonEnemyGroupModel = nullptr;
    const DungeonModel* dungeonModel = nullptr;
    const CharaMaster* charaMaster = nullptr;
    std::vector<StageInfoModel> master;

    // The tables read; by default the loaded master data.
    struct Tables {
        const DungeonMaster* dungeons = nullptr;
        const DungeonMapMaster* maps = nullptr;
        const DungeonEnemyGroupMaster* enemyGroups = nullptr;
        const CharaMaster* charas = nullptr;
    };
    void SetTables(const Tables& tables) { tables_ = tables; }

    void Initialize() override { singletonReady = true; }
    void Initialize(int dungeonId);
    void SetFloor(int floor);
    void AddFloor() { SetFloor(currentFloor + 1); }
    void SetStartPosition(engine::Vec3 position);
    [[nodiscard]] int GetFloorLot() const;
    [[nodiscard]] int GetWallLot() const;
    [[nodiscard]] int GetEnemyIdLot(bool boss) const;
    [[nodiscard]] const StageInfoModel* GetCurrentInfomation() const { return GetInfomation(currentFloor); }
    [[nodiscard]] const StageInfoModel* GetInfomation(int floor) const;

    // The map size of a floor: a line from minSize on floor 1 to maxSize on the last floor, rounded
    // half to even.
    [[nodiscard]] static int MapSizeFor(const DungeonModel& dungeon, int floor);

    bool singletonReady = false;

private:
    [[nodiscard]] Tables ResolvedTables() const;
    Tables tables_;
};

}  // namespace Client::Game
