/*
 * Shows a short effect at the point where a touch begins, reusing instances kept under the
 * manager's own object. Update narrows the input to the start of a touch and passes the point to
 * ShowAt, which can also be called directly and then skips those conditions. ShowAt takes the
 * first inactive instance and makes a new one only when none is free, so the pool grows with the
 * number of effects shown at once.
 */
#include "framework/ui/TapEffectManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/Registry.h"
#include "framework/core/ResourceManager.h"
#include "framework/ui/AnimationObserver.h"
#include "framework/ui/EffectQuality.h"
#include "framework/ui/InputManager.h"
#include "framework/ui/UiBehaviours.h"

namespace Client::Framework {
namespace {
constexpr int kTapOrder = engine::CanvasPass::kOverlayOrder + 5000;  // above every dialog
}

void TapEffectManager::Initialize() {
    SingletonComponent<TapEffectManager>::Initialize();
    auto* o = cachedSceneObject();
    // Under a parent, the rectangle and sorting order set there are left alone.
    if (o && !o->parent()) {
        o->rect().Stretch();
        o->sortingOrder = kTapOrder;
    }
    ResourceManager::Instance()->LoadTemplates({effectTemplate});
}

void TapEffectManager::Update() {
    auto* input = InputManager::Instance();
    if (input->phase() != InputManager::Touch::Began) return;
    // A touch dropped here is not kept for later.
    if (ResourceManager::Instance()->IsLoading() || ReduceMotion() || EffectQuality::Low()) return;
    ShowAt(input->GetTouchScreenPosition(0));
}

engine::SceneObject* TapEffectManager::ShowAt(engine::Vec2 canvasPoint) {
    auto* self = cachedSceneObject();
    if (!self) return nullptr;
    engine::SceneObject* effect = nullptr;
    // Handles to destroyed effects are removed first, because the loop below dereferences each
    // one.
    std::erase_if(touchEffectList, [](auto& h) { return !h; });
    for (auto& h : touchEffectList)
        if (!h->activeSelf()) {
            effect = h.get();
            break;
        }
    if (!effect) {
        auto tmpl = ResourceManager::Instance()->Get<const engine::Template>(effectTemplate);
        if (!tmpl) return nullptr;  // the load already logged why
        auto made = engine::ObjectLoader::Instantiate(*tmpl);
        if (!made) return nullptr;
        made->SetParent(self);
        touchEffectList.push_back(made->handle());
        effect = made.get();
    }
    effect->SetActive(true);
    effect->SetAsLastSibling();
    effect->setPosition(canvasPoint);
    // The effect's own animation switches it off at its end; one without a "Start" state goes off at once.
    bool started = false;
    if (auto* obs = effect->GetComponent<AnimationObserver>()) {
        started = obs->HasState("Start");
        obs->Play("Start", [] {});
    } else if (auto* animator = effect->GetComponent<engine::Animator>(); animator && animator->HasState("Start")) {
        started = animator->Play("Start");
    } else {
        engine::Log::Warning("TapEffectManager: " + effectTemplate + " has no animation state \"Start\"");
    }
    // An effect left active without an animation would never become free for reuse. The caller
    // still gets its pointer, now to an inactive object.
    if (!started) effect->SetActive(false);
    return effect;
}

LUMIROSE_COMPONENT(TapEffectManager, "TapEffectManager") {
    t.base<SystemBehaviour>();
    t.field("effectTemplate", &TapEffectManager::effectTemplate);
}

}  // namespace Client::Framework
