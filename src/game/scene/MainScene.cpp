#include "game/scene/MainScene.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/core/ResourceManager.h"
#include "framework/scene/SceneManager.h"
#include "game/screen/FooterContainer.h"

namespace Client::Game {

MainScene::Hooks& MainScene::hooks() {
    static Hooks h;
    return h;
}

void MainScene::Initialize() {
    engine::Log::Info("DungeonScene.Initalize");
    if (hooks().beforeInit) hooks().beforeInit();
    if (auto* footer = footerContainer.get())
        if (auto* tabs = footer->GetComponent<FooterContainer>())
            tabs->onClickButton = [this](int index) { OnClickFooterButton(index); };
    fsmController = std::make_unique<Framework::SceneFSMController<MainScene>>(this);
    fsmController->RegisterState("Init", std::make_unique<SceneInit>());
    fsmController->RegisterState("Idle", std::make_unique<SceneIdle>());
    fsmController->ChangeState("Init");
}

void MainScene::OnUpdate() {
    if (fsmController) fsmController->OnUpdate();
}

void MainScene::OnClickFooterButton(int index) {
    engine::Log::Info("index:" + std::to_string(index));
    if (auto* open = currentDialog.get()) {
        if (hooks().closeDialog) hooks().closeDialog(open);
        else open->SetActive(false);
    }
    currentDialog.reset();
    currentDialogIndex_ = index;
    if (index < 0 || index >= static_cast<int>(footerDialogList.size())) return;
    auto* dialog = footerDialogList[static_cast<size_t>(index)].get();
    if (!dialog) return;
    currentDialog = dialog->handle();
    if (hooks().showDialog) hooks().showDialog(dialog, [] {});
    else dialog->SetActive(true);
}

void SceneInit::OnStart(std::any) {
    auto& h = MainScene::hooks();
    for (auto& step : h.initSteps) step();
    Framework::ResourceManager::Instance()->LoadTemplates(
        {"Prefabs/Objects/TapEffect", "Prefabs/UGUI/Equipment/EquipmentItemFrame", "Prefabs/UGUI/Gacha/GachaItemFrame"});
    Framework::ResourceManager::Instance()->ResourcesLoaded([this] { AfterResources(); });
}

void SceneInit::AfterResources() {
    auto& h = MainScene::hooks();
    auto* footer = entity->footerContainer.get();
    auto* tabs = footer ? footer->GetComponent<FooterContainer>() : nullptr;
    if (h.selectFooterTab) h.selectFooterTab(1);
    else if (tabs) tabs->OnClicked(1);
    else entity->OnClickFooterButton(1);
    int startCount = Framework::PlayerPrefsEx::GetInt("StartCount", 0);
    Framework::PlayerPrefsEx::SetInt("StartCount", startCount + 1);
    if (startCount == 0 && h.okDialog) {
        std::string text = "欢迎来到lumirose{0}！这个游戏是收集由图像生成AI制作的偶像{0}简单的卡牌游戏{0}{0}一味地抽取卡牌{0}收集偶像吧！";
        for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}")) text.replace(at, 3, "\n");
        h.okDialog("开始", text, [this] { AfterWelcome(); });
        return;
    }
    AfterWelcome();
}

void SceneInit::AfterWelcome() {
    auto& h = MainScene::hooks();
    auto toIdle = [this] { entity->fsm()->ChangeState("Idle"); };
    auto timeBonus = [toIdle] {
        auto& hh = MainScene::hooks();
        if (hh.timeBonus) hh.timeBonus(toIdle);
        else toIdle();
    };
    if (h.loginBonus) h.loginBonus(timeBonus);
    else timeBonus();
}

void SceneIdle::OnStart(std::any) { Framework::SceneManager::Instance()->FadeIn(0.5f, "ColorFadeTransition"); }

void SceneIdle::OnUpdate() {
    if (Framework::SceneManager::Instance()->IsFading()) return;
    int now = static_cast<int>(engine::Time::realtimeSinceStartup());
    if (now == beforeCheckTime) return;
    beforeCheckTime = now;
    if (auto& tb = MainScene::hooks().timeBonus) tb([] {});
}

LUMIROSE_COMPONENT(MainScene, "MainScene") {
    t.base<Framework::SceneBase>();
    t.field("headerContainer", &MainScene::headerContainer);
    t.field("footerContainer", &MainScene::footerContainer);
    t.field("footerDialogList", &MainScene::footerDialogList);
    t.op("OnClickFooterButton", &MainScene::OnClickFooterButton);
}

}  // namespace Client::Game
