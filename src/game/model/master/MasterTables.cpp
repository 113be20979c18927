/*
 * Connects the game's table classes to the catalog in a single pass. Each registration pairs a
 * table type with the column names that its data must carry, and those names are the texts the row
 * classes bind in their Columns() functions. The lists are plain strings, so renaming a column
 * means changing it both there and here; the compiler does not notice a mismatch.
 */
#include "game/model/master/MasterTables.h"

#include "game/model/master/AreaClearBonusMaster.h"
#include "game/model/master/BattleParamMaster.h"
#include "game/model/master/CharaMaster.h"
#include "game/model/master/DungeonEnemyGroupMaster.h"
#include "game/model/master/DungeonMapMaster.h"
#include "game/model/master/DungeonMaster.h"
#include "game/model/master/EnemyGroupMaster.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/GachaLotMaster.h"
#include "game/model/master/GachaMaster.h"
#include "game/model/master/HogeMaster.h"
#include "game/model/master/ItemMaster.h"
#include "game/model/master/LoginBonusMaster.h"
#include "game/model/master/ProductMaster.h"
#include "game/model/master/RecommendMaster.h"
#include "game/model/master/RemoteConfigMaster.h"
#include "game/model/master/ScriptCommandMaster.h"
#include "game/model/master/ScriptVarMaster.h"
#include "game/model/master/ShopMaster.h"
#include "game/model/master/TalkMaster.h"
#include "game/model/master/TestMaster.h"
#include "game/model/master/TiledCellMaster.h"
#include "game/model/master/TiledDropsMaster.h"
#include "game/model/master/TiledObjectMaster.h"

namespace Client::Game {

// Beside "id", the columns without which a row means nothing: they also tell one table's file from
// another's (the gacha and lot tables share "gachaId").
void RegisterMasterTables(Framework::MasterCatalog& catalog)
{
    catalog.Register<ItemMaster>({"type", "name"});
    catalog.Register<EquipmentMaster>({"rarity"});
    // The window columns set this table apart from the lot table, which has gachaId but no openAt
    // or closeAt; in turn, itemId and lot1 below are absent from the gacha columns.
    catalog.Register<GachaMaster>({"gachaId", "openAt", "closeAt"});
    catalog.Register<GachaLotMaster>({"gachaId", "itemId", "lot1"});
    catalog.Register<ProductMaster>({"productId", "itemId", "count"});
    catalog.Register<ShopMaster>({"shopType", "productId"});
    catalog.Register<LoginBonusMaster>({"bonusId", "day", "productId"});
    // "valueType" is the telling column here: script variables also have "key" and "value", but
    // name their type column "type".
    catalog.Register<RemoteConfigMaster>({"key", "value", "valueType"});
    catalog.Register<AreaClearBonusMaster>({"areaId", "level", "productId"});
    catalog.Register<BattleParamMaster>({"charaType", "hp", "attack"});
    catalog.Register<CharaMaster>({"charaType", "name"});
    catalog.Register<DungeonMaster>({"name", "floorCount"});
    catalog.Register<DungeonEnemyGroupMaster>({"dungeonId", "enemyGroupId"});
    catalog.Register<DungeonMapMaster>({"dungeonId", "tileType"});
    catalog.Register<EnemyGroupMaster>({"groupId", "enemyId"});
    catalog.Register<ScriptCommandMaster>({"command"});
    catalog.Register<ScriptVarMaster>({"key", "type"});
    catalog.Register<TalkMaster>({"state", "talk"});
    catalog.Register<TiledCellMaster>({"cellType"});
    catalog.Register<TiledDropsMaster>({"moveType"});
    catalog.Register<TiledObjectMaster>({"blocktype"});
    catalog.Register<RecommendMaster>({"text"});
    // The last two tables are registered without any columns of their own to tell them apart.
    catalog.Register<TestMaster>();
    catalog.Register<HogeMaster>();
}

}  // namespace Client::Game
