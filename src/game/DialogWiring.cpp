// Where the dialogs, sound, input and device services meet the start-up and the main screen.
#include "game/DialogWiring.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "framework/platform/ATTManager.h"
#include "framework/platform/LocalNotificationCenter.h"
#include "framework/platform/NativeManager.h"
#include "framework/platform/ScreenShot.h"
#include "framework/scene/SceneBase.h"
#include "framework/sound/BGMSelectDialog.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/CoinEffectGenerater.h"
#include "framework/ui/DialogManager.h"
#include "framework/ui/EffectQuality.h"
#include "framework/ui/InputManager.h"
#include "framework/ui/TapEffectManager.h"
#include "game/controller/GameDialogs.h"
#include "game/scene/MainScene.h"
#include "game/screen/SideButtons.h"

namespace Client::Game {
namespace {
using namespace Client::Framework;

constexpr const char* kCoinTemplate = "Prefabs/Objects/Coin";
constexpr const char* kMusicDialog = "Prefabs/Dialogs/BGMSelectDialog";
constexpr int kCoinLayerOrder = engine::CanvasPass::kOverlayOrder + 200;  // above message boxes

}  // namespace

// The music list, made on first use on the dialog layer of the scene.
void OpenMusicDialog() {
    auto* layer = DialogManager::Instance()->sceneObject();
    if (!layer) return;
    BGMSelectDialog* dialog = nullptr;
    if (auto* existing = layer->Find("BGMSelectDialog")) dialog = existing->GetComponent<BGMSelectDialog>();
    if (!dialog) {
        auto tmpl = engine::Resources::LoadTemplate(kMusicDialog);
        auto* made = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, layer) : nullptr;
        dialog = made ? made->GetComponent<BGMSelectDialog>() : nullptr;
        if (!dialog) {
            engine::Log::Error(std::string("no music dialog from ") + kMusicDialog);
            return;
        }
        made->SetActive(false);
    }
    dialog->Show([](int index) { engine::Log::Info("BGMSelectDialog: " + std::to_string(index)); });
}

namespace {

engine::SceneObject* CoinLayer() {
    auto* world = engine::World::Current();
    if (!world) return nullptr;
    if (auto* layer = world->FindByName("CoinEffectLayer")) return layer;
    auto layer = engine::SceneObject::New("CoinEffectLayer");
    layer->rect().Stretch();
    layer->sortingOrder = kCoinLayerOrder;
    return layer.get();
}

// Coins fly from the middle of the screen to the header's coin when the balance grows.
void FlyCoins(int gained) {
    auto* world = engine::World::Current();
    auto* icon = world ? world->FindByPath("Canvas/Header/CoinPanel/Icon") : nullptr;
    auto tmpl = engine::Resources::LoadTemplate(kCoinTemplate);
    auto* layer = icon ? CoinLayer() : nullptr;
    if (!icon || !tmpl || !layer) return;
    engine::Vec2 centre{engine::kCanvasWidth / 2, engine::kCanvasHeight / 2};
    engine::Vec2 goal = icon->position() - centre;
    int count = std::clamp(gained / 100, 3, 20);
    if (EffectQuality::Low()) count = 3;
    CoinEffectGenerater::Create(*tmpl, layer, {0, 120}, goal, count);
}

void WireMainScreen() {
    auto& hooks = MainScene::hooks();
    hooks.okDialog = [](const std::string& title, const std::string& message, std::function<void()> onClicked) {
        DialogManager::Instance()->ShowOkDialog(title, message, std::move(onClicked));
    };
    // Footer dialogs open and close with their animations when they have them.
    hooks.showDialog = [](engine::SceneObject* dialog, std::function<void()> onClosed) {
        if (auto* d = dialog->GetComponent<AnimationDialog>()) d->Show(std::move(onClosed));
        else dialog->SetActive(true);
    };
    hooks.closeDialog = [](engine::SceneObject* dialog) {
        if (auto* d = dialog->GetComponent<AnimationDialog>()) d->Close();
        else dialog->SetActive(false);
    };
    hooks.initSteps.push_back([] {
        NativeManager::Instance()->ReadSettings();
        ATTManager::Instance();
        DialogManager::Instance();
        TapEffectManager::Instance();
        EffectQuality::Read();
    });
    hooks.idleSteps.push_back([] {
        auto* world = engine::World::Current();
        auto* side = world ? world->FindByName("SideButtons") : nullptr;
        if (auto* s = side ? side->GetComponent<SideButtons>() : nullptr) s->OnIdle();
    });
    GameDialogs::Get().showYesNoDialog = [](const std::string& title, const std::string& message, std::function<void(int)> onClicked) {
        DialogManager::Instance()->ShowYesNoDialog(title, message, std::move(onClicked));
    };
    auto& hud = GameHud::Get();
    hud.showCoins = [previous = hud.showCoins, last = -1](int coins) mutable {
        if (previous) previous(coins);
        if (last >= 0 && coins > last) FlyCoins(coins - last);
        last = coins;
    };
}

}  // namespace

void WireDialogs() {
    static bool wired = false;
    if (wired) return;
    wired = true;
    SceneBase::AddFirstLaunchDefault([] { SoundManager::Instance()->volume.SetFirstLaunchValues(); });
    SceneBase::AddOneTimeSetUp([] {
        auto* sound = SoundManager::Instance();
        sound->volume.Initialize();
        sound->LoadDefaults();
        InputManager::Instance();
        ScreenShot::Instance();
        NativeManager::Instance();
        LocalNotificationCenter::Instance();
    });
    WireMainScreen();
}

}  // namespace Client::Game
