#include "app/AppServices.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <iostream>

#include "engine/Engine.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/resources/Resources.h"
#include "engine/sdk/Sdk.h"
#include "engine/store/PrefStore.h"
#include "engine/tween/TweenManager.h"
#include "game/DialogWiring.h"
#include "game/RankingWiring.h"
#include "game/controller/EconomyWiring.h"

namespace lumirose {

void InstallServices(engine::Engine& engine) {
    engine::TweenManager::Install(engine);
    engine::sdk::InstallAll(engine);
    Client::Game::WireEconomy();
    Client::Game::WireDialogs();
    Client::Game::WireRanking();
    if (auto* window = dynamic_cast<engine::WindowRenderer*>(engine.renderer()))
        if (auto icon = engine::Resources::LoadTexture("Sprites/UI/appIcon")) window->SetIcon(*icon);
}

void InstallScriptCommands(engine::Engine& engine, engine::ScriptRunner& runner) {
    engine::sdk::InstallScriptCommands(engine, runner);
}

int DumpPrefs(const std::filesystem::path& dataDir) {
    auto file = dataDir / "prefs.sqlite3";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        std::cout << "[]\n";
        return 0;
    }
    // Reading the save while the game writes it could find it locked and set it aside; wait for the game to close.
    int fd = ::open((dataDir / ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        std::cerr << "lumirose: the game is running with " << dataDir << "; close it to read its saved data\n";
        return 1;
    }
    engine::PrefStore store(file);
    std::cout << store.DumpJson() << "\n";
    ::close(fd);
    return 0;
}

}  // namespace lumirose
