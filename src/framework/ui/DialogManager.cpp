/*
 * Queues message box requests and plays them through three reusable dialogs, and steers the
 * topmost dialog from the keyboard. The Show calls only pack a DialogWork for Enqueue; Update
 * later hands the oldest one to TakeNext, which fills the matching dialog and records it in
 * currentDialog. While that handle resolves, nothing else is taken, so each answer path resets it
 * before calling the requester back. Answer callbacks hold the manager by handle and still reach
 * the requester when the manager is gone. The focus part works on AnimationDialog::Top(), which
 * need not be a dialog from this queue.
 */
#include "framework/ui/DialogManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"

namespace Client::Framework {
namespace {
// Message boxes are drawn above the scene fade, below platform alerts and adverts.
constexpr int kDialogOrder = engine::CanvasPass::kOverlayOrder + 100;

const char* kindName(DialogManager::DialogWork::DialogType t) {
    switch (t) {
        case DialogManager::DialogWork::DialogType::Ok: return "OK";
        case DialogManager::DialogWork::DialogType::YesNo: return "Yes/No";
        case DialogManager::DialogWork::DialogType::Input: return "input";
    }
    return "?";
}
}  // namespace

void DialogManager::Initialize() {
    SingletonComponent<DialogManager>::Initialize();
    auto* o = cachedSceneObject();
    if (o && !o->parent()) {
        // Made in code: a full-screen layer of its own above the scene.
        o->rect().Stretch();
        // An order of 0 counts as not set; any other value is kept.
        if (o->sortingOrder == 0) o->sortingOrder = kDialogOrder;
    }
}

// A persistent manager outlives a scene change, so a pending load does not stop it from taking
// requests; its own destruction does.
bool DialogManager::Unloading() const {
    auto* world = engine::World::Current();
    auto* o = sceneObject();
    return destroyed_ || !o || o->destroyed() || (world && world->sceneLoadPending() && !o->persistent());
}

// Yes/No gets 0, which is Result::No, and Input gets 0 with an empty text, so a refused request
// reads like a declined one. An Ok request just runs its callback.
void DialogManager::Answer(DialogWork& work) {
    switch (work.type) {
        case DialogWork::DialogType::Ok: if (work.callBack) work.callBack(); break;
        case DialogWork::DialogType::YesNo: if (work.selectedCallback) work.selectedCallback(0); break;
        case DialogWork::DialogType::Input: if (work.inputCallback) work.inputCallback(0, ""); break;
    }
}

void DialogManager::Enqueue(DialogWork work) {
    if (Unloading()) {
        engine::Log::Warning(std::string("DialogManager: the ") + kindName(work.type) + " dialog \"" + work.title +
                             "\" was asked for while its scene unloads; answered at once without showing it");
        // Here the callback runs inside the ShowOkDialog, ShowYesNoDialog or ShowInputDialog call,
        // before it returns; a queued request is answered in a later step.
        Answer(work);
        return;
    }
    dialogList.push_back(std::move(work));
}

void DialogManager::ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onClicked) {
    DialogWork w;
    w.type = DialogWork::DialogType::Ok;
    w.title = title;
    w.message = message;
    w.callBack = std::move(onClicked);
    Enqueue(std::move(w));
}

void DialogManager::ShowYesNoDialog(const std::string& title, const std::string& message, std::function<void(int)> onClicked) {
    DialogWork w;
    w.type = DialogWork::DialogType::YesNo;
    w.title = title;
    w.message = message;
    w.selectedCallback = std::move(onClicked);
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

// Fills a slot only when its handle no longer resolves, so a dialog from the layout is kept and a
// destroyed one is built again for the next request. If the template fails to load or lacks a T,
// the slot stays empty and TakeNext falls back to Answer.
template <class T>
void DialogManager::EnsureWidget(engine::Handle<T>& slot, const char* templatePath) {
    if (slot) return;
    auto* o = cachedSceneObject();
    auto tmpl = engine::Resources::LoadTemplate(templatePath);
    std::string error;
    auto* made = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, o, &error) : nullptr;
    T* widget = made ? made->GetComponent<T>() : nullptr;
    if (!widget) {
        engine::Log::Error(std::string("DialogManager: no dialog from ") + templatePath + (error.empty() ? "" : ": " + error));
        if (made) made->Destroy();
        return;
    }
    // The new dialog stays hidden until a request shows it.
    made->SetActive(false);
    slot = widget->template handleAs<T>();
}

void DialogManager::EnsureWidgets() {
    EnsureWidget(okDialog, "Prefabs/Dialogs/TextDialog");
    EnsureWidget(yesNoDialog, "Prefabs/Dialogs/YesNoDialog");
    EnsureWidget(inputDialog, "Prefabs/Dialogs/InputTextDialog");
}

