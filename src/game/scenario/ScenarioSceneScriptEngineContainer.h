#pragma once

// The story scene's side of the script engine: background pictures, the highlight mask with its
// pointer, the story window with the speaker's name, the choice buttons, the touch blocker and the
// loading mark.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/scripts/ScriptEngineContainer.h"

namespace Client::Game {

class ScenarioSceneScriptEngineContainer : public Framework::ScriptEngineContainer {
public:
    // Window names a Text row may use.
    static constexpr const char* ScenarioWindow = "ScenarioWindow";
    static constexpr const char* SelectWindow = "SelectWindow";
    // Shown after a choice whose branch the player has already read.
    static constexpr const char* ReadMark = "（已读）";

    engine::Handle<engine::SceneObject> bgObject;
    engine::Handle<engine::Image> sheetBg;
    engine::Handle<engine::SceneObject> touchableObject;
    engine::Handle<engine::SceneObject> scenarioWindow;
    engine::Handle<engine::SceneObject> maskObserver;
    engine::Handle<engine::SceneObject> loadingObject;
    engine::Handle<engine::Text> nameText;
    engine::Handle<engine::SceneObject> namePlate;
    engine::Handle<engine::Text> bodyText;
    engine::Handle<engine::SceneObject> nextMark;  // "tap to go on", hidden while a choice waits
    engine::Handle<engine::SceneObject> choiceRoot;
    std::vector<engine::Handle<engine::SceneObject>> choiceButtons;

    void Initialize(Framework::ScriptEngine* engine) override;
    void CreateBg(const std::string& spriteName, const std::string& sheetPath) override;
    void HideBg() override;
    void CreateMaskBg(float x, float y, float w, float h) override;
    void HideMaskBg() override;
    // "ScenarioWindow": arg2 the speaker (none: no name plate), text the words; done at once.
    // "SelectWindow": text the choices split by "|", arg2..arg6 the label each one continues after;
    // done when the player picks one. Any other window is never done.
    void Text(const Framework::ScriptData::Param& row, TextDone done) override;
    void HideText() override;
    void End() override;
    void SetTouchable(bool touchable) override;
    void ShowLoading(bool show) override;

    void OnChoice(int index);

private:
    void HideChoices();
    std::vector<std::string> choiceLabels_;
    TextDone choiceDone_;
    bool hooked_ = false;
};

}  // namespace Client::Game
