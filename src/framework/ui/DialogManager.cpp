/*
 * Queues message box requests, shows them one at a time on three shared widgets and hands the
 * player's answer to the requester's callback. A Show call packs its arguments into a DialogWork,
 * and Update moves the front one onto its widget once currentDialog is empty. currentDialog acts
 * as the queue's lock: the handlers set in TakeNext clear it before they run the callback, so a
 * callback may ask for another dialog. A request that can't be shown gets a default answer. The
 * static key functions work beside the queue and route the back key and the default button through
 * the event system.
 */
#include "framework/ui/DialogManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/sdk/Ads.h"
#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/Sdk.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "framework/ui/InputManager.h"

namespace Client::Framework {
namespace {
// Message boxes are drawn above the scene fade, below platform alerts and adverts.
constexpr int kDialogOrder = engine::CanvasPass::kOverlayOrder + 100;

const char* kindName(DialogManager::DialogWork::DialogType t) {
    switch (t) {
        case DialogManager::DialogWork::DialogType::Ok:
            return "OK";
        case DialogManager::DialogWork::DialogType::YesNo:
            return "Yes/No";
        case DialogManager::DialogWork::DialogType::Input:
            return "input";
    }
    return "?";
}
}  // namespace

void DialogManager::Initialize() {
    SingletonComponent<DialogManager>::Initialize();
    InstallKeys(engine());
    auto* o = cachedSceneObject();
    if (o && !o->parent()) {
        // Made in code: a full-screen layer of its own above the scene.
        o->rect().Stretch();
        // An order of 0 counts as unset; a layer that already has another order keeps it.
        if (o->sortingOrder == 0) o->sortingOrder = kDialogOrder;
    }
}

// True when a queued request would have no later frame to be shown in: the manager or its object
// is gone, or a scene load is pending that the object won't outlive. A persistent object survives
// the load, so its requests still queue.
bool DialogManager::Unloading() const {
    auto* world = this->world();
    auto* o = sceneObject();
    return destroyed_ || !o || o->destroyed() || (world && world->sceneLoadPending() && !o->persistent());
}

// Gives the answer that commits to nothing: 0 is Result::No for Yes/No and Input, and Input also
// gets an empty text. An OK box has no choice to make, so its callback simply runs and the
// caller's flow goes on.
void DialogManager::Answer(DialogWork& work) {
    switch (work.type) {
        case DialogWork::DialogType::Ok:
            if (work.callBack) work.callBack();
            break;
        case DialogWork::DialogType::YesNo:
            if (work.selectedCallback) work.selectedCallback(0);
            break;
        case DialogWork::DialogType::Input:
            if (work.inputCallback) work.inputCallback(0, "");
            break;
    }
}

// Normally the request waits for Update even when no dialog is open, so right after a Show call
// IsActive() can still be false while queued() is 1. During unloading the callback runs inside
// this call, before Show returns; callers must have their own state ready by then.
void DialogManager::Enqueue(DialogWork work) {
    if (Unloading()) {
        engine::Log::Warning(std::string("DialogManager: the ") + kindName(work.type) + " dialog \"" + work.title +
                             "\" was asked for while its scene unloads; answered at once without showing it");
        Answer(work);
        return;
    }
    dialogList.push_back(std::move(work));
}

void DialogManager::ShowOkDialog(const std::string& title, const std::string& message,
                                 std::function<void()> onClicked) {
    DialogWork w;
    w.type = DialogWork::DialogType::Ok;
    w.title = title;
    w.message = message;
    w.callBack = std::move(onClicked);
    Enqueue(std::move(w));
}

void DialogManager::ShowYesNoDialog(const std::string& title, const std::string& message,
                                    std::function<void(int)> onClicked) {
    EnqueueQuestion(title, message, std::move(onClicked), false);
}

void DialogManager::ShowRiskyYesNoDialog(const std::string& title, const std::string& message,
                                         std::function<void(int)> onClicked) {
    EnqueueQuestion(title, message, std::move(onClicked), true);
}

// Both Yes/No variants meet here. The risky flag travels with the request because one widget
// serves all questions and is set up anew for each.
void DialogManager::EnqueueQuestion(const std::string& title, const std::string& message,
                                    std::function<void(int)> onClicked, bool risky) {
    DialogWork w;
    w.type = DialogWork::DialogType::YesNo;
    w.title = title;
    w.message = message;
    w.selectedCallback = std::move(onClicked);
    w.risky = risky;
    Enqueue(std::move(w));
}

void DialogManager::ShowInputDialog(const std::string& title, const std::string& defaultText,
                                    std::function<void(int, const std::string&)> onClicked) {
    DialogWork w;
    w.type = DialogWork::DialogType::Input;
    w.title = title;
    w.message = defaultText;
    w.inputCallback = std::move(onClicked);
    Enqueue(std::move(w));
}

template <class T>
void DialogManager::EnsureWidget(engine::Handle<T>& slot, const char* templatePath) {
    // A filled slot is left alone, so a dialog supplied by the layout wins over the template.
    if (slot) return;
    auto* o = cachedSceneObject();
    auto tmpl = engine::Resources::LoadTemplate(templatePath);
    std::string error;
    auto* made = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, o, &error) : nullptr;
    // Three failures end in the same branch: no template, no instance, or an instance without a T.
    // The slot then stays empty, and TakeNext gives the default answer instead of stalling the
    // queue.
    T* widget = made ? made->GetComponent<T>() : nullptr;
    if (!widget) {
        engine::Log::Error(std::string("DialogManager: no dialog from ") + templatePath +
                           (error.empty() ? "" : ": " + error));
        // An instance without the wanted component would otherwise stay behind under the manager's
        // object.
        if (made) made->Destroy();
        return;
    }
    // Kept inactive until a request shows it.
    made->SetActive(false);
    slot = widget->template handleAs<T>();
}

