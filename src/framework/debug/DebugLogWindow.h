#pragma once

// The scene's log window: the latest lines of the game's log, shown over the screen on request.

#include <deque>
#include <string>

#include "framework/core/Singleton.h"

namespace Client::Framework {

class DebugLogWindow : public SceneSingleton<DebugLogWindow> {
public:
    static constexpr int lineCount = 35;
    static constexpr int fontSize = 16;

    void Initialize() override;
    void OnDestroy() override;

    void Log(const std::string& msg);
    void SetActive(bool active) override;
    [[nodiscard]] bool activeSelf() const { return _disp; }
    [[nodiscard]] const std::deque<std::string>& logMsg() const { return logMsg_; }
    // Draws the window when shown (called from the debug menu's layer).
    void Draw();

private:
    bool _disp = false;
    bool listening_ = false;
    int listener_ = 0;
    std::deque<std::string> logMsg_;
};

}  // namespace Client::Framework
