/*
 * Restores one dungeon's saved progress and derives from it what a floor needs. Initialize(int)
 * sets the dungeon id, reads the floor and start, loads the dungeon row and the picture weights,
 * and ends in SetFloor, which works out the map size, enemy group and enemy list from dungeonModel
 * and charaMaster. The lot methods then draw from those lists. Floor and start changes are written
 * to PlayerPrefsEx at once under per-dungeon keys, so the dungeon id has to be set before them.
 */
#include "game/dungeon/StageInfoManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/core/AMath.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/MasterManager.h"

namespace Client::Game {
namespace {

// The floor and start are positions on a map, so anything beyond this is damaged data.
constexpr int MaxSavedValue = 1 << 20;

// A missing key and an out-of-range value both come back as 0, which Initialize takes as "nothing
// saved".
int ReadSaved(const std::string& key) {
    const int v = Framework::PlayerPrefsEx::GetInt(key, 0);
    if (v < 0 || v > MaxSavedValue) {
        engine::Log::Warning("StageInfoManager: the saved " + key + " = " + std::to_string(v) +
                             " is out of range; read as 0");
        return 0;
    }
    return v;
}

}  // namespace

const char* StageInfoManager::Key(SaveKey key) {
    switch (key) {
        case SaveKey::CurrentFloorIndex:
            return "CurrentFloorIndex";
        case SaveKey::StartPositionX:
            return "StartPositionX";
        case SaveKey::StartPositionY:
            return "StartPositionY";
    }
    return "";
}

StageInfoManager::Tables StageInfoManager::ResolvedTables() const {
    // Works on a copy, so a table left null in tables_ is looked up again at each call, while one
    // given through SetTables is kept.
    Tables t = tables_;
    if (!t.dungeons) t.dungeons = Framework::MasterManager::Get<DungeonMaster>();
    if (!t.maps) t.maps = Framework::MasterManager::Get<DungeonMapMaster>();
    if (!t.enemyGroups) t.enemyGroups = Framework::MasterManager::Get<DungeonEnemyGroupMaster>();
    if (!t.charas) t.charas = Framework::MasterManager::Get<CharaMaster>();
    return t;
}

void StageInfoManager::Initialize(int dungeonId) {
    Initialize();
    // SavedKey ends in this id, so it is set before the first read: dungeon 3 uses
    // "CurrentFloorIndex3" after savePrefix.
    currentDungeonId = dungeonId;
    const Tables t = ResolvedTables();

    int floor = ReadSaved(SavedKey(SaveKey::CurrentFloorIndex));
    if (floor == 0) {
        floor = 1;
        Framework::PlayerPrefsEx::SetInt(SavedKey(SaveKey::CurrentFloorIndex), floor);
    }
    currentFloor = floor;
    const int sx = ReadSaved(SavedKey(SaveKey::StartPositionX));
    const int sy = ReadSaved(SavedKey(SaveKey::StartPositionY));
    // One zero coordinate discards both: a saved (5, 0) starts at (1, 1), which SetStartPosition
    // also writes back.
    if (sx == 0 || sy == 0)
        SetStartPosition({1, 1, 0});
    else
        startPosition = {static_cast<float>(sx), static_cast<float>(sy), 0};

    dungeonModel = t.dungeons ? t.dungeons->Get(dungeonId) : nullptr;
    if (!dungeonModel)
        engine::Log::Error("StageInfoManager: dungeon " + std::to_string(dungeonId) + " is not in DungeonMaster");

    auto fill = [&](DungeonMapModel::TileType type, std::map<int, std::string>& names, std::vector<int>& lots) {
        names.clear();
        lots.clear();
        // Entry 0 is a blank name with weight 0, so the lists are not empty even without a map
        // table. The first row then gets key 1 and lots[1], which keeps names and weights on the
        // same index.
        names[0] = "";
        lots.push_back(0);
        if (!t.maps) return;
        for (const DungeonMapModel* row : t.maps->GetList(dungeonId, type)) {
            names[static_cast<int>(lots.size())] = row->name;
            lots.push_back(row->lot);
        }
    };
    fill(DungeonMapModel::TileType::Ground, dungeonFloorSpriteNameDict, dungeonFloorSpriteLotList);
    fill(DungeonMapModel::TileType::Wall, dungeonWallSpriteNameDict, dungeonWallSpriteLotList);
    for (const auto& [index, name] : dungeonWallSpriteNameDict)
        engine::Log::Debug("[" + std::to_string(index) + "] = " + name);

    charaMaster = t.charas;
    SetFloor(currentFloor);
}

int StageInfoManager::MapSizeFor(const DungeonModel& dungeon, int floor) {
    // A floorCount of 0 or less is treated as 100 floors here.
    const float last = dungeon.floorCount <= 0 ? 100.0f : static_cast<float>(dungeon.floorCount);
    // A dungeon of one floor has no line to follow: its only floor takes minSize.
    if (last == 1.0f) return dungeon.minSize;
    const float size =
        Framework::AMath::Liner(static_cast<float>(floor), 1.0f, last, static_cast<float>(dungeon.minSize),
                                static_cast<float>(dungeon.maxSize));
    return static_cast<int>(std::nearbyint(size));
}

void StageInfoManager::SetFloor(int floor) {
    currentFloor = floor;
    Framework::PlayerPrefsEx::SetInt(SavedKey(SaveKey::CurrentFloorIndex), floor);
    goalFloor = dungeonModel ? dungeonModel->floorCount : 0;
    currentMapSize = dungeonModel ? MapSizeFor(*dungeonModel, floor) : FallbackMapSize;

    const Tables t = ResolvedTables();
    currentDungeonEnemyGroupModel = t.enemyGroups ? t.enemyGroups->Get(currentDungeonId, floor) : nullptr;

    std::vector<const CharaModel*> pool;
    if (charaMaster)
        for (const CharaModel* row : charaMaster->allList())
            if (row->GetCharaType() == CharaModel::CharaType::Enemy) pool.push_back(row);
    enemyCharaList.clear();
    if (pool.empty()) return;
    if (floor <= 1) {
        enemyCharaList.push_back(pool.front());
        return;
    }
    const std::size_t from = static_cast<std::size_t>(floor);
    // Floor 2 takes pool[2] to pool[6]; floor 11, where (11 - 1) % 10 is 0, takes a sixth, so
    // pool[11] to pool[16]. The window shrinks at the end of the pool and is empty past it.
    const std::size_t count = (floor - 1) % 10 == 0 ? 6 : 5;
    for (std::size_t i = from; i < pool.size() && i < from + count; ++i) enemyCharaList.push_back(pool[i]);
}

void StageInfoManager::SetStartPosition(engine::Vec3 position) {
    startPosition = position;
    // The saved copy drops the fractions and z; startPosition keeps them until the next
    // Initialize(int).
    Framework::PlayerPrefsEx::SetInt(SavedKey(SaveKey::StartPositionX), static_cast<int>(position.x));
    Framework::PlayerPrefsEx::SetInt(SavedKey(SaveKey::StartPositionY), static_cast<int>(position.y));
}

// A negative result from Lots becomes 0, the entry with the blank name.
int StageInfoManager::GetFloorLot() const { return std::max(0, Framework::AMath::Lots(dungeonFloorSpriteLotList)); }

int StageInfoManager::GetWallLot() const { return std::max(0, Framework::AMath::Lots(dungeonWallSpriteLotList)); }

int StageInfoManager::GetEnemyIdLot(bool boss) const {
    if (enemyCharaList.empty()) return 0;
    if (boss) return enemyCharaList.back()->id;
    std::vector<int> lots;
    const int n = static_cast<int>(enemyCharaList.size());
    // Earlier enemies weigh more: five enemies get 50, 40, 30, 20 and 10. The last one, returned
    // outright for a boss, has the smallest weight.
    for (int i = 0; i < n; ++i) lots.push_back(10 * (n - i));
    const int at = Framework::AMath::Lots(lots);
    return enemyCharaList[static_cast<std::size_t>(at < 0 ? 0 : at)]->id;
}

const StageInfoModel* StageInfoManager::GetInfomation(int floor) const {
    for (const auto& m : master)
        if (m.floor == floor) return &m;
    return nullptr;
}

LUMIROSE_COMPONENT(StageInfoManager, "StageInfoManager") {
    t.base<Framework::SystemBehaviour>();
    t.field("savePrefix", &StageInfoManager::savePrefix);
}

}  // namespace Client::Game
