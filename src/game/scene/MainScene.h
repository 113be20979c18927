#pragma once
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "framework/scene/SceneBase.h"
#include "framework/scene/SceneFSM.h"
#include "game/context/GameContext.h"

namespace engine {
class Selectable;
}

namespace Client::Game {

class MainScene;

// The main screen's start: wallets, thumbnails, preloads, then the welcome text and the bonuses.
class SceneInit : public Framework::FSMState<MainScene> {
public:
    void OnStart(std::any param) override;

private:
    engine::Routine Flow();
};

// The main screen at rest: fades in, then checks the offline bonus once per whole second.
class SceneIdle : public Framework::FSMState<MainScene> {
public:
    void OnStart(std::any param) override;
    void OnUpdate() override;
    int beforeCheckTime = 0;
};

// Root of "DungeonScene": header, footer tabs and their dialogs.
class MainScene : public Framework::SceneBase {
public:
    enum class State { Init = 0, Idle = 1 };

    engine::Handle<engine::SceneObject> headerContainer;
    engine::Handle<engine::SceneObject> footerContainer;
    // Members (0), gacha (1) and ranking (2) dialogs, set in the scene data.
    std::vector<engine::Handle<engine::SceneObject>> footerDialogList;

    void Initialize() override;
    void OnUpdate() override;
    void OnClickFooterButton(int index);
    // What a controller's Start (the menu button) and L1 and R1 (the tab before and after) press.
    [[nodiscard]] engine::Selectable* PadShortcut(engine::PadButton button) const;

    [[nodiscard]] Framework::SceneFSMController<MainScene>* fsm() const { return fsmController.get(); }
    [[nodiscard]] int currentDialogIndex() const { return currentDialogIndex_; }

    // The game's services (a plain context when the game installed none: logged dialogs, no bonuses).
    [[nodiscard]] GameContext& game() const;

private:
    friend class SceneInit;
    std::unique_ptr<Framework::SceneFSMController<MainScene>> fsmController;
    engine::Handle<engine::SceneObject> currentDialog;
    int currentDialogIndex_ = -1;
};

}  // namespace Client::Game
