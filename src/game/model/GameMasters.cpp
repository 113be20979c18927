// The game's master table kinds join the frame's catalog.
#include "framework/data/MasterManager.h"
#include "game/model/master/MasterTables.h"

namespace Client::Game {
namespace {
[[maybe_unused]] const bool registered = Framework::MasterManager::AddTableKinds(&RegisterMasterTables);
}
}  // namespace Client::Game
