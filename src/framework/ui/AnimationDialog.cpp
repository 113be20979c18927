/*
 * Opens and closes dialogs with an animation and a sound, and keeps a shared list of those open so
 * that the topmost can be found. Show activates a dialog, puts it last in the list and plays the
 * opening. Hide only starts the close; FinishClose ends it, at once or when the animation is over,
 * by switching the object off and running the callback. The closing_ flag ties these steps
 * together, so that each close ends once.
 */
#include "framework/ui/AnimationDialog.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "framework/ads/AdMob.h"
#include "framework/sound/SoundManager.h"

namespace Client::Framework {
namespace {
// The open dialogs, oldest first, and the frame whose back key one of them took.
struct OpenDialogs {
    std::vector<engine::Handle<AnimationDialog>> list;
    // Starts at -1 so that it matches no frame until a key is taken.
    int64_t backKeyFrame = -1;
};
std::vector<engine::Handle<AnimationDialog>>& openDialogs() { return engine::Process().value_or<OpenDialogs>().list; }
// Also sweeps out handles whose dialog no longer exists.
void forget(AnimationDialog* d) {
    std::erase_if(openDialogs(), [d](const engine::Handle<AnimationDialog>& h) { return !h || h.get() == d; });
}
}  // namespace

namespace {
int64_t& backKeyFrame() { return engine::Process().value_or<OpenDialogs>().backKeyFrame; }
}  // namespace

void AnimationDialog::NoteBackKeyTaken() { backKeyFrame() = engine::Time::frameCount(); }
bool AnimationDialog::BackKeyTakenThisFrame() { return backKeyFrame() == engine::Time::frameCount(); }

AnimationDialog* AnimationDialog::Top() {
    auto& list = openDialogs();
    // Walks from the newest back, passing over dialogs that are gone, switched off or already
    // closing.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto* d = it->get();
        if (d && d->IsActive() && !d->closing()) return d;
    }
    return nullptr;
}

void AnimationDialog::BringToTop() {
    // Removed first so that a dialog shown again moves to the end and is not listed twice.
    forget(this);
    openDialogs().push_back(handleAs<AnimationDialog>());
}

// Looks the component up on first use and again whenever the handle is empty; the result is null
// if there is none.
AnimationObserver* AnimationDialog::observer() {
    if (!animation)
        if (auto* a = GetComponent<AnimationObserver>()) animation = a->handleAs<AnimationObserver>();
    return animation.get();
}

void AnimationDialog::Show(std::function<void()> closed) { Show(openAnimation, std::move(closed)); }

void AnimationDialog::Show(const std::string& dialogAnimationName, std::function<void()> closed) {
    // An empty callback keeps the one from before.
    if (closed) onClosed = std::move(closed);
    // Showing a dialog in mid-close cancels that close: a FinishClose that arrives later finds the
    // flag down and does nothing.
    closing_ = false;
    SetActive(true);
    BringToTop();
    PlaySound();
    PlayOpening(dialogAnimationName);
}

void AnimationDialog::PlaySound() {
    if (!animationSE.empty()) SoundManager::Instance()->PlaySE(animationSE);
}

void AnimationDialog::PlayOpening(const std::string& state) {
    std::string name = state;
    auto* obs = observer();
    if (ReduceMotion() && obs && obs->HasState(openNoAnimation)) name = openNoAnimation;
    if (!obs) {
        engine::Log::Warning(
            "AnimationDialog: " + (cachedSceneObject() ? cachedSceneObject()->path() : std::string("?")) +
            " has no animation observer; it opens at once");
        return;
    }
    // No advert the game starts on its own covers a dialog while it opens: the gate is held until the
    // opening ends (or the dialog goes with it).
    obs->Play(name, [hold = AdMob::Hold("dialog opening")]() mutable { hold.reset(); });
}

void AnimationDialog::Hide(std::function<void()> closed) {
    // Stored before the early return, so a second Hide during the closing animation can still
    // replace the callback, but does not restart the close.
    if (closed) onClosed = std::move(closed);
    if (closing_ || !IsActive()) return;
    closing_ = true;
    if (auto* events = engine::EventSystem::Current()) events->Forget(cachedSceneObject());
    PlaySound();
    auto* obs = observer();
    if (!obs || ReduceMotion()) {
        if (!obs)
            engine::Log::Warning(
                "AnimationDialog: " + (cachedSceneObject() ? cachedSceneObject()->path() : std::string("?")) +
                " has no animation observer; it closes at once");
        FinishClose();
        return;
    }
    // The animation may outlast the dialog, so the callback holds a handle and checks it, where a
    // plain this could dangle.
    auto self = handleAs<AnimationDialog>();
    obs->Play(closeAnimation, [self] {
        if (auto* d = self.get()) d->FinishClose();
    });
}

void AnimationDialog::FinishClose() {
    if (!closing_) return;
    // Lowered before SetActive, so that an OnDisable set off by it does not enter FinishClose
    // again.
    closing_ = false;
    SetActive(false);
    forget(this);
    // Kept: a later close without a callback runs it again, as callers that stored it expect.
    if (auto done = onClosed) done();
}

bool AnimationDialog::IsActive() {
    auto* o = cachedSceneObject();
    return o && o->activeSelf();
}

// Clicks during the closing animation are dropped.
void AnimationDialog::OnClick() {
    if (closing_) return;
    if (onClicked) onClicked();
}

void AnimationDialog::OnDisable() {
    // Switched off from outside while closing: the close still ends, once.
    if (closing_) FinishClose();
    forget(this);
}

void AnimationDialog::OnDestroy() { forget(this); }

LUMIROSE_COMPONENT(AnimationDialog, "AnimationDialog") {
    t.base<ImageBehaviour>();
    t.field("animation", &AnimationDialog::animation);
    t.field("openAnimation", &AnimationDialog::openAnimation);
    t.field("closeAnimation", &AnimationDialog::closeAnimation);
    t.field("openNoAnimation", &AnimationDialog::openNoAnimation);
    t.field("animationSE", &AnimationDialog::animationSE);
    t.op("Open", &AnimationDialog::Open);
    t.op("Close", &AnimationDialog::Close);
    t.op("OnClick", &AnimationDialog::OnClick);
}

}  // namespace Client::Framework
