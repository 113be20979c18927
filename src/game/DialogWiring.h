#pragma once

namespace Client::Game {

// Puts the dialogs, sound, input and device services into the start-up and the main screen.
void WireDialogs();

// Opens the music list on the dialog layer (the menu's music entry).
void OpenMusicDialog();

}  // namespace Client::Game
