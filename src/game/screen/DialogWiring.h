#pragma once

namespace engine {
class Engine;
}

namespace Client::Game {

class GameContext;

namespace Screen {
// Puts the main screen's shared parts into the game context: the scene's message boxes as its dialog
// service, the header (coins fly to it when the balance grows), the sound, input and device services in
// the boot's set-up and the main screen's start, and the footer dialogs' opening and closing.
void Install(GameContext& context);
}  // namespace Screen

// Opens the music list on the dialog layer (the menu's music entry).
void OpenMusicDialog(engine::Engine& engine);

}  // namespace Client::Game
