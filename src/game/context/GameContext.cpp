// Where the economy rules meet the scenes: the boot's one-time set-up and the main screen's start.
#include "game/context/GameContext.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/core/GameConfig.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "framework/server/UserIdManager.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/ItemInventory.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/controller/LoginBonusController.h"
#include "game/controller/TimeBonusController.h"
#include "game/model/ItemPossession.h"

namespace Client::Game {

GameContext::GameContext(engine::Engine& engine)
    : engine_(engine),
      dialogs_(std::make_unique<LogDialogs>()),
      ads_(std::make_unique<NoAds>()),
      header_(std::make_unique<NoHeaderDisplay>()) {}

// A null argument puts the plain LogDialogs back, so dialogs_ is never empty and dialogs() can
// dereference it without a check. SetAds follows the same rule with NoAds.
void GameContext::SetDialogs(std::unique_ptr<IDialogs> dialogs) {
    dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<LogDialogs>();
}
void GameContext::SetAds(std::unique_ptr<IAds> ads) { ads_ = ads ? std::move(ads) : std::make_unique<NoAds>(); }
// Unlike the two setters above, a null header changes nothing: the one already in place stays.
void GameContext::SetHeader(std::unique_ptr<IHeaderDisplay> header) {
    if (header) header_ = std::move(header);
}

void GameContext::Run(engine::Routine flow) { engine_.world().routines().Start(std::move(flow), nullptr); }

// A GameContext already installed is returned as it is. With nothing installed both casts give
// null, so a plain context is made and there is nothing to take over.
GameContext& GameContext::Of(engine::Engine& engine) {
    auto* installed = engine.context();
    if (auto* game = dynamic_cast<GameContext*>(installed)) return *game;
    auto plain = std::make_unique<GameContext>(engine);
    // The takeover comes before SetContext, while the scene context is still the installed one.
    if (auto* scenes = dynamic_cast<Framework::SceneContext*>(installed)) plain->TakeOver(*scenes);
    // The reference is taken before the move, because plain is null afterwards while the object
    // itself stays where it is.
    auto& made = *plain;
    engine.SetContext(std::move(plain));
    return made;
}

// The hooks below capture the raw pointer ctx. Moving the returned unique_ptr does not move the
// object, so ctx stays valid for as long as the context lives, and the hooks must not be run after
// that. The context is only built here; installing it is left to the caller.
std::unique_ptr<GameContext> MakeGameContext(engine::Engine& engine) {
    auto context = std::make_unique<GameContext>(engine);
    GameContext* ctx = context.get();
    ctx->oneTimeSetUp.push_back([] {
        ItemPossession::Instance()->Initialize();
        ItemInventory::Instance()->Initialize();
    });
    auto& main = ctx->mainScreen;
    main.beforeInit.Connect([] { EquipmentManager::Instance()->Initialize(); }).Release();
    main.initSteps.push_back([ctx] {
        auto* coins = Framework::CoinManager::Instance();
        // The connection is made before the wallet's Initialize further down, so the balance
        // reported by the first read reaches the header. The header is looked up on each change,
        // so one set later is the one that gets told.
        ctx->coinsShown = coins->onChangeValue().Connect([ctx](int value) { ctx->header().ShowCoins(value); });
        ItemThumbnailController::Instance()->Initialize();
        // The wallet reports its balance only when it is first read; a main screen made again (back
        // from another scene) has a new header that must be told the balance itself.
        const bool walletWasReady = coins->initialized;
        coins->Initialize(Framework::GameConfig::BundleId);
        if (walletWasReady) ctx->header().ShowCoins(coins->Coins());
        Framework::GemManager::Instance()->Initialize(Framework::GameConfig::BundleId);
        LoginBonusController::Instance()->Initialize();
        TimeBonusController::Instance()->Initialize();
    });
    // The dialogs are fetched when the check runs, so dialogs set after this point are the ones
    // used.
    main.loginBonus = [ctx](std::function<void()> onComplete) {
        LoginBonusController::Instance()->Check(ctx->dialogs(), std::move(onComplete));
    };
    main.timeBonus = [ctx](std::function<void()> onComplete) {
        TimeBonusController::Instance()->Check(ctx->dialogs(), std::move(onComplete));
    };
    // The gem wallet learns the installation's user id.
    auto* gems = Framework::GemManager::Instance();
    // A provider set earlier is kept. The user id is read when the provider is called, not here.
    if (!gems->userIdProvider) gems->userIdProvider = [] { return Framework::UserIdManager::Instance()->userId; };
    return context;
}

}  // namespace Client::Game
