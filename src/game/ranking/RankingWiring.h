#pragma once

namespace Client::Game {

// Gives the ranking its game data: the card ids rival groups of the local board are drawn from, and
// the highest group power, which the rivals spread up to.
void WireRanking();

}  // namespace Client::Game
