// Where the dialogs, sound, input and device services meet the start-up and the main screen.
#include "game/screen/DialogWiring.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/platform/ATTManager.h"
#include "framework/platform/LocalNotificationCenter.h"
#include "framework/platform/NativeManager.h"
#include "framework/platform/ScreenShot.h"
#include "framework/scene/SceneManager.h"
#include "framework/scene/SceneTransition.h"
#include "framework/sound/BGMSelectDialog.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/CoinEffectGenerater.h"
#include "framework/ui/DialogHost.h"
#include "framework/ui/EffectQuality.h"
#include "framework/ui/InputManager.h"
#include "framework/ui/SceneDialogs.h"
#include "framework/ui/TapEffectManager.h"
#include "game/context/GameContext.h"
#include "game/screen/HeaderContainer.h"

namespace Client::Game {
namespace {
using namespace Client::Framework;

constexpr const char* kCoinTemplate = "Prefabs/Objects/Coin";
constexpr const char* kWalletTemplate = "Prefabs/Main/WalletPanel";
constexpr const char* kMusicDialog = "Prefabs/Dialogs/BGMSelectDialog";
constexpr int kCoinLayerOrder = engine::CanvasPass::kOverlayOrder + 200;  // above message boxes

}  // namespace

// The music list, made on first use on the dialog layer of the scene.
void OpenMusicDialog(engine::Engine& engine) {
    auto* dialog =
        LayerDialog<BGMSelectDialog>(GameContext::Of(engine).dialogs().layer(), "BGMSelectDialog", kMusicDialog);
    if (!dialog) return;
    dialog->Show([](int index) { engine::Log::Info("BGMSelectDialog: " + std::to_string(index)); });
}

namespace {

engine::SceneObject* CoinLayer(engine::World& world) {
    if (auto* layer = world.FindByName("CoinEffectLayer")) return layer;
    auto layer = engine::SceneObject::New("CoinEffectLayer");
    layer->rect().Stretch();
    layer->sortingOrder = kCoinLayerOrder;
    return layer.get();
}

// Whether the scene change's cover still hides the screen (the first start's bonuses come before
// the fade-in).
bool SceneCovered() {
    if (!SceneManager::HasInstance()) return false;
    auto* fade = dynamic_cast<ColorFadeTransition*>(SceneManager::Instance()->currentTransition());
    auto* o = fade ? fade->sceneObject() : nullptr;
    return o && o->activeInHierarchy() && fade->fadeAlpha > 0.05f;
}

// Under the cover the coins would land on a counter nobody can see. A copy of the coin counter
// stands above the cover where the real one is, counts up as the coins land, and goes with the
// cover (the real counter shows the same amount by then).
class CoverCounter final : public engine::Component {
public:
    void Update() override {
        if (!SceneCovered())
            if (auto* o = sceneObject()) o->Destroy();
    }
};

engine::Text* CoverCounterAmount(engine::SceneObject* layer, engine::SceneObject* panel, int shown) {
    engine::SceneObject* copy = layer->Find("CoinCounter");
    if (!copy) {
        auto tmpl = engine::Resources::LoadTemplate(kWalletTemplate);
        copy = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, layer) : nullptr;
        if (!copy) return nullptr;
        copy->setName("CoinCounter");
        copy->AddComponent<CoverCounter>();
        auto box = panel->screenRect();
        auto& r = copy->rect();
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        r.anchoredPosition = {box.x, box.y};
        r.sizeDelta = {box.w, box.h};
        copy->SetAsFirstSibling();  // under the flying coins
        if (auto* amount = copy->Find("Amount"))
            if (auto* text = amount->GetComponent<engine::Text>()) text->SetText(std::to_string(shown));
    }
    auto* amount = copy->Find("Amount");
    return amount ? amount->GetComponent<engine::Text>() : nullptr;
}

// Coins fly from the middle of the screen to the header's coin when the balance grows.
void FlyCoins(engine::World& world, int before, int after) {
    auto* icon = world.FindByPath("Canvas/Header/CoinPanel/Icon");
    auto tmpl = engine::Resources::LoadTemplate(kCoinTemplate);
    auto* layer = icon ? CoinLayer(world) : nullptr;
    if (!icon || !tmpl || !layer) return;
    engine::Vec2 centre{engine::kCanvasWidth / 2, engine::kCanvasHeight / 2};
    engine::Vec2 goal = icon->position() - centre;
    int count = std::clamp((after - before) / 100, 3, 20);
    if (EffectQuality::Low()) count = 3;
    CoinEffectGenerater::Options options;
    if (SceneCovered())
        if (auto* amount = CoverCounterAmount(layer, icon->parent(), before)) {
            auto text = amount->handleAs<engine::Text>();
            options.finishFunc = [text, after] {
                if (auto* t = text.get()) t->SetText(std::to_string(after));
            };
        }
    CoinEffectGenerater::Create(*tmpl, layer, {0, 120}, goal, count, options);
}

// The scene's header, with coins flying to it whenever the balance grows.
class CoinFlightHeader final : public IHeaderDisplay {
public:
    explicit CoinFlightHeader(engine::Engine& engine) : engine_(engine), inner_(engine) {}
    void ShowCoins(int coins) override {
        inner_.ShowCoins(coins);
        if (last_ >= 0 && coins > last_) FlyCoins(engine_.world(), last_, coins);
        last_ = coins;
    }
    void ShowGems(int gems) override { inner_.ShowGems(gems); }

private:
    engine::Engine& engine_;
    SceneHeaderDisplay inner_;
    int last_ = -1;  // unknown until the first display
};

}  // namespace

void Screen::Install(GameContext& context) {
    context.SetDialogs(std::make_unique<Framework::SceneDialogs>());
    context.SetHeader(std::make_unique<CoinFlightHeader>(context.engine()));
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
        if (auto* d = dialog->GetComponent<AnimationDialog>())
            d->Show(std::move(onClosed));
        else
            dialog->SetActive(true);
    };
    main.closeDialog = [](engine::SceneObject* dialog) {
        if (auto* d = dialog->GetComponent<AnimationDialog>())
            d->Close();
        else
            dialog->SetActive(false);
    };
    main.initSteps.push_back([] {
        NativeManager::Instance()->ReadSettings();
        ATTManager::Instance();
        SceneDialogs::Prepare();
        TapEffectManager::Instance();
        EffectQuality::Read();
    });
}

}  // namespace Client::Game
