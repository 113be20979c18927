/*
 * Passes the game's requests for vibration and local notifications to a helper component, which
 * the manager creates on its own scene object at first use. Vibration turns a type and a saved
 * strength into milliseconds, while notifications end up in LocalNotificationCenter. ReadSettings
 * has to run before the saved switch and strength take effect.
 */
#include "framework/platform/NativeManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/Vibrator.h"
#include "framework/core/GameConfig.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/platform/LocalNotificationCenter.h"

namespace Client::Framework {

void VibrationAndroid::Vibrate(engine::Engine* engine, int64_t milliseconds) {
    // A device without a vibrator service is passed over silently.
    if (auto* v = engine::sdk::ServiceOf<engine::sdk::Vibrator>(engine)) v->Vibrate(milliseconds);
}

void NativeHelperDesktop::SetLocalNotification(const std::string& comment, TimePoint dateTime) {
    LocalNotificationCenter::Instance()->Schedule(comment, dateTime);
}

void NativeHelperDesktop::ClearLocalNitification() { LocalNotificationCenter::Instance()->Clear(); }

INativeHelper* NativeManager::helper() {
    if (auto* h = _helper.get()) return h;
    auto* o = cachedSceneObject();
    // Without a scene object there is nothing to attach the helper to. Callers must test for null
    // and then drop the request.
    if (!o) return nullptr;
    auto* h = o->AddComponent<NativeHelperDesktop>();
    _helper = h->handleAs<INativeHelper>();
    return h;
}

// Strength 0 to 4 multiplies the type's unit by 1 to 5: Middle at strength 2 gives 3 * 30 = 90 ms.
// The range is 15 ms (Short, 0) to 300 ms (Long, 4), and a strength outside it is clamped.
int64_t NativeManager::Duration(VibrationType type, int power) {
    int64_t unit = type == VibrationType::Short ? 15 : type == VibrationType::Middle ? 30 : 60;
    return (std::clamp(power, 0, 4) + 1) * unit;
}

void NativeManager::Vibration(VibrationType type) {
    if (!isVibration) return;
    if (auto* h = helper()) h->Vibration(Duration(type, androidVibrationPower));
}

std::string NativeManager::GetVersion() const { return GameConfig::ApplicationVersion(); }

void NativeManager::SetLocalNotification(const std::string& comment, INativeHelper::TimePoint dateTime) {
    if (auto* h = helper()) h->SetLocalNotification(comment, dateTime);
}

void NativeManager::SetLocalNitificationAddTime(const std::string& comment, int64_t addTimeSeconds) {
    SetLocalNotification(comment, engine::DeviceClock::Now() + std::chrono::seconds(addTimeSeconds));
}

void NativeManager::ClearLocalNitification() {
    if (auto* h = helper()) h->ClearLocalNitification();
}

void NativeManager::ReadSettings() {
    // A preference that was never saved reads as 0, so vibration stays off until a 1 is stored.
    isVibration = PlayerPrefsEx::GetInt(GameConfig::Key(GameConfig::SaveKey::Vibration), 0) == 1;
    int power = PlayerPrefsEx::GetInt(GameConfig::Key(GameConfig::SaveKey::AndroidVibrationPower), 0);
    // A value out of range falls back to the weakest step, not to the nearest one as the clamp in
    // Duration would.
    if (power < 0 || power > 4) {
        engine::Log::Warning("NativeManager: saved vibration strength " + std::to_string(power) +
                             " is outside 0..4; using 0");
        power = 0;
    }
    androidVibrationPower = power;
}

LUMIROSE_COMPONENT(NativeManager, "NativeManager") {
    t.base<SystemBehaviour>();
    t.field("isVibration", &NativeManager::isVibration);
    t.field("androidVibrationPower", &NativeManager::androidVibrationPower);
    t.opFn("Vibration", [](NativeManager& m, const engine::CallArg& a) {
        // Clamped before the cast, so a number from outside always names one of the three types.
        m.Vibration(static_cast<NativeManager::VibrationType>(std::clamp(a.asInt(), 0, 2)));
    });
}

}  // namespace Client::Framework
