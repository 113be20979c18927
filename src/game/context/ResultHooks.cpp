/*
 * Sends each request of the draw result view through the matching door of the engine's context,
 * and falls back when that door is empty. The review then reports false, while the two advert
 * calls turn to AdMob.
 */
#include "game/context/ResultHooks.h"

#include "engine/core/Log.h"
#include "framework/ads/AdMob.h"
#include "game/context/GameContext.h"

namespace Client::Game {

namespace {
// Without an engine this gives a static set of empty doors, so the returned reference outlives the
// call and callers take their fallbacks.
const ResultHooks& Doors(engine::Engine* engine) {
    static const ResultHooks none;
    return engine ? GameContext::Of(*engine).result : none;
}
}  // namespace

bool ResultHooks::ReviewExecute(engine::Engine* engine, int count) {
    if (auto& execute = Doors(engine).reviewExecute) return execute(count);
    return false;
}

void ResultHooks::ShowInterstitial(engine::Engine* engine, std::function<void()> onClosed) {
    if (auto& show = Doors(engine).showInterstitial) {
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

std::shared_ptr<void> ResultHooks::HoldBusy(engine::Engine* engine, const std::string& reason) {
    if (auto& hold = Doors(engine).holdBusy) return hold(reason);
    return Framework::AdMob::Hold(reason);
}

}  // namespace Client::Game