// Keys come before the queue, so a key pressed in this frame cannot reach a dialog that TakeNext
// opens in the same Update.
void DialogManager::Update() {
    HandleKeys();
    if (currentDialog) return;
    // A dialog that vanished under the queue (destroyed with its objects) frees it.
    TakeNext();
}

void DialogManager::TakeNext() {
    if (dialogList.empty()) return;
    EnsureWidgets();
    // The request leaves the queue before any callback can run, so a callback that asks for
    // another dialog simply adds it behind those waiting.
    DialogWork work = std::move(dialogList.front());
    dialogList.pop_front();
    engine::Log::Info(std::string("DialogManager: ") + kindName(work.type) + " dialog " + work.title);
    auto self = handleAs<DialogManager>();
    switch (work.type) {
        case DialogWork::DialogType::Ok: {
            auto* d = okDialog.get();
            // currentDialog is still empty here, so the next Update goes on with the queue.
            if (!d) { Answer(work); return; }
            // Recorded before Show, so that a close callback arriving during Show is not
            // overwritten by a handle to a dialog that is already done.
            currentDialog = d->handleAs<IDialog>();
            d->SetText(work.title, work.message);
            // The flag lives behind a shared pointer because copies of a std::function copy the
            // closure; with a plain bool each copy would answer once on its own.
            auto once = std::make_shared<bool>(false);
            d->Show([self, once, cb = std::move(work.callBack)] {
                if (*once) return;
                *once = true;
                // Freed before the callback, so a requester that checks IsActive() there does not
                // find this dialog still counted.
                if (auto* m = self.get()) m->currentDialog.reset();
                if (cb) cb();
            });
            return;
        }
        case DialogWork::DialogType::YesNo: {
            auto* d = yesNoDialog.get();
            if (!d) { Answer(work); return; }
            currentDialog = d->handleAs<IDialog>();
            auto answered = std::make_shared<bool>(false);
            // The Yes and No handlers are separate closures that need the same callback, so they
            // share it along with the answered flag.
            auto cb = std::make_shared<std::function<void(int)>>(std::move(work.selectedCallback));
            // Builds a click handler for one result: answer(1) for Yes, answer(0) for No. The
            // first click sets answered, and further clicks on either button are ignored.
            auto answer = [self, answered, cb](int result) {
                return [self, answered, cb, result] {
                    auto* m = self.get();
                    auto* dlg = m ? m->yesNoDialog.get() : nullptr;
                    if (*answered) return;
                    *answered = true;
                    // currentDialog is released only in here, so the queue stays blocked until
                    // Hide reports back. If the dialog is already gone, closed runs at once.
                    auto closed = [self, cb, result] {
                        if (auto* mm = self.get()) mm->currentDialog.reset();
                        if (*cb) (*cb)(result);
                    };
                    if (dlg) dlg->Hide(closed);
                    else closed();
                };
            };
            d->onClickedYesButton = answer(static_cast<int>(Result::Yes));
            d->onClickedNoButton = answer(static_cast<int>(Result::No));
            // The same dialog serves every Yes/No request, so a callback left from an earlier one
            // must not stay attached.
            d->onClosed = nullptr;
            d->SetText(work.title, work.message);
            // The qualified name calls TextDialog's Show directly, without virtual dispatch. The
            // callback is empty because the answer comes from the two button handlers.
            d->TextDialog::Show(std::function<void()>{});
            return;
        }
        case DialogWork::DialogType::Input: {
            auto* d = inputDialog.get();
            if (!d) { Answer(work); return; }
            currentDialog = d->handleAs<IDialog>();
            auto answered = std::make_shared<bool>(false);
            auto cb = std::make_shared<std::function<void(int, const std::string&)>>(std::move(work.inputCallback));
            d->SetTitle(work.title);
            d->onClosed = nullptr;
            // Both callbacks share answered, so whichever comes first settles the request: the
            // first passes 1 and the typed text, the second 0 and an empty text.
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

// Handles at most one action per frame, in the order back key, Enter, focus movement; the first
// two return early.
void DialogManager::HandleKeys() {
    auto* top = AnimationDialog::Top();
    // Focus belongs to one dialog. When another becomes topmost, or none is left, the old button
    // is dropped so that Enter cannot press a button of a dialog underneath.
    if (focusOwner_.get() != top) {
        focus_.reset();
        focusOwner_ = top ? top->handleAs<AnimationDialog>() : engine::Handle<AnimationDialog>();
    }
    // Placed before the null check so that the ring is also hidden once no dialog is open.
    PlaceRing();
    if (!top) return;
    using engine::Input;
    using engine::Key;
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Back)) {
        AnimationDialog::NoteBackKeyTaken();
        top->OnBackKey();
        return;
    }
    if (Input::GetKeyDown(Key::Enter)) {
        // A focused button wins over the default one; with neither, Enter does nothing.
        engine::Button* b = focus_.get() ? focus_.get() : top->DefaultButton();
        if (b) b->Press();
        return;
    }
    // The arrows belong to a text field while it is being typed in.
    auto* es = engine::EventSystem::Current();
    auto* sel = es ? es->selected() : nullptr;
    bool typing = sel && sel->GetComponent<engine::InputField>() && sel->GetComponent<engine::InputField>()->isFocused();
    int step = 0;
    // Tab moves the focus even while a text field is being typed in; only the arrow keys are held
    // back.
    if (Input::GetKeyDown(Key::Tab)) step = Input::shiftHeld() ? -1 : 1;
    else if (!typing && (Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::Down))) step = 1;
    else if (!typing && (Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::Up))) step = -1;
    if (step != 0) MoveFocus(*top, step);
}

