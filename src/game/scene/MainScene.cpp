/*
 * Runs the main screen: its footer tabs, its controller shortcuts and its two states, Init and
 * Idle. Initialize wires the callbacks and enters Init, whose Flow goes through the start steps
 * one after another and then changes to Idle. Idle fades the scene in, runs the idle steps and
 * keeps asking for the offline bonus. Other code joins in through the hooks of
 * GameContext::mainScreen; where a dialog or tab hook is empty, the scene does the plain thing
 * itself.
 */
#include "game/scene/MainScene.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/ResourceManager.h"
#include "framework/data/MasterManager.h"
#include "framework/scene/SceneManager.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/ButtonLooks.h"
#include "game/screen/FooterContainer.h"

namespace Client::Game {

GameContext& MainScene::game() const {
    // The engine the scene runs in; a scene object outside any world falls back on the running one.
    auto* running = this->engine();
    if (!running) running = engine::Engine::Current();
    return GameContext::Of(*running);
}

void MainScene::Initialize() {
    engine::Log::Info("DungeonScene.Initalize");
    // Listeners run before any of the wiring below, so the footer callback and the states are not
    // set up yet.
    game().mainScreen.beforeInit.Emit();
    if (auto* footer = footerContainer.get())
        if (auto* tabs = footer->GetComponent<FooterContainer>())
            tabs->onClickButton = [this](int index) { OnClickFooterButton(index); };
    // Empty entries and objects without an AnimationDialog are passed over.
    for (auto& entry : footerDialogList)
        if (auto* tab = entry.get() ? entry->GetComponent<Framework::AnimationDialog>() : nullptr) tab->rootTab = true;
    // The event system may keep this callback after the scene is gone; through the handle it then
    // answers null.
    if (auto* events = engine::EventSystem::Current())
        events->padShortcut = [self = handleAs<MainScene>()](engine::PadButton b) -> engine::Selectable* {
            auto* scene = self.get();
            return scene ? scene->PadShortcut(b) : nullptr;
        };
    fsmController = std::make_unique<Framework::SceneFSMController<MainScene>>(this);
    // States are found by name, so both must be registered before the first ChangeState, and the
    // names must match those used in Flow.
    fsmController->RegisterState("Init", std::make_unique<SceneInit>());
    fsmController->RegisterState("Idle", std::make_unique<SceneIdle>());
    fsmController->ChangeState("Init");
}

void MainScene::OnUpdate() {
    if (fsmController) fsmController->OnUpdate();
}

void MainScene::OnClickFooterButton(int index) {
    engine::Log::Info("index:" + std::to_string(index));
    // The open dialog closes first, even when its own tab is pressed again or the new index has no
    // dialog. An index of -1 therefore just closes what is open.
    if (auto* open = currentDialog.get()) {
        if (auto& close = game().mainScreen.closeDialog)
            close(open);
        else
            open->SetActive(false);
    }
    // Cleared before the range test, so an early return leaves no handle to the closed dialog.
    currentDialog.reset();
    currentDialogIndex_ = index;
    if (index < 0 || index >= static_cast<int>(footerDialogList.size())) return;
    auto* dialog = footerDialogList[static_cast<size_t>(index)].get();
    if (!dialog) return;
    currentDialog = dialog->handle();
    if (auto& show = game().mainScreen.showDialog)
        show(dialog, [] {});
    else
        dialog->SetActive(true);
}

// Only finds what the button stands for; nothing is pressed here. Other buttons, and missing
// objects, give null.
engine::Selectable* MainScene::PadShortcut(engine::PadButton button) const {
    auto selectableAt = [](engine::SceneObject* o) { return o ? o->GetComponent<engine::Selectable>() : nullptr; };
    if (button == engine::PadButton::Start)
        return selectableAt(headerContainer.get() ? headerContainer->Find("Buttons/MenuButton") : nullptr);
    if (button != engine::PadButton::L1 && button != engine::PadButton::R1) return nullptr;
    auto* footer = footerContainer.get();
    auto* tabs = footer ? footer->GetComponent<FooterContainer>() : nullptr;
    if (!tabs || tabs->_tabButtonList.empty()) return nullptr;
    // The tab before or after the one open, round the ends.
    const int n = static_cast<int>(tabs->_tabButtonList.size());
    const int step = button == engine::PadButton::L1 ? -1 : 1;
    // Adding n keeps the remainder from going negative: with 3 tabs and the first open, L1 gives
    // -1, then 2, the last tab. R1 from tab 2 gives 3, then 0. With no tab selected it counts from
    // tab 0.
    const int next = ((std::max(tabs->selected(), 0) + step) % n + n) % n;
    auto* tab = tabs->_tabButtonList[static_cast<size_t>(next)].get();
    return selectableAt(tab ? tab->sceneObject() : nullptr);
}

void SceneInit::OnStart(std::any) { entity->StartRoutine(Flow()); }

// Resources → welcome → login bonus → offline bonus → Idle. Each step waits for the one before; one
// that answers at once (no dialog on screen) goes straight on.
engine::Routine SceneInit::Flow() {
    auto& game = entity->game();
    auto& main = game.mainScreen;
    for (auto& step : main.initSteps) step();
    auto* resources = Framework::ResourceManager::Instance();
    resources->LoadTemplates({"Prefabs/Objects/TapEffect", "Prefabs/UGUI/Equipment/EquipmentItemFrame",
                              "Prefabs/UGUI/Gacha/GachaItemFrame"});
    // The first tab opens only after the templates are in.
    co_await resources->Loaded();

    auto* footer = entity->footerContainer.get();
    auto* tabs = footer ? footer->GetComponent<FooterContainer>() : nullptr;
    // Tab 1 opens through the hook if there is one, else through the footer's own click, else
    // straight through the scene.
    if (main.selectFooterTab)
        main.selectFooterTab(1);
    else if (tabs)
        tabs->OnClicked(1);
    else
        entity->OnClickFooterButton(1);
    // startCount is the number of starts before this one. It is raised before the welcome, so a
    // first start without a visible screen uses the welcome up.
    int startCount = Framework::PlayerPrefsEx::GetInt("StartCount", 0);
    Framework::PlayerPrefsEx::SetInt("StartCount", startCount + 1);
    // The welcome is for a player who can see it; the log gets no greeting.
    if (startCount == 0 && game.dialogs().onScreen()) {
        std::string text =
            "欢迎来到lumirose{0}！这个游戏是收集由图像生成AI制作的偶像{0}简单的卡牌游戏{0}{0}一味地抽取卡牌{0}"
            "收集偶像吧！";
        for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}")) text.replace(at, 3, "\n");
        co_await game.dialogs().Ok("开始", text);
    }

