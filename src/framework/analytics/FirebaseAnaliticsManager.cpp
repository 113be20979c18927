/*
 * Carries analytics from start-up to single events. Initialize asks the service for its readiness,
 * OnDependencyResult stores the answer, and Update then closes the start and runs the caller's
 * callback. The event calls all pass through a LogEvent overload, which drops them until the
 * answer was positive, and end in Send, which looks the service up each time.
 */
#include "framework/analytics/FirebaseAnaliticsManager.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/sdk/Sdk.h"

namespace Client::Framework {
namespace {
using engine::Log;
namespace sdk = engine::sdk;

// The pattern may use one or both integers; printf ignores surplus arguments. snprintf cuts the
// text to the buffer, and the longest pattern here needs 36 characters with two 11-character
// integers.
std::string format(const char* pattern, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}
}  // namespace

// The width is a minimum: 7 gives Progress_0007, while 12345 keeps all five digits.
std::string FirebaseAnaliticsManager::ProgressText(int stageId) { return format("Progress_%04d", stageId, 0); }
std::string FirebaseAnaliticsManager::MissionClearText(int stageId, int index) {
    return format("MissionClear_%03d_%d", stageId, index);
}
std::string FirebaseAnaliticsManager::PresentText(int stageIndex, int index) {
    return format("Present_%03d_%d", stageIndex, index);
}

void FirebaseAnaliticsManager::Initialize(std::function<void()> onCompletedCallback) {
    if (step != Step::Idle) return;
    Log::Info("[Analitics] Initalize");
    onCompleted = std::move(onCompletedCallback);
    step = Step::Initalizeing;
    auto* service = engine::sdk::ServiceOf<engine::sdk::Analytics>(engine());
    if (!service) {
        // A missing service is handled as a negative answer, so Update still finishes the start
        // and runs the callback, with events switched off.
        OnDependencyResult(sdk::DependencyStatus::UnavailableMissing);
        return;
    }
    // The answer may come after this component is gone, so the handle is checked before the raw
    // this pointer is used.
    service->CheckAndFixDependencies([this, self = handleAs<FirebaseAnaliticsManager>()](sdk::DependencyStatus status) {
        if (self.get()) OnDependencyResult(status);
    });
}

void FirebaseAnaliticsManager::OnDependencyResult(sdk::DependencyStatus status) {
    if (status == sdk::DependencyStatus::Available) {
        Log::Info(std::string("[Analitics] Result:") + sdk::DependencyStatusName(status));
        result = true;
    } else {
        Log::Error(std::string("[Analitics] Could not resolve all Firebase dependencies: ") +
                   sdk::DependencyStatusName(status));
        result = false;
    }
    // Must stay after the writes to result: once Update sees this flag on the main thread, it
    // relies on result being final.
    initialized = true;
}

void FirebaseAnaliticsManager::Update() {
    if (step != Step::Initalizeing || !initialized) return;
    step = Step::Initialized;
    // Goes through the check of result, so nothing is sent after a failed start, though the
    // callback below still runs.
    LogEvent(sdk::event::kAppOpen);
    // Taken out of the member before the call, so the callback is released after its single run.
    auto cb = std::move(onCompleted);
    onCompleted = nullptr;
    if (cb) cb();
}

void FirebaseAnaliticsManager::Send(const std::string& key, const std::vector<sdk::Parameter>& parameters) {
    if (auto* service = engine::sdk::ServiceOf<engine::sdk::Analytics>(engine())) service->LogEvent(key, parameters);
}

void FirebaseAnaliticsManager::LogEvent(const std::string& key) {
    if (!result) return;
    Log::Info("[Analitics] LogEvent key:" + key);
    Send(key, {});
}

void FirebaseAnaliticsManager::LogEvent(const std::string& key, const std::vector<sdk::Parameter>& parameters) {
    if (!result) {
        Log::Info("[Analitics] result failed");
        return;
    }
    if (Log::IsDebugBuild())
        for (auto& p : parameters) Log::Info("[Analitics] LogEvent key:" + key + " / type:" + p.ToString());
    Send(key, parameters);
}

// Progress, missions and presents are all reported as a currency spend of 1, with the text as both
// item and currency name.
void FirebaseAnaliticsManager::SpendEvent(const std::string& text) {
    LogEvent(sdk::event::kSpendVirtualCurrency,
             {{sdk::param::kItemName, text}, {sdk::param::kVirtualCurrencyName, text}, {sdk::param::kValue, 1}});
}

void FirebaseAnaliticsManager::SetProgress(int stageId) { SpendEvent(ProgressText(stageId)); }
void FirebaseAnaliticsManager::ClearMission(int stageId, int index) { SpendEvent(MissionClearText(stageId, index)); }
void FirebaseAnaliticsManager::GetPresent(int stageIndex, int index) { SpendEvent(PresentText(stageIndex, index)); }

void FirebaseAnaliticsManager::SetCustomEvent(const std::string& key, const std::string& itemId) {
    LogEvent(sdk::event::kSelectContent,
             {{sdk::param::kContentType, key}, {sdk::param::kItemId, itemId}, {sdk::param::kValue, 1}});
}

LUMIROSE_COMPONENT(FirebaseAnaliticsManager, "FirebaseAnaliticsManager") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
