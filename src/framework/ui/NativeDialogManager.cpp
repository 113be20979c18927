/*
 * Shows the platform's alert dialogs and matches answers to the actions waiting for them. A show
 * call sets the manager up on first use, asks the alert service for a dialog and files the action
 * under the id it returns. Answers, and dismissals made from code, meet in Settle, which takes the
 * action out of the map and runs it with true or false. Without an alert service, the action is
 * answered with false at once.
 */
#include "framework/ui/NativeDialogManager.h"

#include <charconv>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/Sdk.h"

namespace Client::Framework {
namespace {
engine::sdk::NativeAlert* plugin(engine::Engine* engine) {
    auto* p = engine::sdk::ServiceOf<engine::sdk::NativeAlert>(engine);
    if (!p) engine::Log::Warning("NativeDialogManager: the platform has no alert dialogs");
    return p;
}
}  // namespace

void NativeDialogManager::Init() {
    if (initalized_) return;
    _delegates.clear();
    SetLabel("YES", "NO", "CLOSE");
    if (auto* p = engine::sdk::ServiceOf<engine::sdk::NativeAlert>(engine())) {
        // The service keeps these callbacks, so they hold a handle and look the manager up at each
        // message instead of keeping a bare pointer.
        auto self = handleAs<NativeDialogManager>();
        p->SetMessageTarget(
            [self](const std::string& id) {
                if (auto* m = self.get()) m->OnSubmit(id);
            },
            [self](const std::string& id) {
                if (auto* m = self.get()) m->OnCancel(id);
            });
    }
    initalized_ = true;
}

int NativeDialogManager::Store(int id, Delegate del) {
    // An action already stored under the same id is replaced without being run.
    _delegates[id] = std::move(del);
    return id;
}

int NativeDialogManager::ShowSubmitDialog(const std::string& msg, Delegate del) {
    Init();
    auto* p = plugin(engine());
    if (!p) {
        // The caller still gets an answer, before this method returns, and -1 says that nothing
        // was stored.
        if (del) del(false);
        return -1;
    }
    return Store(p->ShowSubmitDialog(msg), std::move(del));
}

int NativeDialogManager::ShowSubmitDialog(const std::string& title, const std::string& msg, Delegate del) {
    Init();
    auto* p = plugin(engine());
    if (!p) {
        if (del) del(false);
        return -1;
    }
    return Store(p->ShowSubmitTitleDialog(title, msg), std::move(del));
}

int NativeDialogManager::ShowSelectDialog(const std::string& msg, Delegate del) {
    Init();
    auto* p = plugin(engine());
    if (!p) {
        if (del) del(false);
        return -1;
    }
    return Store(p->ShowSelectDialog(msg), std::move(del));
}

int NativeDialogManager::ShowSelectDialog(const std::string& title, const std::string& msg, Delegate del) {
    Init();
    auto* p = plugin(engine());
    if (!p) {
        if (del) del(false);
        return -1;
    }
    return Store(p->ShowSelectTitleDialog(title, msg), std::move(del));
}

void NativeDialogManager::SetLabel(const std::string& decide, const std::string& cancel, const std::string& close) {
    if (auto* p = engine::sdk::ServiceOf<engine::sdk::NativeAlert>(engine())) p->SetLabel(decide, cancel, close);
}

void NativeDialogManager::DissmissDialog(int id) {
    if (auto* p = engine::sdk::ServiceOf<engine::sdk::NativeAlert>(engine()))
        p->DissmissDialog(static_cast<int32_t>(id));
    // Dismissing counts as a refusal: the stored action runs with false. A later message for the
    // same id finds no entry and is only logged.
    Settle(std::to_string(id), false);
}

void NativeDialogManager::OnSubmit(const std::string& idStr) { Settle(idStr, true); }
void NativeDialogManager::OnCancel(const std::string& idStr) { Settle(idStr, false); }

void NativeDialogManager::Settle(const std::string& idText, bool answer) {
    int id = 0;
    auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    // The whole text must be a number: "12" finds id 12, while "12a", an empty text or a value too
    // large for int count as unknown.
    auto it = ec == std::errc() && end == idText.data() + idText.size() ? _delegates.find(id) : _delegates.end();
    if (it == _delegates.end()) {
        engine::Log::Warning("undefined id:" + idText);
        return;
    }
    // Taken out and erased before it runs, so the action can show another dialog or change the
    // map, and a second answer cannot run it again.
    auto del = std::move(it->second);
    _delegates.erase(it);
    if (del) del(answer);
}

void NativeDialogManager::OnDestroy() {
    // Actions still waiting are dropped without an answer. Resetting the flag lets a later show
    // set everything up again.
    _delegates.clear();
    initalized_ = false;
    if (auto* p = engine::sdk::ServiceOf<engine::sdk::NativeAlert>(engine())) p->SetMessageTarget({}, {});
}

LUMIROSE_COMPONENT(NativeDialogManager, "NativeDialogManager") {
    t.base<SystemBehaviour>();
    t.op("OnSubmit", &NativeDialogManager::OnSubmit);
    t.op("OnCancel", &NativeDialogManager::OnCancel);
}

}  // namespace Client::Framework