    // A start on the cached master data (the server's answer was refused) is worth a word.
    if (auto notice = Framework::MasterManager::Instance()->TakeStartNotice())
        co_await game.dialogs().Ok(notice->title, notice->text);
    // Each hook has to call done in the end; until it does, Flow waits here and Idle is not
    // reached.
    if (main.loginBonus) co_await engine::AwaitCallback([&](auto done) { main.loginBonus(done); });
    if (main.timeBonus) co_await engine::AwaitCallback([&](auto done) { main.timeBonus(done); });
    entity->fsm()->ChangeState("Idle");
}

void SceneIdle::OnStart(std::any) {
    Framework::SceneManager::Instance()->FadeIn(0.5f, "ColorFadeTransition");
    for (auto& step : entity->game().mainScreen.idleSteps) step();
}

void SceneIdle::OnUpdate() {
    if (Framework::SceneManager::Instance()->IsFading()) return;
    // The cast drops the fraction: 12.1 and 12.9 both give 12, so the bonus is checked once in
    // that second and again at 13. A second spent fading is not recorded, so the check comes right
    // after the fade.
    int now = static_cast<int>(engine::Time::realtimeSinceStartup());
    if (now == beforeCheckTime) return;
    beforeCheckTime = now;
    // Nothing waits for the answer here, unlike in Flow, so the callback is empty.
    if (auto& timeBonus = entity->game().mainScreen.timeBonus) timeBonus([] {});
}

LUMIROSE_COMPONENT(MainScene, "MainScene") {
    t.base<Framework::SceneBase>();
    t.field("headerContainer", &MainScene::headerContainer);
    t.field("footerContainer", &MainScene::footerContainer);
    t.field("footerDialogList", &MainScene::footerDialogList);
    t.op("OnClickFooterButton", &MainScene::OnClickFooterButton);
}

}  // namespace Client::Game
