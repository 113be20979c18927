#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace Client::Game {

// The player's account entries: display name, device transfer and save file. The ranking tab reaches
// them through its name and account buttons; the menu calls the same functions. Each asks through the
// dialogs of the game context installed on the engine it is given.

// "请输入玩家名称…" prefilled with the saved name. A valid name is saved and goes on the next posted
// record; a wrong one says why and asks again. `onDone` runs once the prompt is closed either way.
// From the menu the title leaves out its pointer to the menu.
enum class NamePromptFrom { Ranking, Menu };
void OpenDisplayNamePrompt(engine::Engine& engine, std::function<void()> onDone = {},
                           NamePromptFrom from = NamePromptFrom::Ranking);

// Old device: after a confirmation, asks the server for a one-time password and shows it.
void OpenTransferPasswordCreation(engine::Engine& engine);
// New device: asks for the password and redeems it; the id and gems take effect at the next start.
void OpenTransferPasswordInput(engine::Engine& engine);

// The save file in the engine's data folder (the working folder without an engine), written and read whole.
[[nodiscard]] std::filesystem::path SaveArchivePath(const engine::Engine* engine);
void ExportSaveFile(engine::Engine& engine);
// Asks first; only a whole save is taken, after the current one is kept in the backup file. The
// imported save is what the next start loads.
void ImportSaveFile(engine::Engine& engine);
// The save as it was before the last import, kept beside the save file.
[[nodiscard]] std::filesystem::path SaveBackupPath(const engine::Engine* engine);
// Asks first; puts the backup back as the save of the next start.
void RestoreSaveBackup(engine::Engine& engine);

// The small panel listing the transfer and save entries.
void OpenAccountPanel(engine::Engine& engine);

// The folder as a player reads it: the home folder written as "~".
[[nodiscard]] std::string ShortFolder(const std::filesystem::path& folder);
// An address as the menu shows it: without its query, cut to a line.
[[nodiscard]] std::string ShownAddress(const std::string& url);
// Open an address in the browser, or a folder in the file manager, and then say in an OK dialog
// titled `title` what was opened, or that nothing could open it and where to find it.
void OpenAddressAndTell(engine::Engine& engine, const std::string& title, const std::string& url);
void OpenFolderAndTell(engine::Engine& engine, const std::string& title, const std::filesystem::path& folder);

// The shared loading indicator of the screen, shown while any load holds it.
void SetLoading(bool shown);

}  // namespace Client::Game