void DialogManager::EnsureWidgets() {
    EnsureWidget(okDialog, "Prefabs/Dialogs/TextDialog");
    EnsureWidget(yesNoDialog, "Prefabs/Dialogs/YesNoDialog");
    EnsureWidget(inputDialog, "Prefabs/Dialogs/InputTextDialog");
}

void DialogManager::Update() {
    if (currentDialog) return;
    // A dialog that vanished under the queue (destroyed with its objects) frees it.
    TakeNext();
}

// Takes one request off the queue and wires its widget to the requester. Each branch records the
// widget in currentDialog, installs handlers that clear it again, and shows it. With no widget it
// answers by default and leaves currentDialog empty, so the next Update goes on to the next
// request.
void DialogManager::TakeNext() {
    if (dialogList.empty()) return;
    EnsureWidgets();
    // Moved out and popped before anything can call back: a callback may add to dialogList, and
    // the request must not still be at its front.
    DialogWork work = std::move(dialogList.front());
    dialogList.pop_front();
    engine::Log::Info(std::string("DialogManager: ") + kindName(work.type) + " dialog " + work.title);
    // The handlers below can outlive the manager, so they hold a handle and test it at each use.
    // The requester's callback runs even when the manager is gone.
    auto self = handleAs<DialogManager>();
    switch (work.type) {
        case DialogWork::DialogType::Ok: {
            auto* d = okDialog.get();
            if (!d) {
                Answer(work);
                return;
            }
            // Set before Show, so that a close reported during Show finds the lock already in
            // place and can release it.
            currentDialog = d->handleAs<IDialog>();
            d->SetText(work.title, work.message);
            // Shared by all copies of the handler, which makes a repeated close harmless: the
            // callback runs once.
            auto once = std::make_shared<bool>(false);
            d->Show([self, once, cb = std::move(work.callBack)] {
                if (*once) return;
                *once = true;
                // The lock goes first, so the callback sees this dialog as finished and IsActive()
                // as false.
                if (auto* m = self.get()) m->currentDialog.reset();
                if (cb) cb();
            });
            return;
        }
        case DialogWork::DialogType::YesNo: {
            auto* d = yesNoDialog.get();
            if (!d) {
                Answer(work);
                return;
            }
            currentDialog = d->handleAs<IDialog>();
            auto answered = std::make_shared<bool>(false);
            auto cb = std::make_shared<std::function<void(int)>>(std::move(work.selectedCallback));
            // Builds a click handler for one result: answer(1) gives the Yes handler and answer(0)
            // the No handler. Both share the answered flag and the callback, so the first click
            // decides and a later one on either button is ignored.
            auto answer = [self, answered, cb](int result) {
                return [self, answered, cb, result] {
                    auto* m = self.get();
                    auto* dlg = m ? m->yesNoDialog.get() : nullptr;
                    if (*answered) return;
                    *answered = true;
                    // Passed to Hide as its close action, so the queue stays locked and the
                    // requester waits until the dialog reports itself closed. Without a widget to
                    // hide it runs at once.
                    auto closed = [self, cb, result] {
                        if (auto* mm = self.get()) mm->currentDialog.reset();
                        if (*cb) (*cb)(result);
                    };
                    if (dlg)
                        dlg->Hide(closed);
                    else
                        closed();
                };
            };
            d->onClickedYesButton = answer(static_cast<int>(Result::Yes));
            d->onClickedNoButton = answer(static_cast<int>(Result::No));
            // The widget is reused, so a close action left by an earlier use is dropped.
            d->onClosed = nullptr;
            // Applied for false as well, because the widget may still carry the warning look of
            // the question before.
            d->SetRisky(work.risky);
            d->SetText(work.title, work.message);
            // The qualified name calls TextDialog's own Show whatever a derived class overrides.
            // The close action is empty since the answer comes through the two button handlers.
            d->TextDialog::Show(std::function<void()>{});
            return;
        }
        // Here the requester is told before the panel hides: InputTextDialog runs these actions
        // first and calls Hide afterwards. Decide and cancel share one answered flag, so only the
        // first of them counts.
        case DialogWork::DialogType::Input: {
            auto* d = inputDialog.get();
            if (!d) {
                Answer(work);
                return;
            }
            currentDialog = d->handleAs<IDialog>();
            auto answered = std::make_shared<bool>(false);
            auto cb = std::make_shared<std::function<void(int, const std::string&)>>(std::move(work.inputCallback));
            d->SetTitle(work.title);
            d->onClosed = nullptr;
            d->Show(
                work.message,
                [self, answered, cb](const std::string& text) {
                    if (*answered) return;
                    *answered = true;
                    if (auto* m = self.get()) m->currentDialog.reset();
                    if (*cb) (*cb)(static_cast<int>(Result::Yes), text);
                },
                [self, answered, cb] {
                    if (*answered) return;
                    *answered = true;
                    if (auto* m = self.get()) m->currentDialog.reset();
                    if (*cb) (*cb)(static_cast<int>(Result::No), "");
                });
            return;
        }
    }
}

