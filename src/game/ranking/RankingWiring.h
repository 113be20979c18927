#pragma once

namespace Client::Game {

class GameContext;

namespace Ranking {
// Gives the ranking its game data: the card ids rival groups of the local board are drawn from, and
// the highest group power, which the rivals spread up to.
void Install(GameContext& context);
}  // namespace Ranking

}  // namespace Client::Game
