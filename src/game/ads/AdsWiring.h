#pragma once

#include <functional>

#include "engine/core/Signal.h"

namespace Client::Game {

class GameContext;

namespace Ads {
// Brings the advert controller, analytics and the remote settings into the game context: the boot's
// analytics stage (and the remote settings after it), the advert controller in the one-time set-up,
// the rewarded video and analytics event the economy rules ask the context for, and the script
// commands for end-to-end runs:
//   debug-open | debug-close     open or close the scene's debug menu
//   debug-press NAME             press the menu entry captioned NAME
//   expect-interval SECONDS      the interstitial interval in force
//   expect-review on|off         the review prompt's remote switch
void Install(GameContext& context);
}  // namespace Ads

// What the boot does when remote configuration is ready: switches the review prompt and sets the
// interstitial interval from the remote settings.
void ApplyRemoteSettings();

// Starts remote configuration over the rows of the remote-configuration table (none when the table
// is missing); onReady runs after ApplyRemoteSettings.
void StartRemoteConfig(std::function<void()> onReady = {});

// The store-review prompt's switch, set once per start from the remote setting "show_review_dialog".
// The review prompt reads it before it asks; on until the remote settings say otherwise.
struct ReviewSwitch {
    [[nodiscard]] static bool Active();
    static void SetActive(bool active);
    // Tells listener of every change while the connection lives (the review prompt follows it).
    [[nodiscard]] static engine::Connection OnChanged(std::function<void(bool)> listener);
};

}  // namespace Client::Game
