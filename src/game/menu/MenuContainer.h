#pragma once
// The settings panel: volumes, vibration on/off and strength, the feedback form and the developer reset.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

class MenuContainer : public Framework::SystemBehaviour {
public:
    enum class ButtonType {
        DebugReset = 0,
        Cancel = 1,
        BGM = 2,
        SE = 3,
        Vibration = 4,
        Language = 5,
        Report = 6,
        RemoveAds = 7,
        Restore = 8,
        HitDispOFF = 9
    };
    std::function<void()> onClickMenuButton = [] {};
    std::function<void(int)> onClicked = [](int) {};
    engine::Handle<engine::SceneObject> gameCanvas;
    engine::Handle<engine::SceneObject> menuRoot;
    engine::Handle<engine::Text> userIdText;
    engine::Handle<engine::Text> versionText;
    std::vector<engine::Handle<engine::Text>> buttonList;

    void Awake() override;
    void OnMenuButton();
    void OnClick(int index);
    [[nodiscard]] bool IsActive() const;

    // The panel's feedback form (three prefilled values; "none" for a missing user id).
    [[nodiscard]] static std::string ReportURL(const std::string& version, const std::string& userId);

private:
    void Write(ButtonType type, const std::string& text);
    void Refresh();
};

}  // namespace Client::Game
