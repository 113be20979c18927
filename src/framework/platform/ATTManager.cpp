/*
 * Shows the tracking prompt through ATTDialog, holds isActive while the answer is awaited and
 * saves that answer in the preferences.
 */
#include "framework/platform/ATTManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/core/PlayerPrefsEx.h"

namespace Client::Framework {

void ATTManager::Initialize() {
    SingletonComponent<ATTManager>::Initialize();
    isActive = false;
}

void ATTManager::_ShowAttDialog() {
    engine::Log::Info("ATTDialog._ShowAttDialog");
    // Has to come before the request, since ATTDialog may call back before returning; set
    // afterwards, the flag would stay true.
    isActive = true;
    auto self = handleAs<ATTManager>();
    ATTDialog::RequestTrackingDialog([self](int result) {
        if (auto* m = self.get()) m->isActive = false;
        engine::Log::Info("ATTDialog._ShowAttDialog.Result = " + std::to_string(result));
        PlayerPrefsEx::SetInt("ATTResult", result);
    });
}

LUMIROSE_COMPONENT(ATTManager, "ATTManager") {
    t.base<SystemBehaviour>();
    t.field("customDialog", &ATTManager::customDialog);
    t.op("_ShowAttDialog", &ATTManager::_ShowAttDialog);
}

}  // namespace Client::Framework
