#pragma once

// The game's table kinds, registered by master name for the master manager.

#include "framework/data/MasterCatalog.h"

namespace Client::Game {

void RegisterMasterTables(Framework::MasterCatalog& catalog);

}  // namespace Client::Game
