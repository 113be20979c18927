#pragma once
#include <functional>
#include <string>

namespace Client::Framework {

class IAnalyticsStage;

// Brings the process-wide services up once per process, in order, each stage reporting through a
// completion callback: resources → user id → master data → analytics (not awaited) → scene manager.
class Boot {
public:
    static Boot* Instance();
    // The analytics stage (none when null) must outlive the boot; the scene context holds it.
    void Initialize(const std::string& bundleId, IAnalyticsStage* analytics, std::function<void()> onReady);
    void Resume(std::function<void()> onReady);
    void LoadMaster(std::function<void()> onComplete);
    bool isInitialized = false;

    static void ResetForTests();
};

}  // namespace Client::Framework
