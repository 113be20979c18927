// Where the dialogs, sound, input and device services meet the start-up and the main screen.
#include "game/DialogWiring.h"

#include <algorithm>

#include "engine/Engine.h"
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
#include "framework/sound/BGMSelectDialog.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/CoinEffectGenerater.h"
#include "framework/ui/DialogManager.h"
#include "framework/ui/InputManager.h"
#include "framework/ui/SceneDialogs.h"
#include "framework/ui/TapEffectManager.h"
#include "game/context/GameContext.h"

namespace Client::Game {
namespace {
using namespace Client::Framework;

constexpr const char* kCoinTemplate = "Prefabs/Objects/Coin";
constexpr const char* kMusicButton = "Prefabs/Objects/MusicButton";
constexpr const char* kMusicDialog = "Prefabs/Dialogs/BGMSelectDialog";
constexpr int kCoinLayerOrder = engine::CanvasPass::kOverlayOrder + 200;  // above message boxes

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

// A small music note in the middle of the header opens the music list (until the menu holds it).
void AddMusicButton() {
    auto* world = engine::World::Current();
    auto* header = world ? world->FindByPath("Canvas/Header") : nullptr;
    if (!header || header->Find("MusicButton")) return;
    auto tmpl = engine::Resources::LoadTemplate(kMusicButton);
    auto* button = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, header) : nullptr;
    if (!button) return;
    if (auto* b = button->GetComponent<engine::Button>()) b->onClick.AddListener(&OpenMusicDialog).Release();  // lives with the button
}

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
    CoinEffectGenerater::Create(*tmpl, layer, {0, 120}, goal, count);
}

// The scene's header, with coins flying to it whenever the balance grows.
class CoinFlightHeader final : public IHeaderDisplay {
public:
    explicit CoinFlightHeader(engine::Engine& engine) : inner_(engine) {}
    void ShowCoins(int coins) override {
        inner_.ShowCoins(coins);
        if (last_ >= 0 && coins > last_) FlyCoins(coins - last_);
        last_ = coins;
    }
    void ShowGems(int gems) override { inner_.ShowGems(gems); }

private:
    SceneHeaderDisplay inner_;
    int last_ = -1;  // unknown until the first display
};

}  // namespace

void AddDialogServices(GameContext& context, engine::Engine& engine) {
    context.SetDialogs(std::make_unique<Framework::SceneDialogs>());
    context.SetHeader(std::make_unique<CoinFlightHeader>(engine));
    context.firstLaunchDefaults.push_back([] { SoundManager::Instance()->volume.SetFirstLaunchValues(); });
    context.oneTimeSetUp.push_back([] {
        auto* sound = SoundManager::Instance();
        sound->volume.Initialize();
        sound->LoadDefaults();
        InputManager::Instance();
        ScreenShot::Instance();
        NativeManager::Instance();
        LocalNotificationCenter::Instance();
    });
    auto& main = context.mainScreen;
    // Footer dialogs open and close with their animations when they have them.
    main.showDialog = [](engine::SceneObject* dialog, std::function<void()> onClosed) {
        if (auto* d = dialog->GetComponent<AnimationDialog>()) d->Show(std::move(onClosed));
        else dialog->SetActive(true);
    };
    main.closeDialog = [](engine::SceneObject* dialog) {
        if (auto* d = dialog->GetComponent<AnimationDialog>()) d->Close();
        else dialog->SetActive(false);
    };
    main.initSteps.push_back([] {
        NativeManager::Instance()->ReadSettings();
        ATTManager::Instance();
        DialogManager::Instance();
        TapEffectManager::Instance();
        AddMusicButton();
    });
}

}  // namespace Client::Game
