#include "game/screen/ResultHooks.h"

#include "engine/core/Log.h"
#include "framework/core/Singleton.h"

namespace Client::Game {

ResultHooks& ResultHooks::Get() { return *Framework::Singleton<ResultHooks>::Instance(); }

bool ResultHooks::ReviewExecute(int count)
{
    auto& execute = Get().reviewExecute;
    return execute ? execute(count) : false;
}

void ResultHooks::ShowInterstitial(std::function<void()> onClosed)
{
    if (auto& show = Get().showInterstitial) {
        show(std::move(onClosed));
        return;
    }
    engine::Log::Info("[ResultHooks] no advert service: no interstitial after the result");
    if (onClosed) onClosed();
}

std::shared_ptr<void> ResultHooks::HoldBusy(const std::string& reason)
{
    auto& hold = Get().holdBusy;
    return hold ? hold(reason) : nullptr;
}

}  // namespace Client::Game