// Offers the back key to one layer after another and stops at the first that takes it: alert,
// advert, top dialog, scene action. A true result means the key is used up, not that something
// closed. With a null engine the alert and advert steps are skipped.
bool DialogManager::CancelTop(engine::Engine* eng) {
    // A platform alert stands above everything: the back key is its cancel button when it has one; an
    // alert with only its one answer keeps the key (nothing under it closes either).
    if (auto* alert = eng ? engine::sdk::ServiceOf<engine::sdk::NativeAlert>(eng) : nullptr;
        alert && alert->shownId() != 0) {
        auto* root = alert->root();
        auto* cancel = root ? root->Find("Panel/Cancel") : nullptr;
        if (cancel && cancel->activeInHierarchy()) alert->Cancel();
        return true;
    }
    // A full-screen advert covers everything else: the back key closes it as its close button does.
    if (auto* ads = eng ? engine::sdk::ServiceOf<engine::sdk::AdNetwork>(eng) : nullptr; ads && ads->fullScreenOpen()) {
        ads->CloseShowing();
        return true;
    }
    if (auto* top = AnimationDialog::Top()) {
        AnimationDialog::NoteBackKeyTaken();
        top->OnBackKey();
        return true;
    }
    // Reached with no dialog open; an unset onPress leaves the key untaken.
    if (AndroidBackKey::HasInstance())
        if (auto& press = AndroidBackKey::Instance()->onPress) {
            press();
            return true;
        }
    return false;
}

// Assigns the two hooks rather than adding to them, so repeated calls are fine. Without a current
// event system nothing is installed. The top dialog is looked up at each key press, so the hooks
// need no renewal when dialogs open or close.
void DialogManager::InstallKeys(engine::Engine* eng) {
    auto* es = engine::EventSystem::Current();
    if (!es) return;
    es->cancelAction = [eng] { return CancelTop(eng); };
    es->defaultSelectable = []() -> engine::Selectable* {
        auto* top = AnimationDialog::Top();
        return top ? top->DefaultButton() : nullptr;
    };
}

// Also null when the focus is on something that isn't a Button.
engine::Button* DialogManager::focused() const {
    auto* es = engine::EventSystem::Current();
    return es ? dynamic_cast<engine::Button*>(es->focused()) : nullptr;
}

engine::SceneObject* DialogManager::focusRing() const {
    auto* es = engine::EventSystem::Current();
    return es ? es->focusRing() : nullptr;
}

void DialogManager::OnDestroy() {
    // Set before the queue is emptied, so any request made from here on is answered at once by
    // Enqueue instead of joining a queue nobody serves.
    destroyed_ = true;
    if (!dialogList.empty())
        engine::Log::Warning("DialogManager: " + std::to_string(dialogList.size()) +
                             " waiting dialogs end with their scene unshown");
    // The waiting requests are dropped without running their callbacks, unlike those Enqueue turns
    // away.
    dialogList.clear();
}

LUMIROSE_COMPONENT(DialogManager, "DialogManager") {
    t.base<SystemBehaviour>();
    t.field("okDialog", &DialogManager::okDialog);
    t.field("yesNoDialog", &DialogManager::yesNoDialog);
    t.field("inputDialog", &DialogManager::inputDialog);
    // For automation and the debug menu: the argument is the message; the answer is logged.
    t.opFn("ShowOkDialog", [](DialogManager& m, const engine::CallArg& a) {
        m.ShowOkDialog("", a.asString(), [] { engine::Log::Info("DialogManager: OK answered"); });
    });
    t.opFn("ShowYesNoDialog", [](DialogManager& m, const engine::CallArg& a) {
        m.ShowYesNoDialog("", a.asString(),
                          [](int r) { engine::Log::Info("DialogManager: Yes/No answered " + std::to_string(r)); });
    });
    t.opFn("ShowInputDialog", [](DialogManager& m, const engine::CallArg& a) {
        m.ShowInputDialog("名字", a.asString(), [](int r, const std::string& text) {
            engine::Log::Info("DialogManager: input answered " + std::to_string(r) + " " + text);
        });
    });
}

}  // namespace Client::Framework
