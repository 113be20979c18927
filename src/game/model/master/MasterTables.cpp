/*
 * Registers the game's master table types with a catalog in one place. The catalog receives only
 * types, and a table class such as ItemMaster brings its own name and row type with it.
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

// A new table needs both its header above and a line here, since Register is given the class
// itself as a template argument.
void RegisterMasterTables(Framework::MasterCatalog& catalog) {
    // ItemPossession fetches this table and reports the idol collection as incomplete while it has
    // none.
    catalog.Register<ItemMaster>();
    // Its row ids are item ids, so its rows pair with the idol rows of ItemMaster.
    catalog.Register<EquipmentMaster>();
    catalog.Register<GachaMaster>();
    // Rows are chosen by gachaId, the same column that GachaMaster searches.
    catalog.Register<GachaLotMaster>();
    catalog.Register<ProductMaster>();
    catalog.Register<ShopMaster>();
    catalog.Register<LoginBonusMaster>();
    catalog.Register<RemoteConfigMaster>();
    catalog.Register<AreaClearBonusMaster>();
    catalog.Register<BattleParamMaster>();
    catalog.Register<CharaMaster>();
    catalog.Register<DungeonMaster>();
    // This table and the next choose rows by their dungeonId column, not by row id.
    catalog.Register<DungeonEnemyGroupMaster>();
    catalog.Register<DungeonMapMaster>();
    catalog.Register<EnemyGroupMaster>();
    catalog.Register<ScriptCommandMaster>();
    catalog.Register<ScriptVarMaster>();
    catalog.Register<TalkMaster>();
    catalog.Register<TiledCellMaster>();
    catalog.Register<TiledDropsMaster>();
    catalog.Register<TiledObjectMaster>();
    catalog.Register<RecommendMaster>();
    catalog.Register<TestMaster>();
    catalog.Register<HogeMaster>();
}

}  // namespace Client::Game
