/*
 * Adds the "Inbox" side-dialog entry, which names InventoryDialog and an empty second part.
 */
#include "game/inbox/InboxWiring.h"

#include "game/context/GameContext.h"

namespace Client::Game {

void Inbox::Install(GameContext& context) { context.sideDialogs.Register("Inbox", {"InventoryDialog", {}}); }

}  // namespace Client::Game
