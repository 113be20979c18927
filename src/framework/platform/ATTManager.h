/*
 * Answers tracking-permission requests with a fixed status instead of a system prompt, and
 * declares the scene's manager that holds the dialog handle and the current step.
 */
#pragma once
#include <functional>

#include "engine/core/Handle.h"
#include "framework/core/Singleton.h"
#include "framework/ui/TextDialog.h"

namespace Client::Framework {

// The tracking-permission prompt of the iOS build; this platform answers at once with -1.
class ATTDialog {
public:
    static constexpr float ATTVirsion = 14.5f;
    [[nodiscard]] static bool IsATTOSVersion(int, int, int) { return false; }
    [[nodiscard]] static int GetTrackingStatus() { return -1; }
    // The callback runs before this returns, so whatever it touches must be set up before the
    // call. An empty callback is skipped.
    static void RequestTrackingDialog(const std::function<void(int)>& onComplete) {
        if (onComplete) onComplete(-1);
    }
};

class ATTManager : public SceneSingleton<ATTManager> {
public:
    enum class Step { None = 0, Idle = 1, AnaliticsInitialising = 2 };
    enum class Key {
        att_type = 0,
        att_wakeup_count = 1,
        check_version = 2,
        check_type = 3,
        min_att_version = 4,
        ATTResult = 5
    };

    engine::Handle<TextDialog> customDialog;
    Step step = Step::None;
    int attType = 0;
    bool isActive = false;

    void Initialize() override;
    void _ShowAttDialog();
    // Does nothing here, so a call leaves attType and step as they were.
    void _CheckRemoteConfig() {}
};

}  // namespace Client::Framework
