/*
 * Opens and closes a dialog by scaling it between 0 and 1. Show and Hide share tween_, and each
 * kills the running one first, so reopening during a close also cancels the pending deactivation
 * and callback.
 */
#include "framework/ui/DialogBase.h"

#include "engine/core/Registry.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"

namespace Client::Framework {

void DialogBase::Show(std::function<void()> closed) {
    // Null keeps the callback already set.
    if (closed) onClosed = std::move(closed);
    auto* o = cachedSceneObject();
    if (!o) return;
    tween_.Kill();
    o->rect().localScale = {0, 0, 0};
    o->SetActive(true);
    if (ReduceMotion()) {
        o->rect().localScale = {1, 1, 1};
        return;
    }
    tween_ = engine::Tween::ScaleTo(o, 1.0f, openTime).SetUpdate(true).Play();
}

void DialogBase::Hide(std::function<void()> closed) {
    if (closed) onClosed = std::move(closed);
    auto* o = cachedSceneObject();
    if (!o) return;
    tween_.Kill();
    if (auto* events = engine::EventSystem::Current()) events->Forget(o);
    // The dialog may be destroyed before the tween completes, so the callback holds a handle.
    auto self = handleAs<DialogBase>();
    auto finish = [self] {
        auto* d = self.get();
        if (!d) return;
        d->SetActive(false);
        // Runs a copy, so the callback may replace onClosed while it runs; it stays stored and
        // runs again at the next close.
        if (auto done = d->onClosed) done();
    };
    if (ReduceMotion() || openTime <= 0) {
        finish();
        return;
    }
    tween_ = engine::Tween::ScaleTo(o, 0.0f, openTime).SetUpdate(true).OnComplete(finish).Play();
}

bool DialogBase::IsActive() {
    auto* o = cachedSceneObject();
    return o && o->activeSelf();
}

void DialogBase::OnClick() {
    if (onClicked) onClicked();
}

LUMIROSE_COMPONENT(DialogBase, "DialogBase") {
    t.base<ImageBehaviour>();
    t.field("openTime", &DialogBase::openTime);
    t.op("OnClick", &DialogBase::OnClick);
}

}  // namespace Client::Framework