void DialogManager::MoveFocus(AnimationDialog& top, int step) {
    auto buttons = top.FocusButtons();
    if (buttons.empty()) return;
    int n = static_cast<int>(buttons.size());
    // No focus yet, or a focused button that is no longer in the list, both end in "not found" and
    // start over below.
    auto it = std::find(buttons.begin(), buttons.end(), focus_.get());
    int index;
    if (it == buttons.end()) {
        // The first move lands on the default button (or the first one).
        auto def = std::find(buttons.begin(), buttons.end(), top.DefaultButton());
        index = def != buttons.end() ? static_cast<int>(def - buttons.begin()) : 0;
    } else {
        // C++ keeps the sign in %, so n is added before the second %. With three buttons, stepping
        // back from 0 gives (-1 + 3) % 3 = 2, and stepping on from 2 gives 0.
        index = ((static_cast<int>(it - buttons.begin()) + step) % n + n) % n;
    }
    focus_ = buttons[static_cast<size_t>(index)]->handleAs<engine::Button>();
    PlaceRing();
}

// Runs every frame through HandleKeys and again right after a focus move, so the ring follows the
// focus without waiting for the next Update.
void DialogManager::PlaceRing() {
    auto* button = focus_.get();
    auto* ring = ring_.get();
    if (!button) {
        if (ring && ring->activeSelf()) {
            // Moved back under the manager so that it no longer hangs below a button that may be
            // destroyed. If it was destroyed with one anyway, ring_ stops resolving and a new ring
            // is made at the next focus.
            ring->SetParent(cachedSceneObject());
            ring->SetActive(false);
        }
        return;
    }
    if (!ring) {
        auto obj = engine::SceneObject::NewDetached("FocusRing");
        auto* img = obj->AddComponent<engine::Image>();
        img->sprite = engine::Resources::LoadSprite("Sprites/UI/uiSheet#focus_ring");
        img->type = engine::Image::Type::Sliced;
        // The ring covers the button it marks, so it must not catch the clicks meant for that
        // button.
        img->raycastTarget = false;
        obj->SetParent(button->sceneObject());
        ring = obj.get();
        ring_ = obj->handle();
    }
    if (ring->parent() != button->sceneObject()) ring->SetParent(button->sceneObject());
    ring->rect().Stretch();
    ring->rect().sizeDelta = {20, 20};  // a little outside the button
    // Repeated on each call, so children added to the button later do not end up after the ring.
    ring->SetAsLastSibling();
    ring->SetActive(true);
}

void DialogManager::OnDestroy() {
    // Set first, so that Unloading() is true from here on and any later request is answered at
    // once instead of queued.
    destroyed_ = true;
    if (!dialogList.empty())
        engine::Log::Warning("DialogManager: " + std::to_string(dialogList.size()) +
                             " waiting dialogs end with their scene unshown");
    // Waiting requests are dropped without calling their callbacks.
    dialogList.clear();
}

// The three dialog slots are registered so that a layout can supply them; slots left empty are
// filled by EnsureWidgets at the first request.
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
        // Logs 1 for Yes and 0 for No.
        m.ShowYesNoDialog("", a.asString(), [](int r) { engine::Log::Info("DialogManager: Yes/No answered " + std::to_string(r)); });
    });
    t.opFn("ShowInputDialog", [](DialogManager& m, const engine::CallArg& a) {
        // The argument is the default text of the field here, and the title is fixed.
        m.ShowInputDialog("名字", a.asString(), [](int r, const std::string& text) {
            engine::Log::Info("DialogManager: input answered " + std::to_string(r) + " " + text);
        });
    });
}

}  // namespace Client::Framework
