/*
 * Ties the name "Shop", which SideButtons::OpenShop asks for, to the ShopDialog object.
 */
#include "game/shop/ShopWiring.h"

#include "game/context/GameContext.h"

namespace Client::Game {

void Shop::Install(GameContext& context) { context.sideDialogs.Register("Shop", {"ShopDialog", {}}); }

}  // namespace Client::Game
