/*
 * Routes the steps around a result through replaceable functions in one shared object: a function
 * that is set takes the whole call, an empty one falls through to the review dialog or advert
 * service.
 */
#include "game/screen/ResultHooks.h"

#include "engine/core/Log.h"
#include "framework/ads/AdMob.h"
#include "framework/core/Singleton.h"
#include "game/screen/ReviewDialog.h"

namespace Client::Game {

ResultHooks& ResultHooks::Get() { return *Framework::Singleton<ResultHooks>::Instance(); }

bool ResultHooks::ReviewExecute(int count)
{
    if (auto& execute = Get().reviewExecute) return execute(count);
    return ReviewDialog::ExecuteAt(count);
}

// Without a hook or an advert service onClosed runs at once, so the caller's next step still
// comes.
void ResultHooks::ShowInterstitial(std::function<void()> onClosed)
{
    if (auto& show = Get().showInterstitial) {
        show(std::move(onClosed));
        return;
    }
    if (Framework::AdMob::HasInstance()) {
        Framework::AdMob::Instance()->ShowInterstitial(std::move(onClosed), false);
        return;
    }
    engine::Log::Info("[ResultHooks] no advert service: no interstitial after the result");
    if (onClosed) onClosed();
}

std::shared_ptr<void> ResultHooks::HoldBusy(const std::string& reason)
{
    if (auto& hold = Get().holdBusy) return hold(reason);
    return Framework::AdMob::Hold(reason);
}

}  // namespace Client::Game
