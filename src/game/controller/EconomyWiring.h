#pragma once

namespace Client::Game {

// Hooks the card collection, the owned items, the inbox, the wallets, the thumbnails and the login and
// offline bonuses into the boot's one-time set-up and the main screen's start. Call once, before the
// first scene starts; a call while they are hooked in does nothing.
void WireEconomy();

}  // namespace Client::Game
