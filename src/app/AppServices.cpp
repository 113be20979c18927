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
#include "game/ads/AdsWiring.h"
#include "game/context/GameContext.h"
#include "game/debug/DebugWiring.h"
#include "game/gacha/GachaWiring.h"
#include "game/inbox/InboxWiring.h"
#include "game/members/MembersWiring.h"
#include "game/menu/MenuWiring.h"
#include "game/ranking/RankingWiring.h"
#include "game/review/ReviewDialog.h"
#include "game/review/ReviewWiring.h"
#include "game/screen/DialogWiring.h"
#include "game/shop/ShopWiring.h"

namespace lumirose {

void InstallServices(engine::Engine& engine) {
    engine::sdk::InstallAll(engine);
    namespace Game = Client::Game;
    auto context = Game::MakeGameContext(engine);
    // Each feature brings its part into the context; the shared screen parts first.
    Game::Screen::Install(*context);
    Game::Ads::Install(*context);
    Game::Debug::Install(*context);
    Game::Gacha::Install(*context);
    Game::Members::Install(*context);
    Game::Review::Install(*context);
    Game::Shop::Install(*context);
    Game::Inbox::Install(*context);
    Game::Menu::Install(*context);
    // Where two features meet: the store-review prompt follows the remote settings' switch.
    context->hooks += Game::ReviewSwitch::OnChanged([](bool active) { Game::ReviewDialog::FollowSwitch(active); });
    auto& game = *context;
    engine.SetContext(std::move(context));
    Game::Ranking::Install(game);
    if (auto* window = dynamic_cast<engine::WindowRenderer*>(engine.renderer()))
        if (auto icon = engine::Resources::LoadTexture("Sprites/UI/appIcon")) window->SetIcon(*icon);
}

void InstallScriptCommands(engine::Engine& engine, engine::ScriptRunner& runner) {
    engine::sdk::InstallScriptCommands(engine, runner);
    for (const auto& add : Client::Game::GameContext::Of(engine).scriptCommands) add(runner);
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
    // A dump only looks: a damaged save stays exactly where and as it is, for the game (or a person) to deal with.
    engine::PrefStore store(file, engine::PrefStore::Mode::ReadOnly);
    ::close(fd);
    if (!store.damage().empty()) {
        std::cerr << "lumirose: the saved data " << file.string() << " cannot be read (" << store.damage()
                  << "); it was left untouched\n";
        return 1;
    }
    std::cout << store.DumpJson() << "\n";
    return 0;
}

}  // namespace lumirose
