#pragma once

// The developer entries every scene shares: close, wipe the saved data, show the log window.

#include "framework/debug/DebugMenuBase.h"

namespace Client::Framework {

class CommonSceneDebug : public DebugMenuBase {
public:
    void SetupDebugMenu() override;
    void _ToggleBGM();
    // Deletes every saved preference and the cached master data (in the engine's data folder); the game
    // in memory stays until restart.
    static void SaveClear(const engine::Engine* engine);
};

}  // namespace Client::Framework
