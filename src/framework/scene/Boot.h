#pragma once
#include <functional>
#include <string>

#include "engine/core/Routine.h"

namespace Client::Framework {

class IAnalyticsStage;

// Brings the process-wide services up once per process, in order, as one frame routine: resources →
// user id → master data → analytics (not awaited) → scene manager.
class Boot {
public:
    static Boot* Instance();
    // The analytics stage (none when null) must outlive the boot; the scene context holds it.
    void Initialize(const std::string& bundleId, IAnalyticsStage* analytics, std::function<void()> onReady);
    void Resume(std::function<void()> onReady);
    // The master data: root master, then the server sync, then every table into the heap.
    engine::Routine LoadMaster();
    bool isInitialized = false;

    static void ResetForTests();

private:
    engine::Routine Flow(std::string bundleId, IAnalyticsStage* analytics, std::function<void()> onReady);
};

}  // namespace Client::Framework
