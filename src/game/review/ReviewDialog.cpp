/*
 * Asks the player for a rating along two separate paths. ReviewDialog::Execute checks a count
 * given by the caller against a list and a switch, then chains two store requests, the second
 * started from the first one's answer. EvaluateController::Check keeps its own count, list
 * position and answer in PlayerPrefsEx, and shows EvaluateDialog, whose result comes back through
 * a callback once the dialog has hidden. The two paths share no state.
 */
#include "game/review/ReviewDialog.h"

#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/StoreReview.h"
#include "engine/sdk/UrlOpener.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/MasterManager.h"
#include "game/context/GameContext.h"
#include "game/model/master/RemoteConfigMaster.h"

namespace Client::Game {
namespace {

// The review prompt's own copy of the remote switch; unset until the remote settings or the debug
// menu set it.
struct SwitchState {
    // Empty is not the same as false: only an empty value lets ReviewActive fall back on the
    // table.
    std::optional<bool> value;
};
std::optional<bool>& SwitchValue() { return engine::Process().value_or<SwitchState>().value; }

// A missing table, a missing row and any text other than exactly "true", such as "True" or "1",
// all count as off.
bool TableDefault() {
    if (const auto* master = Framework::MasterManager::Get<RemoteConfigMaster>())
        if (const auto* row = master->Get("show_review_dialog")) return row->value == "true";
    return false;
}

}  // namespace

void ReviewDialog::SetReviewActive(bool active) {
    engine::Log::Info(std::string("ReviewDialog.SetActive:") + (active ? "True" : "False"));
    SwitchValue() = active;
}

void ReviewDialog::FollowSwitch(bool active) { SwitchValue() = active; }

// While the switch is unset the table is read again on each call, so a table that loads later
// still counts.
bool ReviewDialog::ReviewActive() { return SwitchValue().value_or(TableDefault()); }

// The result tells that the count and the switch let the prompt through, not that a sheet was
// shown: without a store service it is still true. The count must match exactly, so 20 passes and
// 21 does not.
bool ReviewDialog::Execute(int count) {
    if (std::find(reviewTimingList.begin(), reviewTimingList.end(), count) == reviewTimingList.end()) return false;
    if (!ReviewActive()) return false;
    engine::Log::Info("ReviewDialog.Execute");
    auto* store = engine::sdk::ServiceOf<engine::sdk::StoreReview>(engine());
    if (!store) {
        engine::Log::Warning("Review request Error:StoreNotFound");
        return true;
    }
    requesting_ = true;
    // The answers may come after the component is gone, so they hold a handle and test what it
    // gives.
    auto self = handleAs<ReviewDialog>();
    auto request = store->RequestReviewFlow();
    request->onDone = [self](engine::sdk::ReviewOperation& answer) {
        auto* me = self.get();
        if (answer.error() != engine::sdk::ReviewErrorCode::NoError) {
            engine::Log::Warning(std::string("Review request Error:") + engine::sdk::ReviewErrorName(answer.error()));
            if (me) me->requesting_ = false;
            return;
        }
        auto* s = engine::sdk::ServiceOf<engine::sdk::StoreReview>(me ? me->engine() : nullptr);
        if (!s || !me) return;
        // The launch needs the result of the first request, so it can start only inside that
        // answer.
        auto launch = s->LaunchReviewFlow(answer.result());
        launch->onDone = [self](engine::sdk::ReviewOperation& ended) {
            // A failed launch is only logged; requesting_ is cleared either way.
            if (ended.error() != engine::sdk::ReviewErrorCode::NoError)
                engine::Log::Warning(std::string("Review launch Error:") + engine::sdk::ReviewErrorName(ended.error()));
            if (auto* m = self.get()) m->requesting_ = false;
        };
    };
    return true;
}

void EvaluateDialog::Show(std::function<void(Result)> closed) {
    // Close delivers the result from here, which is why the base Show below gets an empty
    // callback.
    onClosedResult = std::move(closed);
    SetActive(true);
    AnimationDialog::Show(std::function<void()>{});
}

void EvaluateDialog::Close(Result result) {
    // The first answer wins: clicks that come while the dialog is hiding or already inactive are
    // dropped, so a double tap reports once.
    if (closing() || !IsActive()) return;
    auto self = handleAs<EvaluateDialog>();
    Hide([self, result] {
        auto* d = self.get();
        if (!d) return;
        // Called through a copy, so a callback that calls Show again does not replace the function
        // that is running.
        auto callback = d->onClosedResult;
        if (callback) callback(result);
    });
}

// These strings are the saved names; changing one loses sight of what was stored under the old
// one.
const char* EvaluateController::Key(SaveKey key) {
    switch (key) {
        case SaveKey::EvaluateCount:
            return "EvaluateCount";
        case SaveKey::EvaluateResult:
            return "EvaluateResult";
        case SaveKey::EvaluateIndex:
            return "EvaluateIndex";
    }
    return "";
}

void EvaluateController::Start() {
    if (checkOnStart) Check();
}

void EvaluateController::Check() {
    using Framework::PlayerPrefsEx;
    auto* d = dialog.get();
    if (d) d->SetActive(false);
    // A saved Evaluate (1) or NoEvaluate (2) ends the prompts for good. The tests down to
    // onShowableFunction come before the counting, so a call they turn away is not counted.
    if (PlayerPrefsEx::GetInt(Key(SaveKey::EvaluateResult), 0) > 0) return;
    auto& context = GameContext::Of(*engine());
    if (context.dialogs().IsActive()) return;
    if (context.videoPlaying && context.videoPlaying()) return;
    if (onShowableFunction && !onShowableFunction()) return;
    // c is the count before this call: the first five counted calls see 0 to 4, and the sixth sees
    // 5, the first entry of dispCountList.
    int c = PlayerPrefsEx::GetInt(Key(SaveKey::EvaluateCount), 0);
    PlayerPrefsEx::SetInt(Key(SaveKey::EvaluateCount), c + 1);
    int i = PlayerPrefsEx::GetInt(Key(SaveKey::EvaluateIndex), 0);
    if (i < 0 || i >= static_cast<int>(dispCountList.size())) {
        // -1 is the normal mark for a list that is used up, so it ends without a warning.
        if (i != -1)
            engine::Log::Warning("EvaluateController: saved position " + std::to_string(i) +
                                 " is outside the list; no more prompts");
        return;
    }
    if (c < dispCountList[static_cast<size_t>(i)]) return;
    // The position moves on before the dialog shows, so this entry is spent whatever the player
    // answers, even with no dialog in the scene. After the last entry, i = 5 of 6, it becomes -1.
    PlayerPrefsEx::SetInt(Key(SaveKey::EvaluateIndex), i + 1 >= static_cast<int>(dispCountList.size()) ? -1 : i + 1);
    if (!d) {
        engine::Log::Warning("EvaluateController: no rating dialog in the scene");
        return;
    }
    // Captures the engine and not the controller, so the answer does not depend on the controller
    // still being there.
    d->Show([host = engine()](EvaluateDialog::Result result) {
        int r = static_cast<int>(result);
        engine::Log::Info("Result:" + std::to_string(r));
        // Later is not saved, so the next entry of the list can ask again.
        if (result == EvaluateDialog::Result::Later) return;
        PlayerPrefsEx::SetInt(Key(SaveKey::EvaluateResult), r);
        if (result == EvaluateDialog::Result::Evaluate)
            if (auto* o = engine::sdk::ServiceOf<engine::sdk::UrlOpener>(host))
                o->Open(Framework::GameConfig::StoreURL());
    });
}

LUMIROSE_COMPONENT(ReviewDialog, "ReviewDialog") {
    t.base<Framework::SystemBehaviour>();
    t.opFn("Execute", [](ReviewDialog& r, const engine::CallArg& a) { r.Execute(a.asInt()); });
}

LUMIROSE_COMPONENT(EvaluateDialog, "EvaluateDialog") {
    t.base<Framework::AnimationDialog>();
    t.op("OnClickEvaluate", &EvaluateDialog::OnClickEvaluate);
    t.op("OnClickNoEvaluate", &EvaluateDialog::OnClickNoEvaluate);
    t.op("OnClickLater", &EvaluateDialog::OnClickLater);
}

// onShowableFunction is not registered here, so it has to be set from code; its default lets the
// prompt through.
LUMIROSE_COMPONENT(EvaluateController, "EvaluateController") {
    t.base<Framework::SystemBehaviour>();
    t.field("dialog", &EvaluateController::dialog);
    t.field("checkOnStart", &EvaluateController::checkOnStart);
    t.op("Check", &EvaluateController::Check);
}

}  // namespace Client::Game
