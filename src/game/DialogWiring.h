#pragma once

namespace Client::Game {

// Puts the dialogs, sound, input and device services into the start-up and the main screen.
void WireDialogs();

}  // namespace Client::Game
