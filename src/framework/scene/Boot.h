#pragma once
#include <functional>
#include <string>

namespace Client::Framework {

// Brings the process-wide services up once per process, in order, each stage reporting through a
// completion callback: resources → user id → master data → analytics (not awaited) → scene manager.
class Boot {
public:
    static Boot* Instance();
    void Initialize(const std::string& bundleId, std::function<void()> onReady);
    void Resume(std::function<void()> onReady);
    void LoadMaster(std::function<void()> onComplete);
    bool isInitialized = false;

    // Later stages that other layers provide: the analytics start (reports ready through its
    // callback) and what runs once remote configuration is ready.
    static void SetAnalyticsStage(std::function<void(std::function<void()> onReady)> stage);
    static void ResetForTests();
};

}  // namespace Client::Framework
