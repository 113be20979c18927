#pragma once

namespace Client::Game {

class GameContext;

namespace Review {
// Opens the draw result's door to the store-review prompt (after a draw whose count is one of the
// prompt's timing values, the scene's ReviewDialog asks when its switch is on), and lets the rating
// prompt (EvaluateController) check whether to ask each time the main screen is idle.
void Install(GameContext& context);
}  // namespace Review

}  // namespace Client::Game
