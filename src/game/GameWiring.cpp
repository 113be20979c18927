// Where the economy rules meet the scenes: the boot's one-time set-up and the main screen's start.
#include "engine/core/Log.h"
#include "framework/core/GameConfig.h"
#include "framework/scene/SceneBase.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/controller/EconomyWiring.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/GameDialogs.h"
#include "game/controller/ItemInventory.h"
#include "game/controller/ItemPossession.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/controller/LoginBonusController.h"
#include "game/controller/TimeBonusController.h"
#include "game/scene/MainScene.h"
#include "game/screen/HeaderContainer.h"
#include "engine/core/World.h"
#include "framework/server/UserIdManager.h"

namespace Client::Game {
namespace {

// Message boxes go to the main screen's dialog service once there is one.
void RouteDialogsToMainScene()
{
    auto& dialogs = GameDialogs::Get();
    // A handler that is already set stays, so calling this again changes nothing.
    if (dialogs.showOkDialog) return;
    dialogs.showOkDialog = [](const std::string& title, const std::string& message, std::function<void()> onClicked) {
        // The hook is read at each message rather than captured, so a dialog service installed
        // later is used from the next message on.
        if (auto& show = MainScene::hooks().okDialog) {
            show(title, message, std::move(onClicked));
            return;
        }
        // With no dialog service the message goes to the log and onClicked runs at once; a caller
        // that waits for the confirmation would otherwise never go on.
        engine::Log::Info("[OkDialog] " + title + " : " + message);
        if (onClicked) onClicked();
    };
}

void InitializeEconomyOnMainScreen()
{
    auto* coins = Framework::CoinManager::Instance();
    // Set before Initialize below, so that a change reported while the wallet starts up can
    // already reach the header.
    coins->onChangeValueFunction = [](int value) { GameHud::ShowCoins(value); };
    ItemThumbnailController::Instance()->Initialize();
    coins->Initialize(Framework::GameConfig::BundleId);
    Framework::GemManager::Instance()->Initialize(Framework::GameConfig::BundleId);
    LoginBonusController::Instance()->Initialize();
    TimeBonusController::Instance()->Initialize();
}

}  // namespace

void WireEconomy()
{
    // The one-time set-up has its own flag, apart from the hook check further down. If the hooks
    // were ever cleared, they would be wired again without queuing this set-up a second time.
    static bool setUpAdded = false;
    if (!setUpAdded) {
        setUpAdded = true;
        Framework::SceneBase::AddOneTimeSetUp([] {
            ItemPossession::Instance()->Initialize();
            ItemInventory::Instance()->Initialize();
        });
    }

    auto& hooks = MainScene::hooks();
    // loginBonus doubles as the mark that wiring is done. It has to be set in the same pass as the
    // steps around it, or a second call would wrap beforeInit again and add the economy step
    // twice.
    if (hooks.loginBonus) return;  // already wired
    // The earlier hook is copied into the new one and runs first, so wiring done by others is kept
    // whatever the order of the calls.
    hooks.beforeInit = [previous = hooks.beforeInit] {
        if (previous) previous();
        EquipmentManager::Instance()->Initialize();
    };
    hooks.initSteps.push_back(&InitializeEconomyOnMainScreen);
    hooks.loginBonus = [](std::function<void()> onComplete) { LoginBonusController::Instance()->Check(std::move(onComplete)); };
    hooks.timeBonus = [](std::function<void()> onComplete) { TimeBonusController::Instance()->Check(std::move(onComplete)); };
    RouteDialogsToMainScene();
    // The header shows the coin wallet; the gem wallet learns the installation's user id.
    if (!GameHud::Get().showCoins) {
        GameHud::Get().showCoins = [](int coins) {
            // World and header are looked up at each update because a scene change can replace
            // them; with either one absent the update is dropped.
            if (auto* world = engine::World::Current())
                if (auto* header = world->FindObjectOfType<HeaderContainer>(true)) header->SetCoins(coins);
        };
    }
    auto* gems = Framework::GemManager::Instance();
    // The provider reads the user id when the gem wallet asks for it, not while the wiring runs.
    if (!gems->userIdProvider) gems->userIdProvider = [] { return Framework::UserIdManager::Instance()->userId; };
}

}  // namespace Client::Game
