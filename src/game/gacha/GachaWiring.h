#pragma once

namespace Client::Game {

class GameContext;

namespace Gacha {
// Brings the gacha screen's services into the game context: the gem text of the header, the engine's
// house rewarded video while no advert service has taken the slot, and the script commands for
// end-to-end runs:
//   set-coins N                  sets the coin balance
//   expect-coins N | MIN..MAX    the coin balance
//   expect-owned TOTAL [GACHA]   owned idol copies in all, each card in that gacha's pool
//   expect-result N              the result view holds N cards and has finished
//   expect-pref KEY N            a saved whole number
void Install(GameContext& context);
}  // namespace Gacha

}  // namespace Client::Game
