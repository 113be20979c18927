#pragma once

// The doors from the draw result view to the store review prompt, the interstitial advert and the
// advert controller's busy gate, held by the game context (GameContext::result). The review feature
// fills its door when it is installed (Review::Install); left empty, no review prompt follows a draw.
// The advert doors left empty go to the AdMob controller when one is running (without one no
// interstitial is shown and the view goes on at once). Tests set the doors of the
// context they build to watch the calls.

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace Client::Game {

struct ResultHooks {
    // The review prompt's Execute(count): true (and the prompt started) when count is one of its
    // timing values and the prompt is on.
    std::function<bool(int count)> reviewExecute;
    // Shows an interstitial (not forced); onClosed runs once it has closed, or at once when none is
    // shown. A call while one is already on screen is ignored by the advert service.
    std::function<void(std::function<void()> onClosed)> showInterstitial;
    // Keeps adverts the game starts on its own off the screen while the token lives.
    std::function<std::shared_ptr<void>(const std::string& reason)> holdBusy;

    // Through the doors of the context on the given engine (the game's own services when there is none).
    [[nodiscard]] static bool ReviewExecute(engine::Engine* engine, int count);
    static void ShowInterstitial(engine::Engine* engine, std::function<void()> onClosed);
    [[nodiscard]] static std::shared_ptr<void> HoldBusy(engine::Engine* engine, const std::string& reason);
};

}  // namespace Client::Game
