#pragma once

namespace engine {
class Engine;
}

namespace Client::Game {

class GameContext;

// Puts the scene's message boxes, sound, input and device services into the game context: its dialog
// service, the header (coins fly to it when the balance grows), the boot's set-up and the main screen's start.
void AddDialogServices(GameContext& context, engine::Engine& engine);

// Opens the music list on the dialog layer (the menu's music entry).
void OpenMusicDialog(engine::Engine& engine);

}  // namespace Client::Game
